// Fuzz target for the SysEx stream splitter and every frame decoder behind it: the first byte
// picks the model the stream is loaded for, the rest is the stream.
#include "device/sysex/SysExFrame.h"
#include "device/sysex/SysExStream.h"

#include <cstdint>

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
        frame.reset();
    }
    if (frames > stream.getNumFrames())
        __builtin_trap();
    return 0;
}
