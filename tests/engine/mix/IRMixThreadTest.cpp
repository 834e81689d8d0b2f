/*
 * Tests IRMixThread by running its passes directly on the test thread. Each case edits the
 * SessionModel, calls runPass (or processSlot and then remix), and reads the result through
 * exportMix, takeOutputIR and the time and frequency traces. Together they cover parallel
 * weighting, solo and mute, delay, serial convolution, reference division and the audition gate on
 * publishing. They also cover how a non-finite mix is dropped and which traces a pass redraws.
 * runPass's return value and the generation counter show whether a pass did any work.
 */
#include "engine/mix/IRMixThread.h"

#include "engine/dsp/IRProcessor.h"
#include "engine/loader/LoadedIR.h"
#include "engine/session/SessionModel.h"

#include "tests/engine/mix/MixTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kx;
using namespace kx::mixtest;

namespace
{
/** A session and its mix thread, driven pass by pass on the test's own thread. */
class IRMixThreadTest : public ::testing::Test
{
protected:
    // session is declared before mixThread, so it exists when the thread binds to it; the reset
    // runs once both are built.
    IRMixThreadTest() { session.reset (true); }

    void setSamples (int slot, const std::vector<double>& samples)
    {
        session.setSlotSamples (slot, toBlock (samples));
    }

    // Exports with the first flag clear and returns the mixed IR as doubles; the export itself
    // must succeed.
    std::vector<double> currentMix()
    {
        juce::MemoryBlock mixOut, samples, record;
        EXPECT_TRUE (mixThread.exportMix (false, "mix", mixOut, samples, record));
        return fromBlock (mixOut);
    }

    std::vector<double> mixAfterPass()
    {
        mixThread.runPass();
        return currentMix();
    }

    std::array<Trace, 5> timeTraces()
    {
        std::array<Trace, 5> t {};
        mixThread.getTimeTraces (t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data());
        return t;
    }

    std::array<Trace, 5> freqTraces()
    {
        std::array<Trace, 5> t {};
        mixThread.getFreqTraces (t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data());
        return t;
    }

    SessionModel session;
    IRMixThread mixThread { session };
};

// Exact float comparison: an empty trace must hold the value itself, not something near it.
bool allEqual (const Trace& trace, float value)
{
    return std::all_of (trace.begin(), trace.end(), [value] (float v) { return v == value; });
}
} // namespace

TEST_F (IRMixThreadTest, ParallelMixFollowsLevelSoloAndMute)
{
    struct Case { const char* name; double level1; bool solo1, mute1; double at0, at10; };
    // Each case sets all three of slot 1's settings, so nothing carries over from the case before.
    // The mix is normalised by the sum of linear gains: with gains 1 and 0.5 the impulses come out
    // as 1/1.5 and 0.5/1.5. At -68 dB slot 1 drops out entirely, leaving slot 0 at full weight.
    const Case cases[] = {
        { "two slots at 0 dB: their average", 0.0, false, false, 0.5, 0.5 },
        { "half gain counts half", 20.0 * std::log10 (0.5), false, false, 1.0 / 1.5, 0.5 / 1.5 },
        { "-68 dB is left out", -68.0, false, false, 1.0, 0.0 },
        { "solo excludes the others", 0.0, true, false, 0.0, 1.0 },
        { "muted and soloed is silent", 0.0, true, true, 0.0, 0.0 },
        { "muted", 0.0, false, true, 1.0, 0.0 },
    };
    setSamples (0, impulseAt (0));
    setSamples (1, impulseAt (10));
    for (const auto& c : cases)
    {
        session.setSlotLevel (1, c.level1);
        session.setSlotSoloed (1, c.solo1);
        session.setSlotMuted (1, c.mute1);
        const auto mix = mixAfterPass();
        EXPECT_NEAR (mix[0], c.at0, 1e-12) << c.name;
        EXPECT_NEAR (mix[10], c.at10, 1e-12) << c.name;
    }
}

TEST_F (IRMixThreadTest, DelayMovesTheSlotAndVoxsetSmoothingAddsTwelveSamples)
{
    setSamples (0, impulseAt (100));
    // At 48 samples per millisecond, +1 ms moves the impulse from 100 to 148 and -1 ms moves it to
    // 52.
    for (const auto& [ms, expected] : std::initializer_list<std::pair<double, int>> { { 1.0, 148 }, { -1.0, 52 }, { 0.0, 100 } })
    {
        session.setSlotDelay (0, ms);
        const auto mix = mixAfterPass();
        EXPECT_EQ (std::max_element (mix.begin(), mix.end()) - mix.begin(), expected) << ms;
    }

    session.setSlotDephase (0, 3.0);
    const auto fileSlot = mixAfterPass();
    // Only the first byte of the 32-byte id is set.
    const uint8_t ids[32] = { 1 };
    session.setSlotVoxsetSource (0, ids, "mic");
    // Set again after the source change, so both passes run with dephase 3 and differ only in the
    // source.
    session.setSlotDephase (0, 3.0);
    const auto voxsetSlot = mixAfterPass();
    // The voxset pass must equal the file pass shifted by exactly 12 samples, bit for bit, with
    // zeros ahead of it.
    for (int n = 0; n < 12; ++n)
        ASSERT_EQ (voxsetSlot[(size_t) n], 0.0) << n;
    for (int n = 12; n < N; ++n)
        ASSERT_EQ (voxsetSlot[(size_t) n], fileSlot[(size_t) (n - 12)]) << n;
}

TEST_F (IRMixThreadTest, SilentSessionStillMakesAMix)
{
    // Starts true so the later check shows that isMixValid writes false into it.
    bool busy = true;
    EXPECT_FALSE (mixThread.isMixValid (busy));
    EXPECT_TRUE (mixThread.runPass());
    EXPECT_TRUE (mixThread.isMixValid (busy));
    EXPECT_FALSE (busy);
    EXPECT_EQ (mixThread.getGeneration(), 1);

    const auto freq = freqTraces();
    const auto time = timeTraces();
    // -1 is the mix's frequency trace for silence; the empty slots draw 0 in both graphs.
    EXPECT_TRUE (allEqual (freq[0], -1.0f));
    EXPECT_TRUE (allEqual (time[0], 0.0f));
    for (int slot = 1; slot <= 4; ++slot)
    {
        EXPECT_TRUE (allEqual (freq[(size_t) slot], 0.0f)) << slot;
        EXPECT_TRUE (allEqual (time[(size_t) slot], 0.0f)) << slot;
    }

    EXPECT_FALSE (mixThread.runPass());  // nothing changed: no remix, no new generation
    EXPECT_EQ (mixThread.getGeneration(), 1);
}

TEST_F (IRMixThreadTest, PublishesOnlyWhileAuditioningAndNotBypassed)
{
    setSamples (0, impulseAt (3, 0.5));
    juce::MemoryBlock output;
    // Audition is off here, so the pass mixes but publishes nothing.
    mixThread.runPass();
    EXPECT_FALSE (mixThread.takeOutputIR (output));

    mixThread.setAuditionState ({ true, true });
    // The pass reports work because the audition state changed, but bypass still holds the output
    // back.
    EXPECT_TRUE (mixThread.runPass());
    EXPECT_FALSE (mixThread.takeOutputIR (output));

    mixThread.setAuditionState ({ true, false });
    EXPECT_TRUE (mixThread.runPass());
    ASSERT_TRUE (mixThread.takeOutputIR (output));
    // A lone slot comes out unchanged, amplitude included.
    EXPECT_EQ (fromBlock (output), impulseAt (3, 0.5));
    EXPECT_FALSE (mixThread.takeOutputIR (output));  // taken once

    EXPECT_FALSE (mixThread.runPass());
    EXPECT_FALSE (mixThread.takeOutputIR (output));

    // The editor's form of the pair: live in the low byte, bypass in the high byte.
    EXPECT_EQ ((AuditionState { true, true }).toWord(), 0x0101);
    EXPECT_EQ (AuditionState::fromWord (0x0100), (AuditionState { false, true }));
    EXPECT_EQ (AuditionState::fromWord (0x0001), (AuditionState { true, false }));
}

TEST_F (IRMixThreadTest, GlobalEQChangeRemixesThroughItsFilters)
{
    setSamples (0, impulseAt (0));
    // The sum of an IR is its gain at DC, so 1 for a unit impulse.
    const auto sum = [] (const std::vector<double>& x) { double s = 0.0; for (double v : x) s += v; return s; };
    EXPECT_NEAR (sum (mixAfterPass()), 1.0, 1e-12);

    session.setLowCut (-1, 100.0);
    session.setLowSlope (-1, 3);
    EXPECT_NEAR (sum (mixAfterPass()), 0.0, 1e-9);  // no DC through a fourth-order high-pass
}

TEST_F (IRMixThreadTest, SerialSessionConvolvesTheSlotsInOrder)
{
    // Serial mode is set here through a session document read into the model.
    juce::XmlElement document ("kestrix-session");
    document.setAttribute ("version", 1);
    document.setAttribute ("serial-mix", true);
    ASSERT_TRUE (session.readXml (&document));
    ASSERT_TRUE (session.isSerialMix());

    const std::vector<double> slots[] = { decayingNoise (1, 8192), decayingNoise (2, 8192), decayingNoise (3, 8192) };
    IRProcessor processor;
    SlotMixer expected;
    for (int s = 0; s < 3; ++s)
    {
        setSamples (s, slots[s]);
        // The expected result uses the same mixer and processor at unit weight over each slot's
        // stored length; exact equality ties the thread's serial path to mixSerial.
        expected.add (slots[s].data(), 1.0, session.getSlotSampleCount (s));
    }
    std::vector<double> reference (N);
    expected.mixSerial (reference.data(), processor);
    EXPECT_EQ (mixAfterPass(), reference);
}

TEST_F (IRMixThreadTest, ReferenceSlotDividesTheOthers)
{
    LoadedIR reference;
    reference.path = "/irs/reference.wav";
    reference.loaded = true;
    reference.sampleCount = 8192;
    reference.samples = toBlock (decayingNoise (7, 8192));
    // Slot 4 holds the reference and slot 0 holds the same IR, so slot 0's compensated result is
    // the reference divided by itself.
    session.setSlotIR (4, &reference, false);
    session.setSlotIR (0, &reference, false);

    auto mix = mixAfterPass();  // the reference divided by itself: an impulse
    EXPECT_NEAR (mix[0], 1.0, 1e-9);
    EXPECT_NEAR (energy (mix), 1.0, 1e-9);

    session.setSlotMuted (4, true);  // compensation off: every slot is redone without it
    mix = mixAfterPass();
    juce::MemoryBlock stored;
    // Without compensation, the mix is exactly slot 0's stored samples.
    session.getSlotSamples (0, stored);
    EXPECT_EQ (mix, fromBlock (stored));
}

TEST_F (IRMixThreadTest, NonFiniteRemixIsDroppedAndTheLastGoodMixKept)
{
    mixThread.setAuditionState ({ true, false });
    setSamples (0, impulseAt (0));
    juce::MemoryBlock output;
    mixThread.runPass();
    ASSERT_TRUE (mixThread.takeOutputIR (output));

    auto broken = impulseAt (0);
    // One NaN is enough to make the remix non-finite.
    broken[5] = std::nan ("");
    setSamples (0, broken);
    const int generation = mixThread.getGeneration();
    EXPECT_TRUE (mixThread.runPass());
    EXPECT_FALSE (mixThread.takeOutputIR (output));
    // The mix keeps the last good result.
    EXPECT_EQ (currentMix(), impulseAt (0));
    EXPECT_GT (mixThread.getGeneration(), generation);  // the slot's own traces did change
    for (const auto& trace : freqTraces())
        EXPECT_TRUE (std::all_of (trace.begin(), trace.end(), [] (float v) { return std::isfinite (v); }));
}

TEST_F (IRMixThreadTest, SamplesArrivingAfterProcessingWaitForTheNextPass)
{
    setSamples (0, impulseAt (0));
    // Every slot is processed with the samples it holds now, before slot 1 gets any.
    for (int slot = 0; slot < IRMixThread::mixSlots; ++slot)
        mixThread.processSlot (slot, false);
    setSamples (1, impulseAt (10));  // loaded, but not processed yet
    // The remix must succeed yet leave out slot 1, which was loaded after processing.
    ASSERT_TRUE (mixThread.remix());
    auto mix = currentMix();
    EXPECT_EQ (mix, impulseAt (0));

    mix = mixAfterPass();
    // Both slots at 0 dB now: their average puts 0.5 at sample 10.
    EXPECT_NEAR (mix[10], 0.5, 1e-12);
}

TEST_F (IRMixThreadTest, TimeZoomIsAFlagThatRedrawsOnlyTheSlotTraces)
{
    std::vector<double> ramp (N, 0.0);
    // Falls from 0.5 by 0.001 per sample, so sample 2n differs from sample n across the whole
    // 480-point window.
    for (int n = 0; n < 1000; ++n)
        ramp[(size_t) n] = 0.5 - n * 0.001;
    setSamples (0, ramp);
    mixThread.runPass();
    const auto plain = timeTraces();

    session.setTimeGraphZoom (2);
    EXPECT_TRUE (mixThread.runPass());
    const auto zoomed = timeTraces();
    EXPECT_EQ (zoomed[0], plain[0]);  // the mix trace keeps one sample per point
    // The trace divisor is 1.1 times the peak magnitude, 0.5 here.
    const double scale = 1.1 * 0.5;
    for (int n : { 0, 100, 479 })
        EXPECT_FLOAT_EQ (zoomed[1][(size_t) n], (float) (ramp[(size_t) (2 * n)] / scale)) << n;

    session.setTimeGraphZoom (1);
    // Levels 1 and 2 both mean zoomed, so moving between them changes nothing.
    EXPECT_FALSE (mixThread.runPass());  // still zoomed
}

TEST_F (IRMixThreadTest, SlotFrequencyTracesAreRedrawnOnlyForReprocessedSlots)
{
    setSamples (0, decayingNoise (1, 4000));
    setSamples (1, decayingNoise (2, 4000));
    mixThread.runPass();
    const auto before = freqTraces();

    // Only slot 1's settings change, so only slot 1 is reprocessed.
    session.setLowCut (1, 500.0);
    session.setLowSlope (1, 3);
    ASSERT_TRUE (mixThread.runPass());
    const auto after = freqTraces();
    // Trace 0 is the mix and trace k is slot k - 1.
    EXPECT_EQ (after[1], before[1]);  // slot 0 untouched
    EXPECT_NE (after[2], before[2]);  // slot 1 under its new high-pass
    EXPECT_NE (after[0], before[0]);  // and the mix

    // Kept traces are those that a pass redrawing every slot makes.
    for (int slot = 0; slot < IRMixThread::mixSlots; ++slot)
        session.setSlotLevel (slot, session.getSlotLevel (slot));
    ASSERT_TRUE (mixThread.runPass());
    EXPECT_EQ (freqTraces(), after);

    session.setSlotSamples (1, {});  // a slot that loses its samples draws nothing
    ASSERT_TRUE (mixThread.runPass());
    EXPECT_TRUE (allEqual (freqTraces()[2], 0.0f));
    EXPECT_EQ (freqTraces()[1], after[1]);
}
