#include "engine/settings/GlobalSettings.h"

namespace kx
{
namespace
{
const char* const productName = "Kestrix 4";
const char* const makerName = "Brelvin Audio";

juce::String documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
}

juce::String appendFolder (const juce::String& base, const char* name)
{
    return base + juce::File::getSeparatorString() + name;
}

// The folder keys, in the order they are written.
struct FolderKey
{
    const char* key;
    juce::String GlobalSettings::*member;
};

constexpr FolderKey folderKeys[] = {
    { "MRU_DIR_EXPORT", &GlobalSettings::MRU_DIR_EXPORT },
    { "MRU_DIR_IMPORT", &GlobalSettings::MRU_DIR_IMPORT },
    { "MRU_SESSION", &GlobalSettings::MRU_SESSION },
    { "MRU_DIR_CONVERSION_SRC", &GlobalSettings::MRU_DIR_CONVERSION_SRC },
    { "MRU_DIR_CONVERSION_DST", &GlobalSettings::MRU_DIR_CONVERSION_DST },
    { "MRU_DIR_CONVERSION_REFIR", &GlobalSettings::MRU_DIR_CONVERSION_REFIR },
};

#if JUCE_LINUX || JUCE_BSD
juce::File homeFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// The user's configuration folder of the XDG base-directory rule: $XDG_CONFIG_HOME when it
// holds an absolute path, otherwise ~/.config.
juce::File configurationFolder()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    return configured.startsWithChar ('/') ? juce::File (configured) : homeFolder().getChildFile (".config");
}

// Earlier versions kept the settings in these folders right in the home folder. A file found
// only there moves to its new place, and the old folders go when that left them empty.
void moveEarlierSettingsFile (const juce::File& settingsFile)
{
    const auto earlierFolder = homeFolder().getChildFile (makerName).getChildFile (productName);
    const auto earlier = earlierFolder.getChildFile (settingsFile.getFileName());
    if (settingsFile.exists() || ! earlier.existsAsFile())
        return;
    if (! settingsFile.getParentDirectory().createDirectory() || ! earlier.moveFileTo (settingsFile))
        return;

    for (const auto& folder : { earlierFolder, earlierFolder.getParentDirectory() })
        if (folder.isDirectory() && ! folder.isSymbolicLink())
            folder.deleteFile(); // removes a folder only when it is empty
}
#endif

// A stored choice that is not one of the allowed values reads as the first of them.
int readChoice (juce::PropertiesFile& file, const char* key, int defaultValue,
                std::initializer_list<int> allowed, int fallback)
{
    const int value = file.getIntValue (key, defaultValue);
    for (int candidate : allowed)
        if (value == candidate)
            return value;
    return fallback;
}
} // namespace

GlobalSettings::GlobalSettings (bool isStandalone)
{
    juce::PropertiesFile::Options options;
    options.applicationName = juce::String (productName) + (isStandalone ? "" : " Plugin");
    options.filenameSuffix = ".settings";
    options.folderName = appendFolder (makerName, productName);
   #if JUCE_LINUX || JUCE_BSD
    // The framework would put the folders right in the home folder. An absolute folder name
    // takes their place: the framework's "common" file then names the same file, so the
    // user file must not fall back on it (see userFile).
    options.folderName = configurationFolder().getChildFile (options.folderName).getFullPathName();
    moveEarlierSettingsFile (options.getDefaultFile());
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    setStorageParameters (options);

    const auto documents = documentsFolder();
    for (const auto& folder : folderKeys)
        this->*folder.member = documents;
    MRU_SESSION = getDefaultSessionFolder();
    FLUXACAPTURE_ROOT = getDefaultVoxsetFolder();
}

GlobalSettings::~GlobalSettings()
{
    saveIfNeeded();
    closeFiles();
}

juce::String GlobalSettings::getDefaultSessionFolder()
{
    return appendFolder (appendFolder (documentsFolder(), makerName), productName);
}

juce::String GlobalSettings::getDefaultVoxsetFolder()
{
    return appendFolder (getDefaultSessionFolder(), "voxsets");
}

juce::PropertiesFile* GlobalSettings::userFile()
{
    auto* file = getUserSettings();
   #if JUCE_LINUX || JUCE_BSD
    if (file != nullptr)
        file->setFallbackPropertySet (nullptr); // a removed key must not come back from the "common" file
   #endif
    return file;
}

void GlobalSettings::load()
{
    auto* file = userFile();
    if (file == nullptr)
        return;

    for (const auto& folder : folderKeys)
        this->*folder.member = file->getValue (folder.key, this->*folder.member);

    BACKGROUND_INDEX = readChoice (*file, "BACKGROUND_INDEX", 0, { 0, 1, 2, 3 }, 1);

    // An empty or relative root cannot name a folder of its own: use the default one.
    FLUXACAPTURE_ROOT = file->getValue ("FLUXACAPTURE_ROOT", FLUXACAPTURE_ROOT);
    if (! juce::File::isAbsolutePath (FLUXACAPTURE_ROOT))
        FLUXACAPTURE_ROOT = getDefaultVoxsetFolder();
    if (const juce::File root (FLUXACAPTURE_ROOT); ! root.exists())
        root.createDirectory(); // a root that cannot be created is left as it is

    MOUSE_SCROLLING = readChoice (*file, "MOUSE_SCROLLING", 1, { 1, 3 }, 1);
    KNOB_TRACKING = readChoice (*file, "KNOB_TRACKING", 1, { 1, 2 }, 1);
    TIME_VIEW = readChoice (*file, "TIME_VIEW", 1, { 1, 2 }, 1);
    UNITS = readChoice (*file, "UNITS", 1, { 1, 2 }, 1);

    CHECK_FOR_UPDATE = file->getBoolValue ("CHECK_FOR_UPDATE", true);
    GETTING_STARTED = file->getBoolValue ("GETTING_STARTED", true);

    const double level = file->getDoubleValue ("MASTER_LEVEL", 0.5);
    MASTER_LEVEL = std::isfinite (level) ? juce::jlimit (0.0, 1.0, level) : 0.5;
}

void GlobalSettings::save()
{
    auto* file = userFile();
    if (file == nullptr)
        return;

    for (const auto& folder : folderKeys)
        file->setValue (folder.key, this->*folder.member);
    file->setValue ("BACKGROUND_INDEX", BACKGROUND_INDEX);
    file->setValue ("FLUXACAPTURE_ROOT", FLUXACAPTURE_ROOT);
    file->setValue ("MOUSE_SCROLLING", MOUSE_SCROLLING);
    file->setValue ("KNOB_TRACKING", KNOB_TRACKING);
    file->setValue ("TIME_VIEW", TIME_VIEW);
    file->setValue ("UNITS", UNITS);
    file->setValue ("CHECK_FOR_UPDATE", CHECK_FOR_UPDATE);
    file->setValue ("GETTING_STARTED", GETTING_STARTED);
    file->setValue ("MASTER_LEVEL", MASTER_LEVEL);
}

void GlobalSettings::getSettingsFolder (juce::String& out)
{
    out.clear();
    if (auto* file = userFile())
        if (const auto path = file->getFile(); path != juce::File())
            out = path.getParentDirectory().getFullPathName() + juce::File::getSeparatorString();
}
} // namespace kx
