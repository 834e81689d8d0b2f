// The session document: written as version 4, read as version 4 or the older version 1.
#include "engine/ParseXmlSafely.h"
#include "engine/loader/IRFileLoader.h"
#include "engine/loader/IrPathNames.h"
#include "engine/session/SessionConversions.h"
#include "engine/session/SessionModel.h"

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

int readInRange (const juce::XmlElement& e, const char* attribute, int defaultValue, int low, int high)
{
    const int value = readIntegerAttribute (e, attribute, defaultValue);
    return value >= low && value <= high ? value : defaultValue;
}

/** A control's value limited to its range; missing or not finite, the default. A session
    edited elsewhere could otherwise hand the mix an infinite gain or an unusable filter. */
double readClamped (const juce::XmlElement& e, const char* attribute, double defaultValue, double low, double high)
{
    return juce::jlimit (low, high, readDecimalAttribute (e, attribute, defaultValue));
}

// The slot attributes both versions share.
void readSlotControls (const juce::XmlElement& e, IRSlotSettings& s)
{
    s.path = e.getStringAttribute ("path");
    s.level = readClamped (e, "level", 0.0, minLevelDb, maxLevelDb);
    s.delay = readClamped (e, "delay", 0.0, -maxDelayMs, maxDelayMs);
    s.dephase = readClamped (e, "dephase", 0.0, 0.0, maxDephase);
    s.lowCut = readClamped (e, "lowCut", 20.0, minCutHz, maxCutHz);
    s.highCut = readClamped (e, "highCut", 20000.0, minCutHz, maxCutHz);
    s.muted = e.getBoolAttribute ("muted");
    s.soloed = e.getBoolAttribute ("soloed");
    s.phaseInverted = e.getBoolAttribute ("phaseInverted");
    s.processingMode = readIntegerAttribute (e, "processingMode", 1);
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
    eq->setAttribute ("lowCut", globalEQ.lowCut);
    eq->setAttribute ("highCut", globalEQ.highCut);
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
        ir->setAttribute ("level", s.level);
        ir->setAttribute ("delay", s.delay);
        ir->setAttribute ("muted", (int) s.muted);
        ir->setAttribute ("soloed", (int) s.soloed);
        ir->setAttribute ("phaseInverted", (int) s.phaseInverted);
        ir->setAttribute ("processingMode", s.processingMode);
        ir->setAttribute ("dephase", s.dephase);
        ir->setAttribute ("lowCut", s.lowCut);
        ir->setAttribute ("highCut", s.highCut);
        ir->setAttribute ("lowSlope", s.lowSlope);
        ir->setAttribute ("highSlope", s.highSlope);

        auto* voxset = ir->createNewChildElement (voxsetTag);
        voxset->setAttribute ("idVoxset", s.idVoxset.toString());
        voxset->setAttribute ("idMicSession", s.idMicSession.toString());
        voxset->setAttribute ("name", textXmlCanHold (s.sourceName));
        voxset->setAttribute ("x_normalized", s.x_normalized);
        voxset->setAttribute ("y_normalized", s.y_normalized);
        voxset->setAttribute ("z_normalized", s.z_normalized);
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
        reset (false);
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
        globalEQ.lowCut = readClamped (*eq, "lowCut", 20.0, minCutHz, maxCutHz);
        globalEQ.highCut = readClamped (*eq, "highCut", 20000.0, minCutHz, maxCutHz);
        globalEQ.lowSlope = readInRange (*eq, "lowSlope", 0, 0, 3);
        globalEQ.highSlope = readInRange (*eq, "highSlope", 0, 0, 3);
        globalEQ.processingMode = readInRange (*eq, "processingMode", 1, 1, 3);
        globalEQ.outputFormat = readInRange (*eq, "outputFormat", 1, 1, 3);
    }

    for (const auto* ir : root.getChildWithTagNameIterator (slotTag))
    {
        const int slot = readIntegerAttribute (*ir, "slot", 0);
        if (! isSlot (slot))
            continue;

        auto& s = slots[slot];
        readSlotControls (*ir, s);
        s.isLegacy = ir->getBoolAttribute ("isLegacy");
        s.typeStereoWavImport = readInRange (*ir, "typeStereoWavImport", 1, 1, 2);
        s.lowSlope = readInRange (*ir, "lowSlope", 0, 0, 3);
        s.highSlope = readInRange (*ir, "highSlope", 0, 0, 3);

        if (const auto* voxset = ir->getChildByName (voxsetTag))
        {
            s.idVoxset = readUuid (*voxset, "idVoxset");
            s.idMicSession = readUuid (*voxset, "idMicSession");
            s.sourceName = textXmlCanHold (voxset->getStringAttribute ("name"));
            s.x_normalized = readClamped (*voxset, "x_normalized", 0.0, 0.0, 1.0);
            s.y_normalized = readClamped (*voxset, "y_normalized", 0.0, 0.0, 1.0);
            s.z_normalized = readClamped (*voxset, "z_normalized", 0.0, 0.0, 1.0);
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
