#pragma once

#include "dynamic_cabinets/AttributeValues.h"

#include <functional>
#include <vector>

namespace FluxaCapture
{
/** The fixed header of a ".voxset" pack. All numbers are little-endian; version 1 has 4 bytes
    of flags (header 36 bytes), version 2 has 8 (header 40 bytes). */
struct VoxsetHeader
{
    static constexpr juce::uint32 magicValue = 0x0D6B0D6B;

    juce::uint32 magic = 0, version = 0;
    juce::uint64 flags = 0;
    juce::uint32 firstBlockLength = 0, secondBlockLength = 0, directoryLength = 0;
    juce::uint32 contentLength = 0, checksum = 0, flagWord = 0;

    int size() const { return version == 1 ? 36 : 40; }
};

extern const char* const packInvalidData;    // "File contains invalid data."
extern const char* const packInvalidVersion; // "File contains invalid header version."

/** Reads and checks a pack header. message is emptied first and names the failure. */
bool readVoxsetHeader (juce::InputStream& in, VoxsetHeader& header, juce::String& message);

/** XOR of a payload's little-endian 16-bit words (a last odd byte left out), fed in pieces of
    any length. */
class PayloadChecksum
{
public:
    void add (const void* data, size_t size);
    juce::uint32 value() const { return sum; }

private:
    juce::uint32 sum = 0;
    int pendingByte = -1;
};

/** What one read of a pack file gave. message is empty when the blocks and the checksum were
    sound; the directory is read even when they were not. */
struct VoxsetPackData
{
    VoxsetHeader header;
    juce::String message;
    bool directoryComplete = false;   // false when directoryLength ran past the file or the text is not UTF-8
    juce::String directoryText;
    juce::MemoryBlock secondBlock;
    juce::MemoryBlock content;        // the payload after the directory; kept only on request
};

/** Reads a pack: header, both blocks and the payload with its checksum. False when the header
    is invalid (nothing else is read). shouldStop is asked between the steps. */
bool readVoxsetPack (juce::InputStream& in, VoxsetPackData& pack, bool keepContent,
                     const std::function<bool()>& shouldStop = {});

/** A pack's directory: the Voxset, its speakers and their microphones as the XML names them. */
struct VoxsetDirectory
{
    struct Microphone
    {
        Uuid16 id {};
        juce::String name, directory;
    };
    struct Speaker
    {
        juce::String name;
        std::vector<Microphone> microphones;
    };

    juce::String name;
    Uuid16 id {};
    std::vector<Speaker> speakers;
};

/** Parses the directory text; element names ignore case, attribute names do not. False when
    the text is not XML with a root element. */
bool readVoxsetDirectory (const juce::String& text, VoxsetDirectory& directory);
} // namespace FluxaCapture
