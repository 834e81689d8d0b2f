#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kx
{
/** The program-wide preferences and most-recently-used folders, kept in one properties file
    per deliverable kind ("Kestrix 4.settings", or "Kestrix 4 Plugin.settings" for the
    plug-ins) in the folder "Brelvin Audio/Kestrix 4" of the user's application data (on
    Linux below $XDG_CONFIG_HOME, or ~/.config; a file of an earlier version found in
    ~/Brelvin Audio/Kestrix 4 is moved there when the new place has none).

    The values live in the plain members below, named after their keys in the file; users
    read and write them directly on the message thread. The file is read only by load() and
    written only by save() (the framework then flushes it 3 s later, or at destruction).
    The standalone shell keeps its own keys in the same file through getUserSettings().
*/
class GlobalSettings : public juce::ApplicationProperties
{
public:
    explicit GlobalSettings (bool isStandalone);
    virtual ~GlobalSettings();

    /** Replaces the members by the stored values; missing keys keep the current values and
        values out of range are replaced as documented at each member. */
    virtual void load();

    /** Copies every member into the settings file's properties. */
    virtual void save();

    /** The folder of the settings file with a trailing separator; empty without a file. */
    void getSettingsFolder (juce::String& out);

    // Folders remembered by the file choosers (default: the user's documents folder).
    juce::String MRU_DIR_EXPORT, MRU_DIR_IMPORT;
    juce::String MRU_SESSION; // default: Documents/Brelvin Audio/Kestrix 4
    juce::String MRU_DIR_CONVERSION_SRC, MRU_DIR_CONVERSION_DST, MRU_DIR_CONVERSION_REFIR;

    int BACKGROUND_INDEX = 0;    // 0..3; anything else loads as 1
    juce::String FLUXACAPTURE_ROOT; // Voxset root, created when missing; default Documents/Brelvin Audio/Kestrix 4/voxsets
    int MOUSE_SCROLLING = 1;     // 1 wheel enabled, 3 wheel disabled; anything else loads as 1
    int KNOB_TRACKING = 1;       // 1 linear, 2 circular; anything else loads as 1
    int TIME_VIEW = 1;           // 1 standard colours, 2 monochrome; anything else loads as 1
    int UNITS = 1;               // 1 centimetres, 2 inches; anything else loads as 1
    bool CHECK_FOR_UPDATE = true;
    bool GETTING_STARTED = true;
    double MASTER_LEVEL = 0.5;   // standalone output volume, clamped to 0..1

    /** The product's folder below the user's documents folder, and the default Voxset root. */
    static juce::String getDefaultSessionFolder();
    static juce::String getDefaultVoxsetFolder();

private:
    juce::PropertiesFile* userFile();

    JUCE_DECLARE_NON_COPYABLE (GlobalSettings)
};
} // namespace kx
