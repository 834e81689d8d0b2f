#pragma once

#include "dynamic_cabinets/FluxaCaptureTypes.h"

namespace FluxaCapture
{
/** A captured microphone as listed to the user: its unique name within the speaker and the
    key of its session. */
struct MicEntry
{
    juce::String name;
    Uuid16 voxsetId {}, micId {};

    MicKey key() const { return { voxsetId, micId }; }
};

struct SpeakerEntry
{
    juce::String name;
    juce::OwnedArray<MicEntry> mics;    // natural order of name
};

/** One pack file read by a scan. Its sessions unpack it from here, so that packs which
    share a Voxset name each still load their own microphones. */
struct VoxsetPackFile
{
    juce::File file;
    juce::MemoryBlock content;          // the unpacked zip archive; empty until a session loads
    juce::String message;               // why the file did not read cleanly; empty if it did
};

/** One Voxset by name. Packs whose directories carry the same name share one entry, which
    keeps the first pack's file and message. */
struct VoxsetEntry
{
    juce::String name;
    juce::File file;
    juce::String message;
    juce::OwnedArray<SpeakerEntry> speakers;   // natural order of name
};
} // namespace FluxaCapture
