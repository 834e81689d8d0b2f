/*
 * Downloads one package on its own thread: run stores download()'s outcome in the atomic result,
 * and download fetches, checks the signature, unwraps and writes, in that order. Progress goes to
 * an atomic the caller owns, and cancel() may come from any thread; the fetch callback and the
 * checks between steps poll it.
 */
#include "shell/update/BVSAutoUpdateDownloadThread.h"

#include "engine/PromptService.h"
#include "shell/update/UpdateFetcher.h"
#include "shell/update/UpdateInfo.h"
#include "shell/update/UpdatePackage.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace kx
{
namespace
{
// Resolved once, at construction, against the current working directory, so a later change of
// directory does not move the target; an empty path stays empty and makes download() end with
// downloadError.
juce::String absolutePath (const juce::String& path)
{
    if (path.isEmpty())
        return {};
    return juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();
}

/** Tells the user, on the message thread, that the package was refused. */
void showInstallerError()
{
    juce::MessageManager::callAsync ([] {
        PromptService::get().showAlert (PromptService::Icon::warning, {},
                                        BVSAutoUpdateDownloadThread::installerErrorText);
    });
}
} // namespace

BVSAutoUpdateDownloadThread::BVSAutoUpdateDownloadThread (const juce::URL& address, const juce::String& target,
                                                          std::atomic<double>& progressValue, bool isWrapped,
                                                          const juce::String& key, const UpdateTrust& serverTrust,
                                                          const juce::String& signatureBase64)
    : juce::Thread ("Download Thread"),
      url (address),
      targetPath (absolutePath (target)),
      progress (progressValue),
      wrapped (isWrapped),
      keyText (key),
      trust (serverTrust),
      signature (signatureBase64)
{
}

BVSAutoUpdateDownloadThread::~BVSAutoUpdateDownloadThread()
{
    // Cancelling first makes the fetch callback return false, so a running transfer stops instead
    // of being waited out; the wait has no timeout.
    cancel();
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void BVSAutoUpdateDownloadThread::run()
{
    result = download();
}

int BVSAutoUpdateDownloadThread::download()
{
    if (targetPath.isEmpty())
        return downloadError;

    const UpdateFetcher fetcher (trust.caFile);
    const auto status = fetcher.fetch (url.toString (true), UpdateFetcher::packageCap, bytes,
                                       [this] (juce::int64 received, juce::int64 total) {
                                           // Unknown size: the bar's busy animation until the end.
                                           progress = total > 0 ? (double) received / (double) total : -1.0;
                                           // Returning false stops the fetch; for example, 512 of
                                           // 2048 bytes received publishes 0.25 before this check.
                                           return ! cancelled && ! threadShouldExit();
                                       });
    // A cancel wins over whatever status the fetcher reported.
    if (cancelled || status == UpdateFetcher::Status::cancelled)
        return downloadCanceled;
    if (status != UpdateFetcher::Status::ok)
        return downloadError;
    // Fills the bar, also when the size was unknown and progress stood at -1.
    progress = 1.0;

    if (! packageIsAcceptable())
    {
        showInstallerError();
        // A refused package counts as cancelled, not as an error, and nothing is written.
        return downloadCanceled;
    }
    // Checked again after verification and unwrapping, so a cancel during them leaves the target
    // untouched.
    if (cancelled)
        return downloadCanceled;
    return writeFile() ? downloadVerified : downloadError;
}

bool BVSAutoUpdateDownloadThread::packageIsAcceptable()
{
    // The signature covers the package as served, so it is checked before anything else
    // looks inside it.
    if (! verifyPackageSignature (trust.publicKeyHex, signature, bytes.getData(), bytes.getSize()))
        return false;
    // Unwrapping happens only for wrapped packages, and only after the signature over the served
    // bytes has passed.
    return ! wrapped || unwrapUpdatePackage (keyText, bytes);
}

bool BVSAutoUpdateDownloadThread::writeFile()
{
    const juce::File target (targetPath);
    if (targetPath.isEmpty() || target.isDirectory())
        return false;

    // Written beside the target and renamed over it once complete, so a failed write leaves
    // an existing file as it was.
    const auto temporary = target.getSiblingFile ("." + target.getFileName() + ".part").getNonexistentSibling (false);
    bool written = false;
    {
        // The stream lives in its own scope, so the file is closed before the rename.
        juce::FileOutputStream stream (temporary, 16384);
        if (stream.openedOk())
        {
            written = stream.write (bytes.getData(), bytes.getSize());
            stream.flush();
            // Flushing first lets the status also catch errors held back by the 16384-byte buffer.
            written = written && stream.getStatus().wasOk();
        }
    }
    if (written && std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;

    // On any failure the temporary file is removed; the target itself is never opened for writing.
    temporary.deleteFile();
    return false;
}
} // namespace kx
