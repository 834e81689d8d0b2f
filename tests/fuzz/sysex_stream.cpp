// Fuzz target for the SysEx stream splitter and every frame decoder behind it: the first byte
// picks the model the stream is loaded for, the rest is the stream.
#include "device/sysex/IrDumpCodec.h"
#include "device/sysex/SysExFrame.h"
#include "device/sysex/SysExStream.h"

#include <cstdint>

namespace
{
// Every decoder must stay inside the frame and never hand out more words than the frame holds.
void decodeEverything (const juce::MemoryBlock& frame)
{
    const int maxWords = (int) frame.getSize() / 5;
    juce::uint32 a = 0, b = 0, c = 0;
    int count = 0;
    std::vector<juce::uint32> words;

    kx::parseIrDump5AHeader (frame, a, b, c);
    kx::parseIrDump5AEnd (frame, a);
    kx::parseIrDump7AHeader (frame, a, b);
    kx::parseIrDump7AEnd (frame, a);
    kx::parseIrDump67Header (frame, a, b);
    kx::parseIrDump67End (frame, a);

    for (auto* parse : { &kx::parseIrDump5AData, &kx::parseIrDump7AData, &kx::parseIrDump67Data })
    {
        words.clear();
        if (parse (frame, count, words) && (int) words.size() > juce::jmin (count, maxWords))
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    kx::SysExStream stream;
    if (! stream.loadSysExStream (data + 1, size - 1, data[0]))
        return 0;

    juce::MemoryBlock frame;
    int frames = 0;
    while (stream.splitSysExStream (frame))
    {
        ++frames;
        const auto* bytes = static_cast<const juce::uint8*> (frame.getData());
        if (frame.getSize() == 0 || bytes[0] != 0xF0 || stream.getReadPosition() > (int) stream.getSize())
            __builtin_trap();

        juce::uint8 model = 0, function = 0;
        kx::readSysExModel (frame, model);
        kx::readSysExFunction (frame, function);
        (void) kx::readSeptetField (frame, 6, 5);
        decodeEverything (frame);
        frame.reset();
    }
    if (frames > stream.getNumFrames())
        __builtin_trap();
    return 0;
}
