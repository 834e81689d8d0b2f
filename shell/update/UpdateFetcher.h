#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace kx
{
/** Fetches one document or package over HTTPS, for the update check and download.

    Only https addresses are fetched, redirects included (at most 5), with the server's
    certificate verified; a connection must be made within 10 s, and a transfer that moves
    less than a byte a second for 30 s is dropped. A body larger than the cap is refused at
    once when the server announces its length, else as soon as it grows past the cap.
    The framework's own URL streams follow http redirects and cannot stop a blocked read,
    hence this class over libcurl. Safe on any thread; each fetch is independent.
*/
class UpdateFetcher
{
public:
    enum class Status
    {
        ok,
        refused,   // not an https address
        failed,    // no connection, certificate, HTTP error or a redirect to another scheme
        tooLarge,  // over the cap
        cutShort,  // the body ended before its announced length
        cancelled  // the progress callback asked to stop
    };

    static constexpr juce::int64 documentCap = 1 << 20;        // feeds and notes
    static constexpr juce::int64 packageCap = 256ll << 20;     // installer packages

    /** Called often during a transfer (also while no byte moves) with the bytes received so
        far and the announced total (-1 when unknown); returning false cancels. */
    using Progress = std::function<bool (juce::int64 received, juce::int64 total)>;

    /** caFile: certificates to trust instead of the system's (tests); empty for the system's. */
    explicit UpdateFetcher (juce::String caFile = {});

    Status fetch (const juce::String& url, juce::int64 cap, juce::MemoryBlock& out, const Progress& progress = {}) const;

    static bool isHttpsAddress (const juce::String& url);

private:
    juce::String caFile;
};
} // namespace kx
