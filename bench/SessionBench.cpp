// Opening a session whose notes hold 2 MB of text in short lines, saved by our own writer (each
// line break becomes a character reference): the session reader against a plain read of the
// same file's bytes, the least any reader of it must do.
#include "engine/session/SessionModel.h"

#include <benchmark/benchmark.h>

namespace
{
/** The session file, written once per run into a temporary folder. */
struct LongNotesSession
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kx-session-bench-", "", false);
    juce::File file = folder.getChildFile ("long-notes.kxs");
    juce::String notes;

    LongNotesSession()
    {
        folder.createDirectory();
        juce::MemoryOutputStream text;
        for (int line = 0; text.getDataSize() < 2 * 1024 * 1024; ++line)
            text << "Take " << line << ": \"SM57\" & ribbon, 2 cm off the cap\n";
        notes = text.toString();

        kx::SessionModel session;
        session.setName ("Long notes");
        session.setDescription (notes);
        session.saveToFile (file.getFullPathName());
    }

    ~LongNotesSession() { folder.deleteRecursively(); }
};

LongNotesSession& longNotes()
{
    static LongNotesSession session;
    return session;
}

void BM_Session_LongNotesOpen (benchmark::State& state)
{
    const auto& fixture = longNotes();
    kx::SessionModel session;
    for (auto _ : state)
    {
        if (! session.loadFromFile (fixture.file.getFullPathName()))
            state.SkipWithError ("the session did not load");
        benchmark::DoNotOptimize (session.getDescription().length());
    }
    if (session.getDescription() != fixture.notes)
        state.SkipWithError ("the notes did not come back as written");
    state.SetBytesProcessed ((int64_t) state.iterations() * fixture.file.getSize());
}
BENCHMARK (BM_Session_LongNotesOpen)->Unit (benchmark::kMillisecond);

void BM_Session_LongNotesReadBytes_Reference (benchmark::State& state)
{
    const auto& fixture = longNotes();
    for (auto _ : state)
    {
        juce::MemoryBlock bytes;
        fixture.file.loadFileAsData (bytes);
        benchmark::DoNotOptimize (bytes.getData());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * fixture.file.getSize());
}
BENCHMARK (BM_Session_LongNotesReadBytes_Reference)->Unit (benchmark::kMillisecond);
} // namespace
