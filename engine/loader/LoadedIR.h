#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kx
{
/** The result of loading one IR file: its samples as doubles at 48000 Hz, its name, the flags
    the session needs and, for a file that did not load, a status code the caller turns into a
    message (IRFileLoader::getStatusMessage). */
struct LoadedIR
{
    enum Kind
    {
        kindNone = 0, // not loaded yet
        kindSysEx = 1,
        kindIr = 2,
        kindWav = 3,
        kindOther = 4,
    };

    enum Status
    {
        statusNone = 0,
        statusNotFound = 1,
        statusUnsupportedType = 2,
        statusMaxgrainSysEx = 4,
        statusInvalidData = 5,
        statusUnsupportedChannels = 6,
        statusUnreadable = 7,
    };

    enum Channel
    {
        channelFirst = 1,  // also every mono source
        channelSecond = 2,
        channelToChoose = 3, // a stereo file whose channel the caller still has to pick
    };

    juce::String path;          // as given
    juce::String name;          // IR name; for a file that did not load, its file name
    int kind = kindNone;
    bool loaded = false;
    int status = statusNone;
    bool minimumPhase = false;  // the ".ir" file's minimum-phase flag
    bool stereo = false;        // a two-channel WAV
    int channel = channelFirst;
    int sampleCount = 0;        // valid samples as the source reports them
    uint32_t sourceLength = 0;  // WAV length in sample frames (low 32 bits); 0 for other kinds
    int channelCount = 1;
    juce::MemoryBlock samples;  // doubles, first (or only) channel
    juce::MemoryBlock samples2; // doubles, second channel of a stereo WAV
    juce::MemoryBlock rawDump;  // the bytes of a ".syx" file refused as a Maxgrain dump
};
} // namespace kx
