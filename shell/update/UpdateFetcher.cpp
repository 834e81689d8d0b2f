/*
 * Fetches one HTTPS resource with libcurl into a memory block. It enforces a byte cap and lets a
 * progress callback cancel the fetch. fetch sets up an easy handle and drives it through a multi
 * handle in a loop that polls every 100 ms. A Transfer record on fetch's stack is shared by
 * writeBody, reportProgress and that loop, which lets the cap and cancel flags decide the final
 * Status. Any result other than ok leaves the output block empty.
 */
#include "shell/update/UpdateFetcher.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace kx
{
namespace
{
// libcurl's global initialisation has to happen before other curl calls. call_once runs it exactly
// once even when the first fetches start on several threads at the same time.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once (once, [] { curl_global_init (CURL_GLOBAL_DEFAULT); });
}

// Per-fetch state reached through the user pointers of both curl callbacks and read directly by
// the fetch loop.
struct Transfer
{
    juce::MemoryBlock& out;
    juce::int64 cap;
    const UpdateFetcher::Progress& progress;
    bool overCap = false;
    bool cancelled = false;
    // Stays at -1 until the server reports a positive total, and is then passed on as the loop's
    // total.
    juce::int64 announced = -1;
};

size_t writeBody (char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*> (user);
    const auto bytes = size * count;
    // Example: with a 1,048,576-byte cap and 1,048,000 bytes held, a 1,000-byte chunk makes
    // 1,049,000, which is over the cap and refused. Returning fewer bytes than were offered makes
    // curl stop, and overCap then maps the result to tooLarge.
    if ((juce::int64) (transfer.out.getSize() + bytes) > transfer.cap)
    {
        transfer.overCap = true;
        return 0; // ends the transfer with a write error
    }
    transfer.out.append (data, bytes);
    return bytes;
}

int reportProgress (void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*> (user);
    // Kept so the loop's own progress calls can report the last known total between curl
    // callbacks.
    if (total > 0)
        transfer.announced = (juce::int64) total;
    // An unknown total reaches the callback as -1, as the Progress contract says.
    if (transfer.progress && ! transfer.progress ((juce::int64) received, total > 0 ? (juce::int64) total : -1))
    {
        transfer.cancelled = true;
        return 1; // aborts the transfer
    }
    return 0;
}

struct EasyDeleter
{
    void operator() (CURL* handle) const { curl_easy_cleanup (handle); }
};

struct MultiDeleter
{
    void operator() (CURLM* handle) const { curl_multi_cleanup (handle); }
};
} // namespace

UpdateFetcher::UpdateFetcher (juce::String certificates) : caFile (std::move (certificates)) {}

bool UpdateFetcher::isHttpsAddress (const juce::String& url)
{
    return url.startsWithIgnoreCase ("https://");
}

UpdateFetcher::Status UpdateFetcher::fetch (const juce::String& url, juce::int64 cap, juce::MemoryBlock& out,
                                            const Progress& progress) const
{
    // Cleared first so that a refused or failed fetch also leaves the block empty.
    out.reset();
    if (! isHttpsAddress (url))
        return Status::refused;

    initialiseCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> easy (curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi (curl_multi_init());
    if (easy == nullptr || multi == nullptr)
        return Status::failed;

    Transfer transfer { out, cap, progress };
    auto* handle = easy.get();
    curl_easy_setopt (handle, CURLOPT_URL, url.toRawUTF8());
    // Limits both the first request and every redirect target to https, so a redirect to http ends
    // as failed.
    curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt (handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt (handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // A value of 2 makes curl check the certificate's name against the host, in addition to the
    // peer check above.
    curl_easy_setopt (handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caFile.isNotEmpty())
        curl_easy_setopt (handle, CURLOPT_CAINFO, caFile.toRawUTF8());
    curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_TIME, 30L);
    // Refuses a server-announced length over the cap before any body arrives, as
    // CURLE_FILESIZE_EXCEEDED. writeBody covers bodies whose length is not announced.
    curl_easy_setopt (handle, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) cap);
    // Turns HTTP status codes of 400 and above into transfer errors instead of bodies, so error
    // pages never reach the caller.
    curl_easy_setopt (handle, CURLOPT_FAILONERROR, 1L);
    // Stops curl from using signals for its timeouts, as libcurl requires when transfers run on
    // threads other than the main one.
    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, &transfer);
    // The transfer-info callback is off by default; 0 switches it on.
    curl_easy_setopt (handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt (handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt (handle, CURLOPT_XFERINFODATA, &transfer);

    // The multi interface lets the loop look at the cancel request every 100 ms even while
    // no byte arrives, where a plain transfer would call back only about once a second.
    curl_multi_add_handle (multi.get(), handle);
    CURLcode code = CURLE_OK;
    for (bool done = false; ! done;)
    {
        int running = 0;
        // A multi-level failure is recorded as a receive error and therefore ends as
        // Status::failed.
        if (curl_multi_perform (multi.get(), &running) != CURLM_OK)
        {
            code = CURLE_RECV_ERROR;
            break;
        }

        int queued = 0;
        // Drains every queued message. Only a DONE message carries the transfer's result code.
        while (auto* message = curl_multi_info_read (multi.get(), &queued))
            if (message->msg == CURLMSG_DONE)
            {
                code = message->data.result;
                done = true;
            }

        // The callback is also called here, so it can cancel while no byte moves. It receives the
        // current body size and the last announced total.
        if (! done && progress && ! progress ((juce::int64) out.getSize(), transfer.announced))
        {
            transfer.cancelled = true;
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (! done)
            curl_multi_poll (multi.get(), nullptr, 0, 100, nullptr);
    }
    // Detaches the easy handle before the unique_ptrs clean up both handles.
    curl_multi_remove_handle (multi.get(), handle);

    Status status = Status::failed;
    // Cancellation takes precedence over any curl code. The cap is checked next because a
    // writeBody refusal arrives as a plain write error.
    if (transfer.cancelled)
        status = Status::cancelled;
    else if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED)
        status = Status::tooLarge;
    else if (code == CURLE_PARTIAL_FILE)
        status = Status::cutShort;
    else if (code == CURLE_OK)
        status = Status::ok;

    // Partial or refused bodies are never handed back.
    if (status != Status::ok)
        out.reset();
    return status;
}
} // namespace kx
