// Feeds arbitrary bytes to the update-feed reader, then through everything the update check
// does with a parsed feed: the decision, the window texts, the notes and the download name.
#include "shell/update/UpdateFeed.h"
#include "shell/update/UpdatePackage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::File folder ("/tmp/kx-fuzz-downloads");

    for (const char* key : { "", "mine" })
    {
        kx::UpdateFeed feed;
        if (! kx::parseUpdateFeed (data, size, key, feed))
        {
            if (feed.info.url.isNotEmpty() || feed.hasReleaseNotes || feed.info.major != 0)
                std::abort(); // a refused document leaves nothing behind
            continue;
        }

        kx::compareUpdateVersion ({ 1, 2, 0 }, { 0, 0, 0 }, feed.info);
        if (kx::updateAvailableText (feed.info, { 1, 2, 0 }).isEmpty() || kx::finalVersionText (feed.info).isEmpty())
            std::abort();

        const auto target = kx::makeDownloadTarget (folder, feed.info.url, feed.info.extension);
        if (target != juce::File() && target.getParentDirectory() != folder)
            std::abort(); // the feed must never choose a file outside the chosen folder
    }

    const auto notes = kx::notesFromDocument (juce::MemoryBlock (data, size), kx::noReleaseNotesText);
    if (notes.contains ("<html"))
        std::abort();
    return 0;
}
