// The session document: written as version 4, read as version 4 or the older version 1.
#include "engine/ParseXmlSafely.h"
#include "engine/loader/IRFileLoader.h"
#include "engine/loader/IrPathNames.h"
#include "engine/session/SessionConversions.h"
#include "engine/session/SessionModel.h"

#include <charconv>

namespace kx
{
namespace
{
const char* const rootTag = "kestrix-session";
const char* const globalEqTag = "GLOBAL_EQ";
const char* const slotTag = "IR";
const char* const voxsetTag = "FluxaCapture-Voxset";
constexpr int currentVersion = 4;
constexpr int firstVersion = 1;
// Session files are a few kilobytes; anything far larger is not one.
constexpr juce::int64 maxSessionFileBytes = 16 * 1024 * 1024;

/** A choice limited to its range; missing or out of range, the range's fallback. */
int readChoiceInRange (const juce::XmlElement& e, const char* attribute, ChoiceRange range)
{
    return range.limit (readIntegerAttribute (e, attribute, range.fallback));
}

/** A control's value limited to its range; missing or not finite, the range's fallback. A
    session edited elsewhere could otherwise hand the mix an infinite gain or an unusable filter. */
double readDecimalInRange (const juce::XmlElement& e, const char* attribute, DecimalRange range)
{
    // Not readDecimalAttribute, which takes an infinity for a missing value.
    return e.hasAttribute (attribute) ? range.limit (parseDecimal (e.getStringAttribute (attribute))) : range.fallback;
}

// The slot attributes both versions share.
void readSlotControls (const juce::XmlElement& e, IRSlotSettings& s)
{
    s.path = e.getStringAttribute ("path");
    s.level = readDecimalInRange (e, "level", sessionRange::level);
    s.delay = readDecimalInRange (e, "delay", sessionRange::delay);
    s.dephase = readDecimalInRange (e, "dephase", sessionRange::dephase);
    s.lowCut = readDecimalInRange (e, "lowCut", sessionRange::lowCut);
    s.highCut = readDecimalInRange (e, "highCut", sessionRange::highCut);
    s.muted = e.getBoolAttribute ("muted");
    s.soloed = e.getBoolAttribute ("soloed");
    s.phaseInverted = e.getBoolAttribute ("phaseInverted");
    s.processingMode = readIntegerAttribute (e, "processingMode", 1);
}

/** Stores a number as the shortest text that reads back as the same double; a whole number
    keeps its ".0" as the framework writes it. The framework's own text has at most 16
    significant digits, too few for some doubles, and a session must reopen as it was. */
void setDecimalAttribute (juce::XmlElement& e, const char* attribute, double value)
{
    char buffer[32];
    const auto end = std::to_chars (buffer, buffer + sizeof (buffer), value).ptr;
    juce::String text (buffer, (size_t) (end - buffer));
    if (text.containsOnly ("-0123456789"))
        text << ".0";
    e.setAttribute (attribute, text);
}

juce::Uuid readUuid (const juce::XmlElement& e, const char* attribute)
{
    const auto text = e.getStringAttribute (attribute).trim();
    return text.isEmpty() ? juce::Uuid::null() : juce::Uuid (text);
}

juce::XmlElement::TextFormat sessionFileFormat()
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}
} // namespace

bool SessionModel::writeXml (juce::XmlElement& element) const
{
    const juce::ScopedLock sl (lock);
    element.setTagName (rootTag);
    element.setAttribute ("version", currentVersion);
    element.setAttribute ("name", textXmlCanHold (name));
    element.setAttribute ("description", textXmlCanHold (description));
    element.setAttribute ("bDelayDisplayMM", (int) bDelayDisplayMM);

    auto* eq = element.createNewChildElement (globalEqTag);
    setDecimalAttribute (*eq, "lowCut", globalEQ.lowCut);
    setDecimalAttribute (*eq, "highCut", globalEQ.highCut);
    eq->setAttribute ("lowSlope", globalEQ.lowSlope);
    eq->setAttribute ("highSlope", globalEQ.highSlope);
    eq->setAttribute ("processingMode", globalEQ.processingMode);
    eq->setAttribute ("outputFormat", globalEQ.outputFormat);

    for (int i = 0; i < numSlots; ++i)
    {
        const auto& s = slots[i];
        auto* ir = element.createNewChildElement (slotTag);
        ir->setAttribute ("slot", i);
        ir->setAttribute ("isLegacy", (int) s.isLegacy);
        ir->setAttribute ("path", s.path);
        ir->setAttribute ("typeStereoWavImport", s.typeStereoWavImport);
        setDecimalAttribute (*ir, "level", s.level);
        setDecimalAttribute (*ir, "delay", s.delay);
        ir->setAttribute ("muted", (int) s.muted);
        ir->setAttribute ("soloed", (int) s.soloed);
        ir->setAttribute ("phaseInverted", (int) s.phaseInverted);
        ir->setAttribute ("processingMode", s.processingMode);
        setDecimalAttribute (*ir, "dephase", s.dephase);
        setDecimalAttribute (*ir, "lowCut", s.lowCut);
        setDecimalAttribute (*ir, "highCut", s.highCut);
        ir->setAttribute ("lowSlope", s.lowSlope);
        ir->setAttribute ("highSlope", s.highSlope);

        auto* voxset = ir->createNewChildElement (voxsetTag);
        voxset->setAttribute ("idVoxset", s.idVoxset.toString());
        voxset->setAttribute ("idMicSession", s.idMicSession.toString());
        voxset->setAttribute ("name", textXmlCanHold (s.sourceName));
        setDecimalAttribute (*voxset, "x_normalized", s.x_normalized);
        setDecimalAttribute (*voxset, "y_normalized", s.y_normalized);
        setDecimalAttribute (*voxset, "z_normalized", s.z_normalized);
    }
    return true;
}

bool SessionModel::saveToFile (const juce::String& path) const
{
    juce::XmlElement root (rootTag);
    writeXml (root);

    const auto file = fileOfPath (path);
    if (path.isEmpty() || file.isDirectory())
        return false;
    // juce writes a temporary file beside the target and only then replaces the target.
    return root.writeTo (file, sessionFileFormat());
}

bool SessionModel::readXml (const juce::XmlElement* root)
{
    if (root == nullptr || root->getTagName() != rootTag)
        return false;
    const int version = readIntegerAttribute (*root, "version", 0);
    if (version != currentVersion && version != firstVersion)
        return false;

    {
        const juce::ScopedLock sl (lock);
        // Every slot of the replaced session is mixed again: a slot the new one leaves empty
        // would otherwise keep sounding with the old session's IR.
        reset (true);
        if (version == currentVersion)
            readXmlV4 (*root);
        else
            readXmlV1 (*root);
    }
    reloadFileSlots();
    return true;
}

void SessionModel::readXmlV4 (const juce::XmlElement& root)
{
    name = textXmlCanHold (root.getStringAttribute ("name"));
    description = textXmlCanHold (root.getStringAttribute ("description"));
    bDelayDisplayMM = root.getBoolAttribute ("bDelayDisplayMM");

    if (const auto* eq = root.getChildByName (globalEqTag))
    {
        globalEQ.lowCut = readDecimalInRange (*eq, "lowCut", sessionRange::lowCut);
        globalEQ.highCut = readDecimalInRange (*eq, "highCut", sessionRange::highCut);
        globalEQ.lowSlope = readChoiceInRange (*eq, "lowSlope", sessionRange::slope);
        globalEQ.highSlope = readChoiceInRange (*eq, "highSlope", sessionRange::slope);
        globalEQ.processingMode = readChoiceInRange (*eq, "processingMode", sessionRange::processingMode);
        globalEQ.outputFormat = readChoiceInRange (*eq, "outputFormat", sessionRange::outputFormat);
    }

    for (const auto* ir : root.getChildWithTagNameIterator (slotTag))
    {
        const int slot = readIntegerAttribute (*ir, "slot", 0);
        if (! isSlot (slot))
            continue;

        auto& s = slots[slot];
        readSlotControls (*ir, s);
        s.isLegacy = ir->getBoolAttribute ("isLegacy");
        s.typeStereoWavImport = readChoiceInRange (*ir, "typeStereoWavImport", sessionRange::stereoChannel);
        s.lowSlope = readChoiceInRange (*ir, "lowSlope", sessionRange::slope);
        s.highSlope = readChoiceInRange (*ir, "highSlope", sessionRange::slope);

        if (const auto* voxset = ir->getChildByName (voxsetTag))
        {
            s.idVoxset = readUuid (*voxset, "idVoxset");
            s.idMicSession = readUuid (*voxset, "idMicSession");
            s.sourceName = textXmlCanHold (voxset->getStringAttribute ("name"));
            s.x_normalized = readDecimalInRange (*voxset, "x_normalized", sessionRange::position);
            s.y_normalized = readDecimalInRange (*voxset, "y_normalized", sessionRange::position);
            s.z_normalized = readDecimalInRange (*voxset, "z_normalized", sessionRange::position);
        }
    }
}

void SessionModel::readXmlV1 (const juce::XmlElement& root)
{
    serialMix = root.getBoolAttribute ("serial-mix");
    for (const auto* ir : root.getChildWithTagNameIterator (slotTag))
    {
        const int slot = readIntegerAttribute (*ir, "slot", 0);
        if (! isSlot (slot))
            continue;
        slots[slot].isLegacy = true;
        readSlotControls (*ir, slots[slot]);
    }
}

void SessionModel::reloadFileSlots()
{
    IRFileLoader loader;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        IRSlotSettings settings;
        if (! getSlotSettings (slot, false, settings) || ! settings.isLegacy)
            continue;

        loader.setFile (settings.path);
        loader.loadAll();
        juce::Array<LoadedIR*> entries;
        loader.getEntries (entries);
        if (entries.isEmpty())
            continue;

        auto* ir = entries.getFirst();
        if (ir->stereo)
            ir->channel = settings.typeStereoWavImport;
        setSlotIR (slot, ir, false);
    }
}

bool SessionModel::loadFromFile (const juce::String& path)
{
    if (path.isEmpty())
        return false;
    const auto file = fileOfPath (path);
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! readWholeFile (file, bytes, maxSessionFileBytes))
        return false;

    // Files that are not UTF-8 are read as Windows-1252 text. Parsing text rather than the file
    // also keeps the document from pulling in other files through external entities.
    const auto root = parseXmlSafely (bytes.getData(), bytes.getSize(), NonUtf8Bytes::readAsSingleByte);
    return root != nullptr && readXml (root.get());
}
} // namespace kx
