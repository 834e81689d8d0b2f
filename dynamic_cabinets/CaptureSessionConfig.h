#pragma once

#include "dynamic_cabinets/AttributeValues.h"

#include <array>

namespace FluxaCapture
{
/** A processor parameter value the rig set for the capture. */
struct CaptureParameter
{
    juce::uint16 effectId = 0, paramId = 0;
    float value = 0.0f;
};

/** The robotic microphone positioner's settings. preset is the angle layout of the capture:
    16 four angles 90 degrees apart, 17 eight angles 45 apart, 18 two angles 180 apart, 19 one. */
struct MicbotSettings
{
    juce::String ipAddress;
    int units = 1, preset = 17;
    int speedLeftRight = 20, speedUpDown = 90, speedInOut = 10;
    double radiusVal = 127.0;
    int radiusSampleCount = 13;
    bool fluxaZ = true;             // distance steps come from fluxaZValues
    juce::String fluxaZValues;
};

/** One positioner axis. InOut is the distance axis: start is the distance origin and interval
    the length of one distance step. */
struct MicbotAxis
{
    double ctrl = 0, start = 0, stop = 0, interval = 0, center = 0;
};

struct CaptureTag
{
    juce::String key;
    bool enabled = false;
    juce::String value;
};

struct CaptureOptions
{
    bool exportWidegrain = false, exportSysex = false, delayedStart = false;
    int delayedStartType = 2, delayedStartMins = 1;
    juce::String delayedStartTime;
};

/** One captured IR and the microphone position it was taken at (z is the distance). */
struct CaptureIrFile
{
    double x = 0, y = 0, z = 0;
    bool isCenter = false, radialValid = false;
    juce::int8 radialRadius = 0;    // the ring; matches the code of the ring letter in file names
    int radialDistance = 0;         // place along the ring, 0 at the centre
    juce::String name;
};

/** The parsed "auto-capture.fluxacapture-session" file of one captured microphone: the rig's
    settings, the metadata and one entry per captured IR. Read only; files of any origin are
    accepted, with out-of-range numbers clamped and unreadable ones taken as 0. */
class CaptureSessionConfig
{
public:
    static constexpr int tagCount = 14;
    static constexpr int maxDistanceSteps = 4096;

    CaptureSessionConfig();

    void setDefaults();

    /** False (record untouched) without a root element; otherwise the defaults, then whatever
        the document holds, and true. */
    bool readSettings (const juce::XmlElement* root);

    /** -1 (list untouched) without a root or a "Capture-Files" element; otherwise the number of
        IR-File entries, which replace the list. Uses the versionApplication read before. */
    int readCaptureFiles (const juce::XmlElement* root);

    bool readSettingsFromText (const juce::String& text);
    int readCaptureFilesFromText (const juce::String& text);
    bool readSettingsFromFile (const juce::File& file);
    int readCaptureFilesFromFile (const juce::File& file);

    /** True when the pair was new or its value changed. */
    bool addParameter (juce::uint16 effectId, juce::uint16 paramId, float value);

    /** The 14 tags in list order (which puts "cabinet.model" before "cabinet.brand"). */
    void getTags (juce::Array<CaptureTag*>& out);

    /** Appends the microphone distances of the capture, ascending, and returns the list's
        count. A stepped range yields at most maxDistanceSteps values. */
    int getDistanceSteps (juce::Array<double>& out) const;

    Uuid16 uuid {};
    juce::String versionApplication;
    juce::int16 deviceId = 0;
    int deviceMajor = 0, deviceMinor = 0;
    juce::Array<CaptureParameter> parameters;
    int numSweeps = 1, repeatRate = 4, delayBetweenSweeps = 2, delayAfterInOut = 1;
    MicbotSettings micbot;
    MicbotAxis leftRight, upDown, inOut;
    float startAngle = 0.0f;
    juce::String prefix, postfix;
    std::array<CaptureTag, tagCount> tags;
    CaptureOptions capture;
    juce::OwnedArray<CaptureIrFile> irFiles;

private:
    void readConfiguration (const juce::XmlElement& element);
    void readMicbot (const juce::XmlElement& element);
    void readMetadata (const juce::XmlElement& element, int version);
    void readCapture (const juce::XmlElement& element);
    bool subtractsInOutStart() const;
};
} // namespace FluxaCapture
