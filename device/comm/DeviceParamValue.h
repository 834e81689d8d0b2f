#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** A device parameter's ids, texts and values as passed between panels and message layers.
    Copied by value. */
struct DeviceParamValue
{
    juce::int32 blockId = -1;       // -1: none
    juce::int32 paramId = -1;       // -1: none
    juce::int32 command = 0;        // command number of the request
    char text[32] {};               // zero-terminated text of a text reply
    juce::String label;             // text or label as a string
    float requestValue = 0.0f;      // value sent; text and label replies put their 32-bit value here
    juce::uint32 replyValue = 0;    // raw 32-bit value of a value reply

    void clear() { *this = DeviceParamValue(); }

    /** A request to send: the block, parameter, command number and value. */
    static DeviceParamValue request (int block, int parameter, int commandNumber, float value)
    {
        DeviceParamValue v;
        v.blockId = block;
        v.paramId = parameter;
        v.command = commandNumber;
        v.requestValue = value;
        return v;
    }

    /** The same query: equal block, parameter and command. */
    bool isSameQueryAs (const DeviceParamValue& other) const noexcept
    {
        return blockId == other.blockId && paramId == other.paramId && command == other.command;
    }
};

/** The state of one device block. */
struct DeviceBlockState
{
    juce::int32 blockId = 0;
    juce::int32 present = 0;        // not 0: the block is in the current preset
    juce::int32 channel = 0;        // 0-3 = A-D
    juce::int32 bypassed = 0;       // not 0: bypassed
};

/** The current preset and its scene names. */
struct DevicePresetInfo
{
    juce::int32 presetNumber = 0;
    juce::int32 modified = 0;       // not 0: unsaved changes
    juce::int32 sceneIndex = 0;     // 0-7
    juce::uint32 fourth = 0;        // passed through uninterpreted
    juce::String presetName;
    juce::String sceneNames[8];
};

} // namespace kx
