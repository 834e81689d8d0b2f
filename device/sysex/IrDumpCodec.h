#pragma once

#include "device/sysex/SysExFrame.h"

#include <span>
#include <vector>

namespace kx
{
/** Frame codecs of the three IR dump forms. A dump is a header frame, data frames that carry
    32-bit words (five septets each, least significant first) and an end frame with the XOR of all
    words:

        0x5A header, 0x5B data, 0x5C end    (built and read)
        0x7A header, 0x7B data, 0x7C end    (built and read; layouts depend on the model byte)
        0x67 header, 0x68 data, 0x69 end    (read only)

    Builders take the model byte of the dump they build and put it in every frame; they never read
    a process-wide model, so dumps for different devices may be built on several threads at once.
    Parsers choose layouts by the model byte of the frame they read. A parser accepts an F0 frame of
    at least 6 bytes with its function byte and leaves its outputs untouched otherwise.

    Data parsers report the word count the frame claims but return only the words that lie wholly
    inside the frame's payload, so a short frame cannot make them produce (or allocate) more than
    it carries. A 0x68 or 0x7B frame claiming more words than its layout holds is refused.
*/
namespace irdump
{
    constexpr int maxWordsPerFrameOld = 32;     // 0x68 / 0x7B data frames below model 16
    constexpr int maxWordsPerFrame = 256;       // from model 16; also what the 0x5B builder is fed
    constexpr int maxCount14 = 16383;

    int wordsPerDataFrame (int model) noexcept;
} // namespace irdump

/** XOR of all words: the check word of a dump (0 for no words). */
juce::uint32 xorOfWords (std::span<const juce::uint32> words) noexcept;

// 0x5A form ------------------------------------------------------------------------------------
/** Header: number (7-bit), a 14-bit field (the slot) and the size in words (21-bit). */
bool buildIrDump5AHeader (juce::MidiMessage& out, juce::uint32 number, juce::uint32 field, juce::uint32 size, juce::uint8 model);
bool parseIrDump5AHeader (SysExFrameView frame, juce::uint32& number, juce::uint32& field, juce::uint32& size);

/** Data: word count (14-bit), then the words. False for more than 16383 words. */
bool buildIrDump5AData (juce::MidiMessage& out, std::span<const juce::uint32> words, juce::uint8 model);
bool parseIrDump5AData (SysExFrameView frame, int& count, std::vector<juce::uint32>& words);

bool buildIrDump5AEnd (juce::MidiMessage& out, juce::uint32 checksum, juce::uint8 model);
bool parseIrDump5AEnd (SysExFrameView frame, juce::uint32& checksum);

// 0x7A form ------------------------------------------------------------------------------------
/** Header laid out by the model: 6 to 8: bank (bits 7-13 of the number), slot (bits 0-6), size;
    other models below 16: number (7-bit), size; 16 and above: number (14-bit), size. */
bool buildIrDump7AHeader (juce::MidiMessage& out, juce::uint32 number, juce::uint32 size, juce::uint8 model);
/** For models 6 to 8 the number is bank x 128 + slot. */
bool parseIrDump7AHeader (SysExFrameView frame, juce::uint32& number, juce::uint32& size);

/** Data: a fixed-size payload (162 bytes below model 16, 1282 from 16): count, the words, zeros.
    False when the words do not fit (more than 32, respectively 256). */
bool buildIrDump7AData (juce::MidiMessage& out, std::span<const juce::uint32> words, juce::uint8 model);
bool parseIrDump7AData (SysExFrameView frame, int& count, std::vector<juce::uint32>& words);

bool buildIrDump7AEnd (juce::MidiMessage& out, juce::uint32 checksum, juce::uint8 model);
bool parseIrDump7AEnd (SysExFrameView frame, juce::uint32& checksum);

// 0x67 form (read only) ------------------------------------------------------------------------
/** Below model 16: first = 7-bit field, size = 14-bit field. From 16 (frames of at least 8 bytes):
    size = byte 6 x 2^14 + byte 8 x 2^7 + byte 7, first is left as it was. */
bool parseIrDump67Header (SysExFrameView frame, juce::uint32& first, juce::uint32& size);
bool parseIrDump67Data (SysExFrameView frame, int& count, std::vector<juce::uint32>& words);
bool parseIrDump67End (SysExFrameView frame, juce::uint32& checksum);
} // namespace kx
