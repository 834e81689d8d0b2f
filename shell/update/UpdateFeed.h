#pragma once

#include "shell/update/UpdateInfo.h"

namespace kx
{
/** One parsed update feed: its record and the addresses of the notes it names. */
struct UpdateFeed
{
    UpdateInfo info;
    bool hasReleaseNotes = false; // the feed has a RELEASENOTES element
    juce::String releaseNotesUrl;
    juce::String eolNotesUrl;
};

/** The texts that stand in for notes that are missing, unreadable or HTML. */
extern const char* const noReleaseNotesText; // "No release notes available."
extern const char* const noEolNotesText;     // "No notes available."

/** Parses the bytes of a feed document (any root name). The URL attribute is the one named
    by feedKey when it is not empty, else "linux"; the extension is "linuxExtension". False
    when the bytes are no XML document; missing elements keep their defaults. */
bool parseUpdateFeed (const void* data, size_t size, const juce::String& feedKey, UpdateFeed& out);

/** The notes text for fetched bytes: the fallback for undecodable text or text holding
    "<html". */
juce::String notesFromDocument (const juce::MemoryBlock& bytes, const char* fallback);

/** True when a is a higher version than b (numbers compared, not texts). */
bool isNewerVersion (const UpdateVersion& a, const UpdateVersion& b) noexcept;

/** The decision of the background check: updateNone, updateAccepted, updateManual or
    updateNeedsFirmware. */
int compareUpdateVersion (const UpdateVersion& program, const UpdateVersion& deviceFirmware, const UpdateInfo& info);

/** "IMPORTANT!..." and "Version 1.03.01 is available. You have version 1.02.00 installed." */
juce::String updateAvailableText (const UpdateInfo& info, const UpdateVersion& program);

/** "1.2.0 is the final version of Kestrix. No future updates are planned." */
juce::String finalVersionText (const UpdateInfo& info);
} // namespace kx
