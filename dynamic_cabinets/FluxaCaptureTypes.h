#pragma once

#include "dynamic_cabinets/AttributeValues.h"

namespace FluxaCapture
{
/** The identity of a captured microphone: the Voxset's id followed by the microphone's id.
    Equal only when all 32 bytes are. */
struct MicKey
{
    Uuid16 voxsetId {}, micId {};

    bool operator== (const MicKey& other) const { return voxsetId == other.voxsetId && micId == other.micId; }
    bool operator!= (const MicKey& other) const { return ! operator== (other); }
};

/** What an IR slot asks the manager to blend; copied by value. angle is in whole degrees,
    position and distance are normalised to 0..1; x, y and reserved only travel along. */
struct PositionRequest
{
    int slot = 0;
    int sessionIndex = 0;
    int angle = 0;
    double position = 0, x = 0, y = 0, distance = 0, reserved = 0;
};

/** A slot's last blended IR: 16384 doubles, or empty when the session cannot blend. */
struct PositionResult
{
    bool ready = false;
    juce::MemoryBlock ir;
    PositionRequest request;
};

/** A session's identity and names as the pack's directory gave them. */
struct MicSessionInfo
{
    Uuid16 micId {};
    juce::String voxsetName, speakerName, micName;
};
} // namespace FluxaCapture
