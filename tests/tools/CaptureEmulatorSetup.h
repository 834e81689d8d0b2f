#pragma once

// The capture parameters and graphs of an emulated Zentor III, as the capture panel's tests
// need them: named values for the four drop-downs, a delay with a label, and two graph parts.

#include "tests/device/emulator/Gen3EmulatorState.h"
#include "tools/IrCaptureDialog.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace kx::test
{
/** 128 floats as a graph part's little-endian bytes. */
inline std::vector<juce::uint8> captureGraphBytes (const std::function<float (int)>& value)
{
    std::vector<juce::uint8> bytes;
    for (int i = 0; i < 128; ++i)
    {
        const auto w = std::bit_cast<juce::uint32> (value (i));
        for (int b = 0; b < 4; ++b)
            bytes.push_back ((juce::uint8) (w >> (8 * b)));
    }
    return bytes;
}

/** A 36-byte parameter description: the value type, the range 0 to maximum, value names. */
inline std::vector<juce::uint8> captureDescription (int valueType, float maximum)
{
    std::vector<juce::uint8> bytes;
    for (juce::uint32 w : { 0u, (juce::uint32) valueType << 4, std::bit_cast<juce::uint32> (0.0f),
                            std::bit_cast<juce::uint32> (maximum), 0u, std::bit_cast<juce::uint32> (1.0f), 0u, 1u, 0u })
        for (int b = 0; b < 4; ++b)
            bytes.push_back ((juce::uint8) (w >> (8 * b)));
    return bytes;
}

/** Names, values and graphs of the capture parameters; irType 2 is the long IR. */
inline void setUpCaptureParameters (Gen3EmulatorState& s, float irType)
{
    const auto names = [&s] (int parameter, std::initializer_list<const char*> texts) {
        s.descriptions[{ 1, parameter }] = captureDescription (1, (float) texts.size() - 1);
        for (auto* t : texts)
            s.valueNames[{ 1, parameter }].push_back (std::vector<juce::uint8> (t, t + std::strlen (t)));
    };
    names (IrCaptureDialog::methodParameter, { "Mic Only", "Mic + Di" });
    names (IrCaptureDialog::typeParameter, { "Standard", "Maxgrain", "Widegrain" });
    names (IrCaptureDialog::processingParameter, { "None", "Auto-Trim", "Minimum-Phase" });
    names (IrCaptureDialog::deconvolutionParameter, { "Conventional", "Reverse Filter" });
    s.descriptions[{ 1, IrCaptureDialog::delayParameter }] = captureDescription (2, 1.0f);
    s.paramValues[{ 1, IrCaptureDialog::methodParameter }] = 1.0f;
    s.paramValues[{ 1, IrCaptureDialog::typeParameter }] = irType;
    s.paramValues[{ 1, IrCaptureDialog::processingParameter }] = 2.0f;
    s.paramValues[{ 1, IrCaptureDialog::delayParameter }] = 0.3f;
    s.paramLabels[{ 1, IrCaptureDialog::delayParameter }] = "4.5 ms";
    // A response that falls off at both ends, and a decaying ring.
    s.graphParts[0] = captureGraphBytes ([] (int i) { return 0.55f + 0.3f * std::sin ((float) i / 22.0f) - 0.002f * (float) i; });
    s.graphParts[1] = captureGraphBytes ([] (int i) {
        return i < 6 ? 0.0f : 0.9f * std::exp (-(float) (i - 6) / 14.0f) * std::cos ((float) (i - 6) * 0.9f);
    });
}
} // namespace kx::test
