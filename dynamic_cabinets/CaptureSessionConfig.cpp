/*
 * Parses a capture-session XML document into the public fields of CaptureSessionConfig.
 * readSettings resets everything to the defaults and then hands each known child element to its
 * own reader. Those readers clamp or replace values that are out of range. readCaptureFiles
 * depends on versionApplication, so it has to run after readSettings. getDistanceSteps turns the
 * InOut axis and the fluxaZ values into the list of microphone distances. The text and file entry
 * points parse first, and they leave the record unchanged when parsing fails.
 */
#include "dynamic_cabinets/CaptureSessionConfig.h"

#include "engine/ParseXmlSafely.h"

#include <set>

namespace FluxaCapture
{
using namespace AttributeValues;

namespace
{
    // Storage order of tags: each tag's key sits at the same index in the tags array.
    const char* const tagKeys[CaptureSessionConfig::tagCount] = {
        "general.irType", "general.author", "general.studio", "cabinet.config", "cabinet.brand",
        "cabinet.model", "cabinet.size", "speaker.brand", "speaker.model", "speaker.note",
        "microphone.brand", "microphone.model", "microphone.orientation", "microphone.preamp"
    };

    // The tag list swaps the two cabinet names of the storage order.
    constexpr int tagListOrder[CaptureSessionConfig::tagCount] = { 0, 1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13 };

    // Anything missing or not finite ("nan", "inf", overflowing exponents) reads as 0, so later
    // arithmetic never meets it.
    double decimal (const juce::XmlElement& e, const char* name)
    {
        // The parsed element stays alive for the whole call that uses it.
        return kx::readDecimalAttribute (e, name, 0.0);
    }

    bool boolean (const juce::XmlElement& e, const char* name)
    {
        return readBoolean (e.getStringAttribute (name));
    }

    // A missing element leaves the axis at its defaults, but a missing attribute on a present
    // element reads as 0.
    void readAxis (const juce::XmlElement* element, MicbotAxis& axis)
    {
        if (element == nullptr)
            return;
        axis.ctrl = decimal (*element, "ctrl");
        axis.start = decimal (*element, "start");
        axis.stop = decimal (*element, "stop");
        axis.interval = decimal (*element, "interval");
        axis.center = decimal (*element, "center");
    }

    Uuid16 randomUuid()
    {
        const juce::Uuid fresh;
        Uuid16 bytes;
        // Copies the 16 raw bytes of a newly generated juce::Uuid.
        std::copy (fresh.getRawData(), fresh.getRawData() + bytes.size(), bytes.begin());
        return bytes;
    }

    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        // A missing or unreadable file gives null, which the callers turn into false or -1.
        if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
            return nullptr;
        return kx::parseXmlSafely (bytes.getData(), bytes.getSize());
    }
} // namespace

CaptureSessionConfig::CaptureSessionConfig()
    : uuid (randomUuid())
{
    // setDefaults never touches uuid, so the random identifier set above survives it.
    setDefaults();
}

void CaptureSessionConfig::setDefaults()
{
    numSweeps = 1;
    repeatRate = 4;
    delayBetweenSweeps = 2;
    delayAfterInOut = 1;

    // The address is kept across the reset, so setDefaults never forgets the positioner's address.
    const auto address = micbot.ipAddress;
    micbot = {};
    micbot.ipAddress = address;
    micbot.fluxaZValues = "0,1,2,3,4,8,16,24,31";

    // micbot has to be reset before this line so that radiusVal is the default 127. That gives 127
    // / 12 ≈ 10.58, the same step readMicbot derives for 13 samples. Each center is half of its
    // stop, for example 382.9 / 2 = 191.45.
    leftRight = { 0, 0, 382.9, micbot.radiusVal / 12, 191.45 };
    upDown = { 0, 0, 421.4, micbot.radiusVal / 12, 210.7 };
    inOut = { 0, 0, 314.3, 10.0, 157.15 };
    startAngle = 0.0f;
    prefix = postfix = {};

    for (int i = 0; i < tagCount; ++i)
        tags[(size_t) i] = { tagKeys[i], false, {} };

    capture = {};
    parameters.clear();
    irFiles.clear();
}

bool CaptureSessionConfig::readSettings (const juce::XmlElement* root)
{
    if (root == nullptr)
        return false;

    // Defaults come first, so anything the document leaves out keeps its default value, apart from
    // the fields set in the element readers below.
    setDefaults();
    // Only versions 1 and 2 go on to read tags in readMetadata.
    const int version = (juce::int16) readInteger (root->getStringAttribute ("version"));
    versionApplication = root->getStringAttribute ("versionApplication");

    const auto uuidText = root->getStringAttribute ("uuid").trim();
    // Blank text gets a fresh random identifier.
    uuid = uuidText.isNotEmpty() ? readUuid (uuidText) : randomUuid();

    if (auto* device = findChild (*root, "Device"))
    {
        deviceId = (juce::int16) readInteger (device->getStringAttribute ("deviceId"));
        deviceMajor = readInteger (device->getStringAttribute ("deviceMajor"));
        deviceMinor = readInteger (device->getStringAttribute ("deviceMinor"));
    }

    if (auto* element = findChild (*root, "Configuration"))
        readConfiguration (*element);
    if (auto* element = findChild (*root, "Micbot"))
        readMicbot (*element);
    if (auto* element = findChild (*root, "Metadata"))
        readMetadata (*element, version);
    if (auto* element = findChild (*root, "Capture"))
        readCapture (*element);
    return true;
}

void CaptureSessionConfig::readConfiguration (const juce::XmlElement& element)
{
    // A Configuration element without numSweeps gives 2, not the default 1.
    numSweeps = juce::jlimit (1, 8, kx::readIntegerAttribute (element, "numSweeps", 2));
    repeatRate = juce::jlimit (2, 8, kx::readIntegerAttribute (element, "repeatRate", 4));
    delayBetweenSweeps = juce::jlimit (0, 10, kx::readIntegerAttribute (element, "delayBetweenSweeps", 0));
    delayAfterInOut = juce::jlimit (0, 30, kx::readIntegerAttribute (element, "delayAfterInOut", 0));

    // A repeated EffectId/ParamId pair does not add an entry; addParameter keeps the last value
    // read.
    for (auto* parameter : element.getChildIterator())
        if (parameter->getTagName() == "Parameter")
            addParameter ((juce::uint16) readInteger (parameter->getStringAttribute ("EffectId")),
                          (juce::uint16) readInteger (parameter->getStringAttribute ("ParamId")),
                          (float) decimal (*parameter, "Value"));
}

void CaptureSessionConfig::readMicbot (const juce::XmlElement& element)
{
    micbot.ipAddress = element.getStringAttribute ("ip-address");

    const int units = kx::readIntegerAttribute (element, "units", 0);
    // A missing units attribute reads 0, which is in range. Anything outside 0..2 becomes 1.
    micbot.units = (units >= 0 && units <= 2) ? units : 1;
    const int preset = kx::readIntegerAttribute (element, "preset", 0);
    // Any preset outside 16..19, including a missing one (0), falls back to 17.
    micbot.preset = (preset >= 16 && preset <= 19) ? preset : 17;

    micbot.fluxaZ = boolean (element, "fluxaZ");
    micbot.fluxaZValues = element.getStringAttribute ("fluxaZValues");
    startAngle = (float) decimal (element, "start_angle");
    micbot.radiusVal = decimal (element, "radiusVal");
    // The lower limit of 2 keeps the divisor radiusSampleCount - 1 at 1 or more, so the lateral
    // step below never divides by zero.
    micbot.radiusSampleCount = juce::jmax (2, kx::readIntegerAttribute (element, "radiusSampleCount", 0));
    micbot.speedLeftRight = juce::jlimit (1, 100, kx::readIntegerAttribute (element, "speedLeftRight", 20));
    micbot.speedUpDown = juce::jlimit (1, 100, kx::readIntegerAttribute (element, "speedUpDown", 90));
    micbot.speedInOut = juce::jlimit (1, 100, kx::readIntegerAttribute (element, "speedInOut", 10));

    readAxis (findChild (element, "LeftRight"), leftRight);
    readAxis (findChild (element, "UpDown"), upDown);
    readAxis (findChild (element, "InOut"), inOut);

    // The lateral step always follows from the radius, whatever the axes said.
    const auto lateral = (double) (float) (micbot.radiusVal / (micbot.radiusSampleCount - 1));
    leftRight.interval = upDown.interval = lateral;
}

void CaptureSessionConfig::readMetadata (const juce::XmlElement& element, int version)
{
    prefix = element.getStringAttribute ("Prefix");
    postfix = element.getStringAttribute ("Postfix");
    // Prefix and postfix are read for every version, while tags are read only for versions 1 and
    // 2.
    if (version != 1 && version != 2)
        return;

    // The value attribute is named differently in the two versions.
    const char* const valueName = version == 1 ? "Str1" : "value";
    int next = 0;
    for (auto* tag : element.getChildIterator())
    {
        if (tag->getTagName() != "Tags")
            continue;
        if (next >= tagCount)
            break;
        // The n-th "Tags" child goes to list position n, so in storage order the file's fifth and
        // sixth entries land at indices 5 and 4. Children past the fourteenth are ignored.
        auto& target = tags[(size_t) tagListOrder[next++]];
        target.enabled = boolean (*tag, "enabled");
        target.value = tag->getStringAttribute (valueName);
    }
}

void CaptureSessionConfig::readCapture (const juce::XmlElement& element)
{
    capture.exportWidegrain = boolean (element, "exportWidegrain");
    capture.exportSysex = boolean (element, "exportSysex");

    if (auto* delayed = findChild (element, "DelayedStart"))
    {
        capture.delayedStart = boolean (*delayed, "bool");
        capture.delayedStartMins = readInteger (delayed->getStringAttribute ("mins"));
        capture.delayedStartTime = delayed->getStringAttribute ("strTime");
        const int type = kx::readIntegerAttribute (*delayed, "type", 2);
        // A missing type reads 2; any value other than 1 or 2 becomes 1.
        capture.delayedStartType = (type == 1 || type == 2) ? type : 1;
    }
}

bool CaptureSessionConfig::subtractsInOutStart() const
{
    // For example, "1.0.7" or "1.1.0" give true, "1.0.6" gives false, and "2" gives false because
    // it has fewer than three pieces.
    const auto pieces = juce::StringArray::fromTokens (versionApplication, ".", "");
    if (pieces.size() < 3)
        return false;

    const int major = readInteger (pieces[0]), minor = readInteger (pieces[1]), patch = readInteger (pieces[2]);
    return major > 1 || (major == 1 && minor > 0) || (major == 1 && minor == 0 && patch >= 7);
}

int CaptureSessionConfig::readCaptureFiles (const juce::XmlElement* root)
{
    if (root == nullptr)
        return -1;
    auto* files = findChild (*root, "Capture-Files");
    if (files == nullptr)
        return -1;

    // Newer files store z from the distance origin. For example, with inOut.start 20 a stored z of
    // 50 becomes 30.
    const double zOffset = subtractsInOutStart() ? inOut.start : 0.0;
    // The old entries are cleared only after both lookups succeed, so a failed read leaves the
    // list as it was.
    irFiles.clear();
    for (auto* element : files->getChildIterator())
    {
        if (element->getTagName() != "IR-File")
            continue;
        auto* entry = irFiles.add (new CaptureIrFile());
        entry->x = decimal (*element, "x");
        entry->y = decimal (*element, "y");
        entry->z = decimal (*element, "z") - zOffset;
        entry->isCenter = boolean (*element, "isCenter");
        entry->name = element->getStringAttribute ("name");
        entry->radialValid = boolean (*element, "radial_valid");
        // Only the low 8 bits are kept, reinterpreted as signed. For example, 0x141 gives 65 and
        // 200 gives -56.
        entry->radialRadius = (juce::int8) (juce::uint8) (readInteger (element->getStringAttribute ("radial_radius")) & 0xff);
        entry->radialDistance = readInteger (element->getStringAttribute ("radial_distance"));
    }
    return irFiles.size();
}

bool CaptureSessionConfig::readSettingsFromText (const juce::String& text)
{
    // The temporary parse result lives until the end of the full expression, so the raw pointer
    // stays valid through the call. A parse failure passes null.
    return readSettings (kx::parseXmlSafely (text).get());
}

int CaptureSessionConfig::readCaptureFilesFromText (const juce::String& text)
{
    return readCaptureFiles (kx::parseXmlSafely (text).get());
}

bool CaptureSessionConfig::readSettingsFromFile (const juce::File& file)
{
    return readSettings (parseFile (file).get());
}

int CaptureSessionConfig::readCaptureFilesFromFile (const juce::File& file)
{
    return readCaptureFiles (parseFile (file).get());
}

bool CaptureSessionConfig::addParameter (juce::uint16 effectId, juce::uint16 paramId, float value)
{
    // Linear search with exact float comparison, so an equal value reports no change.
    for (auto& parameter : parameters)
    {
        if (parameter.effectId == effectId && parameter.paramId == paramId)
        {
            const bool changed = parameter.value != value;
            parameter.value = value;
            return changed;
        }
    }
    parameters.add ({ effectId, paramId, value });
    return true;
}

void CaptureSessionConfig::getTags (juce::Array<CaptureTag*>& out)
{
    out.clearQuick();
    // The pointers point into the fixed tags array, so they stay valid as long as this object
    // does.
    for (int index : tagListOrder)
        out.add (&tags[(size_t) index]);
}

int CaptureSessionConfig::getDistanceSteps (juce::Array<double>& out) const
{
    // The values are split on commas, semicolons and spaces. The set removes duplicates and sorts
    // them. With the default values, start 0 and interval 10, this gives 0, 10, 20, 30, 40, 80,
    // 160, 240 and 310.
    if (micbot.fluxaZ)
    {
        std::set<int> steps;
        for (auto piece : juce::StringArray::fromTokens (micbot.fluxaZValues, ",; ", ""))
            if (piece.trim().isNotEmpty())
                steps.insert (readInteger (piece.trim()));

        for (int step : steps)
            out.add (step * inOut.interval + inOut.start);
        // If fluxaZ is on but no tokens are found, the code falls through to the stepped range
        // below.
        if (! steps.empty())
            return out.size();
    }

    // Nothing in this function clears out. The returned count includes whatever the caller had
    // already put in the list.
    if (inOut.interval == 0.0)
    {
        out.add (inOut.start);
    }
    else if (inOut.interval > 0.0 && inOut.start < inOut.stop)
    {
        // Stop as soon as adding the interval no longer moves the value (a tiny interval on a
        // large start), and never produce more than a bounded number of distances.
        double value = inOut.start;
        out.add (value);
        for (int count = 1; count < maxDistanceSteps; ++count)
        {
            const double next = value + inOut.interval;
            if (! (next > value) || next > inOut.stop)
                break;
            out.add (next);
            value = next;
        }
    }
    return out.size();
}
} // namespace FluxaCapture
