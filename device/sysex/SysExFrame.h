#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstddef>

namespace kx
{
/** Every message exchanged with a processor, and every frame of a ".syx" IR dump, has one shape:

        F0 00 01 74 <model> <function> <payload: 7-bit bytes> <checksum> F7

    The checksum is the XOR of every byte from the F0 up to the last payload byte, AND 0x7F.
    Multi-byte payload values are septet fields: 7-bit groups, least significant group first.
*/
namespace sysex
{
    constexpr juce::uint8 start = 0xF0;
    constexpr juce::uint8 end = 0xF7;
    constexpr int headerSize = 6;          // F0, manufacturer id (3), model, function
    constexpr int frameOverhead = 8;       // header + checksum + F7
    constexpr int firstPayloadByte = 6;

    // Model bytes of the processors, and the splitter's two wildcards.
    constexpr juce::uint8 modelZentorIII = 16;
    constexpr juce::uint8 modelTrel3 = 17;
    constexpr juce::uint8 modelTrel9 = 18;
    constexpr juce::uint8 modelPell4 = 20;
    constexpr juce::uint8 modelOstra4 = 21;
    constexpr juce::uint8 anyModel = 254;      // also means "no device"
    constexpr juce::uint8 anySysEx = 255;

    /** Model bytes of 16 and above belong to the current device generation. */
    constexpr bool isCurrentGeneration (int model) noexcept { return model >= 16; }
} // namespace sysex

/** The model byte of the connected device, for the message thread's own requests. Builders never
    read it: every builder is given its model byte, so dumps built on worker threads for other
    models cannot disturb it. Atomic because the transport thread's matchers read it too. */
inline std::atomic<juce::uint8> currentSysExModel { 0 };

/** A read-only look at the bytes of one frame, from a MIDI message or a byte block. */
struct SysExFrameView
{
    const juce::uint8* data = nullptr;
    int size = 0;

    SysExFrameView() = default;
    SysExFrameView (const void* bytes, size_t numBytes) noexcept;
    SysExFrameView (const juce::MidiMessage& message) noexcept;  // NOLINT: implicit by design
    SysExFrameView (const juce::MemoryBlock& block) noexcept;    // NOLINT: implicit by design

    /** Byte at a position, 0 outside the frame. */
    juce::uint8 at (int position) const noexcept;

    /** True when the frame starts with F0, is at least 6 bytes long and carries this function. */
    bool hasFunction (int function) const noexcept;
};

/** XOR of the first length bytes, AND 0x7F. */
juce::uint8 computeSysExChecksum (const juce::uint8* bytes, int length) noexcept;

/** Builds header, model, function, payload, checksum and F7 into the message (time stamp 0)
    and returns the frame length (payload length + 8). A null payload means no payload. Payload
    bytes are copied unchanged. */
int buildSysExFrame (juce::MidiMessage& out, int function, const void* payload, int payloadLength,
                     juce::uint8 model);

/** Writes the checksum of bytes 0..length-1 at position length and F7 behind it, growing the block
    as needed; returns length + 2, or 0 for an empty block. */
int appendSysExChecksum (juce::MemoryBlock& block, int length);

/** Makes the block at least 6 bytes long and writes F0 00 01 74, model and function; returns 6. */
int writeSysExHeader (juce::MemoryBlock& block, int function, juce::uint8 model);

/** Byte 4 (model) or byte 5 (function) of a frame that has at least 6 bytes and begins
    F0 00 01 74; false otherwise. */
bool readSysExModel (SysExFrameView frame, juce::uint8& model) noexcept;
bool readSysExFunction (SysExFrameView frame, juce::uint8& function) noexcept;

/** Grows the block to at least position + count bytes and writes count septets of the value. */
void writeSeptetField (juce::MemoryBlock& block, int position, juce::uint32 value, int count);

/** Writes count septets of the value at the position of a buffer the caller has sized. */
void writeSeptets (juce::uint8* destination, juce::uint32 value, int count) noexcept;

/** The value of count septets from the position on; 0 when the field does not fit the frame.
    Shift amounts wrap at 32, so a value never has more than 32 bits. */
juce::uint32 readSeptetField (SysExFrameView frame, int position, int count) noexcept;
} // namespace kx
