#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <map>
#include <vector>

namespace kx::test
{
/** What an emulated third-generation processor (models 16-18) holds and how it answers its
    function-0x01 commands: cabinet slot names (command 75), bank-name lists (30, 31), preset
    names (42, 46), block states (1), parameter values, labels and texts (27, 26, 9), preset
    and scene selection (39, 38, 36), bypass and channel (18, 20, 22), block values and the
    data block. Every reply echoes the request's command with result 0; an unknown command is
    answered with result `unknownCommandCode`. Not thread-safe: the emulator locks around it. */
class Gen3EmulatorState
{
public:
    static constexpr int unknownCommandCode = 1;
    static constexpr int failedCommandCode = 2;

    struct Slot
    {
        juce::String name;
        juce::uint32 status = 0;    // the IR class bits the device reports
    };

    struct Block
    {
        int present = 1, channel = 0, bypassed = 0;
        juce::uint32 value = 0;
    };

    struct ParamWrite
    {
        int block = 0, parameter = 0;
        float value = 0.0f;
    };

    /** Slots not listed here are named "C<kind>-<slot from 1>" with status 0. */
    std::map<juce::uint32, Slot> slots;
    std::array<std::vector<juce::String>, 4> bankNames;
    std::vector<juce::String> presetNames;
    std::map<int, Block> blocks;
    std::map<std::pair<int, int>, float> paramValues;
    std::map<std::pair<int, int>, juce::String> paramLabels;
    int currentPreset = 0, currentScene = 0;
    bool presetModified = false;
    std::vector<juce::String> sceneNames { "Scene 1", "Scene 2", "Scene 3", "Scene 4",
                                           "Scene 5", "Scene 6", "Scene 7", "Scene 8" };
    /** Command-9 writes (live mode among them), in order. */
    std::vector<ParamWrite> writes;
    std::vector<int> savedPresets;
    /** The capture side: parameter descriptions (command 28, the payload bytes as given, keyed
        by block and parameter), value names (command 31 for any block but the list owner,
        raw bytes so that tests can send high bytes or too-long names) and the two graph
        parts (command 35 with field A 36, keyed by field B; any length). */
    std::map<std::pair<int, int>, std::vector<juce::uint8>> descriptions;
    std::map<std::pair<int, int>, std::vector<std::vector<juce::uint8>>> valueNames;
    std::map<int, std::vector<juce::uint8>> graphParts;

    /** One function-0x01 request as received. */
    struct Request
    {
        int command = 0, fieldA = 0, fieldB = 0;
        juce::uint32 value = 0;
    };
    /** Every function-0x01 request received, in order. */
    std::vector<Request> requests;

    /** Commands answered with result `failedCommandCode` instead. */
    std::vector<int> failCommands;

    Slot slotAt (juce::uint32 slotNumber) const;

    /** The reply to one function-0x01 request of the model. */
    juce::MidiMessage answer (const juce::MidiMessage& request, juce::uint8 model);
};
} // namespace kx::test
