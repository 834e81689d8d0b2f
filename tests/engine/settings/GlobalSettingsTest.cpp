#include "engine/settings/GlobalSettings.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
// Writes raw key values into the standalone settings file, as an older or edited file would hold them.
void storeRaw (const juce::StringPairArray& values, bool standalone = true)
{
    GlobalSettings writer (standalone);
    for (const auto& key : values.getAllKeys())
        writer.getUserSettings()->setValue (key, values[key]);
    ASSERT_TRUE (writer.saveIfNeeded());
}

TEST (GlobalSettings, WithoutAFileLoadGivesTheDefaultsAndCreatesTheVoxsetFolder)
{
    test::TempHome home;
    GlobalSettings settings (true);
    settings.load();

    const auto documents = home.path().getChildFile ("Documents");
    const auto product = documents.getChildFile ("Brelvin Audio").getChildFile ("Kestrix 4");
    EXPECT_EQ (settings.MRU_DIR_EXPORT, documents.getFullPathName());
    EXPECT_EQ (settings.MRU_DIR_CONVERSION_REFIR, documents.getFullPathName());
    EXPECT_EQ (settings.MRU_SESSION, product.getFullPathName());
    EXPECT_EQ (settings.FLUXACAPTURE_ROOT, product.getChildFile ("voxsets").getFullPathName());
    EXPECT_TRUE (product.getChildFile ("voxsets").isDirectory());
    EXPECT_EQ (settings.BACKGROUND_INDEX, 0);
    EXPECT_EQ (settings.MOUSE_SCROLLING, 1);
    EXPECT_TRUE (settings.CHECK_FOR_UPDATE);
    EXPECT_TRUE (settings.GETTING_STARTED);
    EXPECT_DOUBLE_EQ (settings.MASTER_LEVEL, 0.5);

    juce::String folder;
    settings.getSettingsFolder (folder);
    EXPECT_EQ (folder, home.path().getChildFile ("Brelvin Audio/Kestrix 4").getFullPathName() + "/");
}

TEST (GlobalSettings, OutOfRangeValuesAreReplacedOnLoad)
{
    struct Case
    {
        const char* key;
        const char* stored;
        double expected;
    };
    const Case cases[] = {
        { "BACKGROUND_INDEX", "7", 1 },   { "BACKGROUND_INDEX", "-1", 1 },
        { "BACKGROUND_INDEX", "3", 3 },   { "MOUSE_SCROLLING", "2", 1 },
        { "MOUSE_SCROLLING", "3", 3 },    { "KNOB_TRACKING", "0", 1 },
        { "KNOB_TRACKING", "2", 2 },      { "TIME_VIEW", "9", 1 },
        { "UNITS", "2", 2 },              { "UNITS", "3", 1 },
        { "MASTER_LEVEL", "1.5", 1.0 },   { "MASTER_LEVEL", "-0.2", 0.0 },
        { "MASTER_LEVEL", "0.25", 0.25 }, { "MASTER_LEVEL", "nan", 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = " + c.stored);
        test::TempHome home;
        juce::StringPairArray raw;
        raw.set (c.key, c.stored);
        storeRaw (raw);

        GlobalSettings settings (true);
        settings.load();
        const juce::String key (c.key);
        const double loaded = key == "BACKGROUND_INDEX" ? settings.BACKGROUND_INDEX
                            : key == "MOUSE_SCROLLING"  ? settings.MOUSE_SCROLLING
                            : key == "KNOB_TRACKING"    ? settings.KNOB_TRACKING
                            : key == "TIME_VIEW"        ? settings.TIME_VIEW
                            : key == "UNITS"            ? settings.UNITS
                                                        : settings.MASTER_LEVEL;
        EXPECT_DOUBLE_EQ (loaded, c.expected);
    }
}

TEST (GlobalSettings, EmptyOrMissingVoxsetRootIsCreated)
{
    test::TempHome home;
    const auto custom = home.path().getChildFile ("packs").getChildFile ("voxsets");
    for (const auto& stored : { juce::String(), custom.getFullPathName() })
    {
        juce::StringPairArray raw;
        raw.set ("FLUXACAPTURE_ROOT", stored);
        storeRaw (raw);

        GlobalSettings settings (true);
        settings.load();
        const auto expected = stored.isEmpty() ? GlobalSettings::getDefaultVoxsetFolder() : stored;
        EXPECT_EQ (settings.FLUXACAPTURE_ROOT, expected);
        EXPECT_TRUE (juce::File (expected).isDirectory());
    }
}

TEST (GlobalSettings, SavedValuesComeBackInTheNextRun)
{
    test::TempHome home;
    {
        GlobalSettings settings (true);
        settings.load();
        settings.MRU_SESSION = "/tmp/sessions";
        settings.MRU_DIR_CONVERSION_DST = "/tmp/out";
        settings.BACKGROUND_INDEX = 2;
        settings.UNITS = 2;
        settings.GETTING_STARTED = false;
        settings.MASTER_LEVEL = 0.75;
        settings.save();
    } // the destructor flushes the pending save

    GlobalSettings next (true);
    next.load();
    EXPECT_EQ (next.MRU_SESSION, "/tmp/sessions");
    EXPECT_EQ (next.MRU_DIR_CONVERSION_DST, "/tmp/out");
    EXPECT_EQ (next.BACKGROUND_INDEX, 2);
    EXPECT_EQ (next.UNITS, 2);
    EXPECT_FALSE (next.GETTING_STARTED);
    EXPECT_TRUE (next.CHECK_FOR_UPDATE);
    EXPECT_DOUBLE_EQ (next.MASTER_LEVEL, 0.75);
}

TEST (GlobalSettings, PluginsShareOneFileApartFromTheStandaloneProgram)
{
    test::TempHome home;
    {
        GlobalSettings standalone (true), plugin (false);
        standalone.UNITS = 2;
        plugin.UNITS = 1;
        plugin.TIME_VIEW = 2;
        standalone.save();
        plugin.save();
        EXPECT_NE (standalone.getUserSettings()->getFile(), plugin.getUserSettings()->getFile());
        EXPECT_EQ (plugin.getUserSettings()->getFile().getFileName(), "Kestrix 4 Plugin.settings");
    }
    GlobalSettings standalone (true), plugin (false), otherPlugin (false);
    standalone.load();
    otherPlugin.load();
    EXPECT_EQ (standalone.UNITS, 2);
    EXPECT_EQ (standalone.TIME_VIEW, 1);
    EXPECT_EQ (otherPlugin.UNITS, 1);
    EXPECT_EQ (otherPlugin.TIME_VIEW, 2);
}
} // namespace
} // namespace kx
