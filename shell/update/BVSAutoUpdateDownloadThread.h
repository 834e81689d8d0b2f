#pragma once

#include "shell/update/UpdateTrust.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace kx
{
/** Downloads one update package on its own thread ("Download Thread"), one job per start.

    Fetches the whole package into memory (over UpdateFetcher, at most 256 MiB), publishes the
    progress (0..1; -1 while the size is unknown), checks the package's signature, removes the
    wrapper when the feed says it is wrapped, and writes it through a temporary file beside
    the target that replaces the target only once complete. Nothing is ever run.

    Result: downloadVerified, downloadCanceled (cancelled, or the package was refused: the
    user is told "An error was encountered while processing the installer."), downloadError
    (no target, transfer or write failed; nothing written, an existing file keeps its bytes).
*/
class BVSAutoUpdateDownloadThread : public juce::Thread
{
public:
    /** targetPath: made absolute; empty when the target was refused (the run then fails). */
    BVSAutoUpdateDownloadThread (const juce::URL& url, const juce::String& targetPath, std::atomic<double>& progress,
                                 bool wrapped, const juce::String& keyText, const UpdateTrust& trust,
                                 const juce::String& signatureBase64);

    /** Cancels and waits until the thread has ended. */
    ~BVSAutoUpdateDownloadThread() override;

    void run() override;

    /** Asks the transfer to stop; never cleared once set. Any thread. */
    void cancel() noexcept { cancelled = true; }
    bool isCancelled() const noexcept { return cancelled; }

    /** Writes the downloaded bytes to the target; false when the target is a folder or any
        byte could not be written. */
    bool writeFile();

    int getResult() const noexcept { return result; }
    const juce::String& getTargetPath() const noexcept { return targetPath; }

    static constexpr const char* installerErrorText = "An error was encountered while processing the installer.";

private:
    int download();
    bool packageIsAcceptable();

    const juce::URL url;
    const juce::String targetPath;
    std::atomic<double>& progress;
    std::atomic<bool> cancelled { false };
    std::atomic<int> result { 0 };
    juce::MemoryBlock bytes;
    const bool wrapped;
    const juce::String keyText;
    const UpdateTrust trust;
    const juce::String signature;

    JUCE_DECLARE_NON_COPYABLE (BVSAutoUpdateDownloadThread)
};
} // namespace kx
