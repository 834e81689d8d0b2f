/*
 * Runs IRMixThread on its own thread for two seconds. Meanwhile one thread keeps editing the
 * shared SessionModel and changing the audition state, and another polls the thread's output,
 * traces and exports. The editor cycles through eleven kinds of edit over five slots and notifies
 * the thread after each. The poller checks each taken output for non-finite samples and checks
 * that the generation never falls. Both workers are joined before stopThread, so no call reaches
 * the mix thread while it shuts down.
 */
#include "engine/mix/IRMixThread.h"

#include "engine/loader/LoadedIR.h"
#include "engine/session/SessionModel.h"

#include "tests/engine/mix/MixTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace kx;
using namespace kx::mixtest;

// The running thread while one thread edits the session the way panels do and another polls
// like the editor's timer. Meant for ThreadSanitizer; it also checks that everything the
// poller takes is finite and that the generation only grows.
TEST (IRMixThreads, RunsWhileTheSessionIsEditedAndTheOutputTaken)
{
    SessionModel session;
    session.reset (true);
    IRMixThread mixThread (session);
    // Live and not bypassed from the start, so passes can publish output IRs for the poller.
    mixThread.setAuditionState ({ true, false });
    mixThread.startThread();

    std::atomic<bool> stop { false };
    std::thread editor ([&]
    {
        const auto samples = toBlock (decayingNoise (1, 3000));
        LoadedIR reference;
        reference.path = "/irs/reference.wav";
        reference.loaded = true;
        reference.sampleCount = 4000;
        reference.samples = toBlock (decayingNoise (2, 4000));
        // Runs until the main thread sets stop; i % 11 picks the edit and i % 5 the slot.
        for (int i = 0; ! stop; ++i)
        {
            const int slot = i % 5;
            switch (i % 11)
            {
                case 0: session.setSlotSamples (slot, samples); break;
                // Levels run from -70 to +9 dB and delays from -10 to +10 ms.
                case 1: session.setSlotLevel (slot, -70.0 + (i % 80)); break;
                case 2: session.setSlotDelay (slot, (i % 21) - 10.0); break;
                case 3: session.setSlotMuted (slot, i % 3 == 0); break;
                case 4: session.setSlotSoloed (slot, i % 4 == 0); break;
                // slot - 1 runs from -1 to 3, so the global EQ at -1 is edited too.
                case 5: session.setLowCut (slot - 1, 20.0 + (i % 300)); break;
                case 6: session.setGlobalProcessingMode (1 + i % 3); break;
                case 7: session.setSlotDephase (slot, i % 4); break;
                case 8: session.setTimeGraphZoom ((uint8_t) (i % 3)); break;
                // Even i always load the reference into slot 4; odd ones load it into the cycling
                // slot.
                case 9: session.setSlotIR (i % 2 == 0 ? 4 : slot, &reference, true); break;
                default: session.setSlotSamples (slot, {}); break;
            }
            // Live except on every thirteenth step and bypassed on every seventh, so publishing
            // keeps switching on and off.
            mixThread.setAuditionState ({ i % 13 != 0, i % 7 == 0 });
            mixThread.notify();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    std::atomic<int> outputsTaken { 0 };
    std::thread poller ([&]
    {
        juce::MemoryBlock output, mix, samples, record;
        std::array<Trace, 5> traces {};
        int lastGeneration = 0;
        while (! stop)
        {
            bool busy = false;
            // The result is unused; the call is there to race with the running pass.
            mixThread.isMixValid (busy);
            if (mixThread.takeOutputIR (output))
            {
                const auto ir = fromBlock (output);
                EXPECT_TRUE (std::all_of (ir.begin(), ir.end(), [] (double x) { return std::isfinite (x); }));
                ++outputsTaken;
            }
            const int generation = mixThread.getGeneration();
            EXPECT_GE (generation, lastGeneration);
            // Traces are fetched only when a new generation appears, as the editor's timer would.
            if (generation != lastGeneration)
            {
                mixThread.getTimeTraces (traces[0].data(), traces[1].data(), traces[2].data(), traces[3].data(), traces[4].data());
                mixThread.getFreqTraces (traces[0].data(), traces[1].data(), traces[2].data(), traces[3].data(), traces[4].data());
                lastGeneration = generation;
            }
            // Tying the first argument to the generation's parity exercises both export forms.
            mixThread.exportMix (generation % 2 == 0, "mix", mix, samples, record);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (2000));
    stop = true;
    editor.join();
    poller.join();
    // Allows five seconds for the running pass to finish.
    EXPECT_TRUE (mixThread.stopThread (5000));
    // At least one pass must have published while the audition state allowed it.
    EXPECT_GT (outputsTaken.load(), 0);
    EXPECT_GT (mixThread.getGeneration(), 0);
}
