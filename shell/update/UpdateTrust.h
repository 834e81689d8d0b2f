#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Where the update component looks and whom it believes. The built-in values come from the
    build (KX_UPDATE_BASE_URL, KX_UPDATE_PUBLIC_KEY); both are empty unless a release build
    sets them, and then no update server is asked and every package is refused. */
struct UpdateTrust
{
    juce::String caFile;       // certificates to trust instead of the system's; empty: the system's
    juce::String publicKeyHex; // Ed25519 key that signs packages, 64 hexadecimal digits

    static UpdateTrust builtIn();
};

/** The update server's base address built into the program (empty by default). */
juce::String builtInUpdateBaseUrl();

/** The settings key that overrides the built-in base address. */
extern const char* const autoUpdateBaseUrlKey; // "AUTO_UPDATE_BASE_URL"
} // namespace kx
