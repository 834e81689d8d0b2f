#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** A version number of the program or of a device's firmware. A firmware major of
    unknownFirmware means the device's firmware is not known. */
struct UpdateVersion
{
    static constexpr juce::uint32 unknownFirmware = 0xFFFFFFFFu;

    juce::uint32 major = 0, minor = 0, revision = 0;
};

/** The content of one update feed. */
struct UpdateInfo
{
    juce::uint32 major = 0, minor = 0, revision = 0;
    juce::uint32 firmwareMajor = 0, firmwareMinor = 0, firmwareRevision = 0;
    bool eol = false;
    bool encrypted = false;      // the package is wrapped (see unwrapUpdatePackage)
    bool compatibility = false;  // the version may be installed by download
    juce::String url;            // the package's address
    juce::String releaseNotes;
    juce::String eolNotes;
    juce::String extension;      // appended to the saved file's name
    juce::String signature;      // Base64 Ed25519 signature over the package as served

    UpdateVersion version() const noexcept { return { major, minor, revision }; }
    UpdateVersion firmware() const noexcept { return { firmwareMajor, firmwareMinor, firmwareRevision }; }
};

/** What the version decision and the information window answer. */
enum UpdateCheckResult : int
{
    updateNone = 0,          // nothing newer to install (the background check: nor any answer)
    updateAccepted = 1,      // newer, installable by download (accepted in the window)
    updateDeclined = 2,      // declined, or the final-version notice was shown
    updateManual = 3,        // newer, but it must be installed by hand
    updateNeedsFirmware = 4, // newer, but the connected device's firmware is too old
    updateNoAddress = 5,     // the window: this build names no update server, nothing was asked
    updateUnreachable = 6    // the window: the server could not be reached or sent no feed
};

/** What a download ended with. */
enum UpdateDownloadResult : int
{
    downloadNone = 0,
    downloadVerified = 1, // signature verified and the file written completely
    downloadCanceled = 2, // cancelled by the user, or the package was refused
    downloadError = 3     // transfer or write failed; nothing was written
};
} // namespace kx
