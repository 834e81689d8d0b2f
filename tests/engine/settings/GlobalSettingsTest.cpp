/*
 * Tests for GlobalSettings: each test runs inside a test::TempHome and builds every expected
 * location from its path(). A GlobalSettings is built with the standalone flag set or clear, then
 * load() reads the file, fills the public fields and creates missing folders. save() marks a
 * pending write that saveIfNeeded() or the destructor flushes. The tests pin default values, where
 * the file lives for each flag, a one-time move of older files, the replacement of bad stored
 * values and the round trip of saved values.
 */
#include "engine/settings/GlobalSettings.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace kx
{
namespace
{
// Writes raw key values into the standalone settings file, as an older or edited file would hold them.
void storeRaw (const juce::StringPairArray& values, bool standalone = true)
{
    // No load() runs on this instance, so setValue puts each string in the file exactly as given
    // and skips every check that load() applies to the typed fields.
    GlobalSettings writer (standalone);
    for (const auto& key : values.getAllKeys())
        writer.getUserSettings()->setValue (key, values[key]);
    // ASSERT_TRUE inside a void helper returns only from the helper, so a failed write is reported
    // but the calling test keeps running.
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
    // getSettingsFolder fills its out-parameter with a trailing '/', which the expected string
    // appends by hand.
    settings.getSettingsFolder (folder);
    EXPECT_EQ (folder, home.path().getChildFile (".config/Brelvin Audio/Kestrix 4").getFullPathName() + "/");
}

// The settings live in the user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, ~/.config otherwise; nothing appears in the home folder itself.
TEST (GlobalSettings, TheFileLiesInTheUsersConfigurationFolder)
{
    struct Case
    {
        // An empty optional means the variable is unset, which is not the same case as an empty
        // value.
        std::optional<juce::String> configHome; // relative to the home folder when not absolute
        const char* expectedFolder;             // relative to the home folder
    };
    // Only an absolute value is honoured; unset, empty, relative and '~'-prefixed values all fall
    // back to .config under the home folder.
    const Case cases[] = {
        { std::nullopt, ".config" },
        { juce::String(), ".config" },
        { juce::String ("relative/config"), ".config" },
        { juce::String ("~/config"), ".config" },
        { juce::String ("/absolute/config"), "absolute/config" },
    };
    for (const auto& c : cases)
    {
        // Labels each failure with the configured value, or "(unset)", so a failing case can be
        // told apart in the loop.
        SCOPED_TRACE (c.configHome.value_or ("(unset)"));
        test::TempHome home;
        test::ScopedEnvironmentVariable configHome ("XDG_CONFIG_HOME");
        if (! c.configHome.has_value())
            configHome.unset();
        else if (c.configHome->startsWithChar ('/'))
            configHome.set (home.path().getFullPathName() + *c.configHome);
        else
            configHome.set (*c.configHome);

        const auto folder = home.path().getChildFile (c.expectedFolder).getChildFile ("Brelvin Audio/Kestrix 4");
        // Both flags must resolve to the same folder and differ only in file name, under the same
        // environment.
        for (const bool standalone : { true, false })
        {
            GlobalSettings settings (standalone);
            settings.UNITS = 2;
            // save() only marks a pending write; saveIfNeeded() forces it to disk so that the file
            // checks after the inner loop find it.
            settings.save();
            ASSERT_TRUE (settings.saveIfNeeded());
            EXPECT_EQ (settings.getUserSettings()->getFile().getFullPathName(),
                       folder.getChildFile (standalone ? "Kestrix 4.settings" : "Kestrix 4 Plugin.settings").getFullPathName());
            juce::String settingsFolder;
            settings.getSettingsFolder (settingsFolder);
            EXPECT_EQ (settingsFolder, folder.getFullPathName() + "/");
        }
        EXPECT_TRUE (folder.getChildFile ("Kestrix 4.settings").existsAsFile());
        // No case may create the product folder directly in the home folder.
        EXPECT_FALSE (home.path().getChildFile ("Brelvin Audio").exists());
    }
}

// A file that an earlier version left in ~/Brelvin Audio moves to the new place on the first
// start that finds none there; a file already at the new place is never replaced.
TEST (GlobalSettings, AnEarlierFileInTheHomeFolderIsMovedOnce)
{
    test::TempHome home;
    const auto earlierFolder = home.path().getChildFile ("Brelvin Audio/Kestrix 4");
    const auto newFolder = home.path().getChildFile (".config/Brelvin Audio/Kestrix 4");
    // Writes XML straight into the older folder, bypassing GlobalSettings, the way an earlier
    // version would have left it.
    const auto writeEarlier = [&] (const char* fileName, int units)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile file (earlierFolder.getChildFile (fileName), options);
        file.setValue ("UNITS", units);
        file.setValue ("audioSetup", "<DEVICESETUP/>");
        ASSERT_TRUE (file.save());
    };
    writeEarlier ("Kestrix 4.settings", 2);
    writeEarlier ("Kestrix 4 Plugin.settings", 2);

    {
        GlobalSettings standalone (true);
        standalone.load();
        EXPECT_EQ (standalone.UNITS, 2);
        // The audioSetup key is not one of the typed fields, so finding it shows that the whole
        // file moved, not just the keys load() knows.
        EXPECT_EQ (standalone.getUserSettings()->getValue ("audioSetup"), "<DEVICESETUP/>");
    }
    EXPECT_TRUE (newFolder.getChildFile ("Kestrix 4.settings").existsAsFile());
    EXPECT_FALSE (earlierFolder.getChildFile ("Kestrix 4.settings").exists());
    EXPECT_TRUE (earlierFolder.getChildFile ("Kestrix 4 Plugin.settings").existsAsFile()); // the plug-in's, until it starts

    {
        GlobalSettings plugin (false);
        plugin.load();
        EXPECT_EQ (plugin.UNITS, 2);
    }
    EXPECT_TRUE (newFolder.getChildFile ("Kestrix 4 Plugin.settings").existsAsFile());
    EXPECT_FALSE (home.path().getChildFile ("Brelvin Audio").exists()); // emptied, so removed

    // Both places hold a file: the new one is used and the earlier one left alone.
    writeEarlier ("Kestrix 4.settings", 1);
    GlobalSettings standalone (true);
    standalone.load();
    // The earlier file now holds UNITS 1, so reading 2 shows the file at the new place won.
    EXPECT_EQ (standalone.UNITS, 2);
    EXPECT_TRUE (earlierFolder.getChildFile ("Kestrix 4.settings").existsAsFile());
}

TEST (GlobalSettings, OutOfRangeValuesAreReplacedOnLoad)
{
    struct Case
    {
        const char* key;
        const char* stored;
        // Expected values are doubles so that one table covers the integer fields and
        // MASTER_LEVEL.
        double expected;
    };
    // Replacement values are not always the defaults: an out-of-range BACKGROUND_INDEX (7 or -1)
    // comes back as 1, while a fresh load gives 0. MASTER_LEVEL is clamped (1.5 to 1.0, -0.2 to
    // 0.0), and "nan" falls back to the default 0.5. MOUSE_SCROLLING 2 is replaced while 3 is
    // kept.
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
        // Each case gets its own home, so a value stored by one case cannot be loaded by the next.
        test::TempHome home;
        juce::StringPairArray raw;
        raw.set (c.key, c.stored);
        storeRaw (raw);

        GlobalSettings settings (true);
        settings.load();
        const juce::String key (c.key);
        // Any key that is not listed reads MASTER_LEVEL, so a new key added to the table needs its
        // own branch here.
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
    // Both passes share one home; the second storeRaw overwrites the key written by the first.
    for (const auto& stored : { juce::String(), custom.getFullPathName() })
    {
        juce::StringPairArray raw;
        raw.set ("FLUXACAPTURE_ROOT", stored);
        storeRaw (raw);

        GlobalSettings settings (true);
        settings.load();
        // An empty stored root falls back to the default voxset folder. The custom path does not
        // exist beforehand, so load() must create it together with its missing "packs" parent.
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
    // CHECK_FOR_UPDATE was never changed, so it must come back as its default true after the save
    // and load.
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
        // The two flags write separate files even inside one run.
        EXPECT_NE (standalone.getUserSettings()->getFile(), plugin.getUserSettings()->getFile());
        EXPECT_EQ (plugin.getUserSettings()->getFile().getFileName(), "Kestrix 4 Plugin.settings");
    }
    GlobalSettings standalone (true), plugin (false), otherPlugin (false);
    standalone.load();
    // otherPlugin is a separate instance that reads what the first plug-in wrote, which shows that
    // every plug-in instance shares one file.
    otherPlugin.load();
    EXPECT_EQ (standalone.UNITS, 2);
    // The standalone program never set TIME_VIEW, so the 2 written by the plug-in must not reach
    // it.
    EXPECT_EQ (standalone.TIME_VIEW, 1);
    EXPECT_EQ (otherPlugin.UNITS, 1);
    EXPECT_EQ (otherPlugin.TIME_VIEW, 2);
}
} // namespace
} // namespace kx
