/*
 * Tests the in-memory session model without files. It covers the fresh defaults and the dirty,
 * EQ-changed, reference-changed and modified flags that each change raises. It also covers how a
 * loaded IR becomes stored samples and how the mix answers questions about its active slots.
 * makeLoadedIR builds the LoadedIR a loader would hand over, with a known ramp on each channel, so
 * a test can tell which channel a slot stored. slotSamples and isDirty read a slot back without
 * clearing its flag, and every test starts from a fresh SessionModel, so no flag carries over
 * between cases.
 */
#include "engine/loader/LoadedIR.h"
#include "engine/session/SessionModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace kx
{
namespace
{
/** A loaded IR as the loader hands it over: a ramp on the first channel, its negative on the
    second. */
LoadedIR makeLoadedIR (const juce::String& name, int count, bool stereo, int channel)
{
    // Only the fields the session reads are set. The ramp 1 to 7 repeats, and samples2 holds its
    // negative, so a positive sample means the first channel arrived and a negative one means the
    // second.
    LoadedIR ir;
    ir.path = "/irs/" + name + ".wav";
    ir.name = name;
    ir.kind = LoadedIR::kindWav;
    ir.loaded = true;
    ir.stereo = stereo;
    ir.channel = channel;
    ir.channelCount = stereo ? 2 : 1;
    ir.sampleCount = count;
    for (auto* block : { &ir.samples, &ir.samples2 })
        block->setSize ((size_t) count * sizeof (double));
    for (int i = 0; i < count; ++i)
    {
        static_cast<double*> (ir.samples.getData())[i] = 1.0 + i % 7;
        static_cast<double*> (ir.samples2.getData())[i] = -(1.0 + i % 7);
    }
    return ir;
}

std::vector<double> slotSamples (const SessionModel& session, int slot)
{
    juce::MemoryBlock block;
    session.getSlotSamples (slot, block);
    const auto* s = static_cast<const double*> (block.getData());
    // The length comes from the block size, not from the reported sample count, so any padding
    // after the IR is included.
    return { s, s + block.getSize() / sizeof (double) };
}

bool isDirty (SessionModel& session, int slot)
{
    IRSlotSettings settings;
    // false reads without clearing the flag, so the check leaves the state as it was.
    session.getSlotSettings (slot, false, settings);
    return settings.dirty;
}

TEST (SessionModel, FreshSessionHoldsTheInitialValues)
{
    SessionModel session;
    for (int slot = 0; slot < SessionModel::numSlots; ++slot)
    {
        IRSlotSettings settings;
        ASSERT_TRUE (session.getSlotSettings (slot, false, settings));
        EXPECT_TRUE (settings.isLegacy);
        EXPECT_TRUE (settings.idVoxset.isNull());
        EXPECT_FALSE (session.isSlotLoaded (slot));
        // A fresh slot is a legacy file slot with no Voxset id and no samples; its gain of -1 is
        // the value that stands for silence.
        EXPECT_EQ (session.getSlotGain (slot), -1.0);
    }
    EXPECT_EQ (session.countResolvedMixSlots(), 0);
    EXPECT_FALSE (session.isAnySlotSoloed());
    EXPECT_FALSE (session.isModified());
    EXPECT_EQ (session.getOutputFormat(), 2);
    EXPECT_EQ (session.getGlobalProcessingMode(), 1);

    // Indices out of range give the stated defaults.
    IRSlotSettings unused;
    // Slot 5 is past the last slot.
    EXPECT_FALSE (session.getSlotSettings (5, false, unused));
    EXPECT_EQ (session.getLowCut (7), 20.0);
    EXPECT_EQ (session.getHighCut (7), 20000.0);
    EXPECT_EQ (session.getHighSlope (7), 0);
    EXPECT_EQ (session.getSlotLevel (-1), 0.0);
    EXPECT_EQ (session.getSlotGain (5), -1.0);
}

TEST (SessionModel, EachChangeRaisesItsOwnFlags)
{
    struct Case
    {
        const char* what;
        std::function<void (SessionModel&)> change;
        int dirtySlot; // -1: no slot becomes dirty
        bool eqChanged, modified;
    };
    const uint8_t ids[32] = { 1, 2, 3 };
    // Each case runs on a fresh session. A negative index such as -5 addresses the global EQ just
    // as -1 does. An out-of-range slot index dirties nothing but still counts as a modification.
    // 0.5, 0.5, 0 is the fresh position, so setting it again is no change. Samples and a missing
    // source dirty a slot without modifying the session, while the IR name, file path and zoom
    // raise no flag at all.
    const Case cases[] = {
        { "level", [] (SessionModel& s) { s.setSlotLevel (1, -3.0); }, 1, false, true },
        { "delay", [] (SessionModel& s) { s.setSlotDelay (2, 1.5); }, 2, false, true },
        { "mute", [] (SessionModel& s) { s.setSlotMuted (4, true); }, 4, false, true },
        { "slot low cut", [] (SessionModel& s) { s.setLowCut (3, 80.0); }, 3, false, true },
        { "global low cut", [] (SessionModel& s) { s.setLowCut (-1, 80.0); }, -1, true, true },
        { "global high slope", [] (SessionModel& s) { s.setHighSlope (-5, 2); }, -1, true, true },
        { "output format", [] (SessionModel& s) { s.setOutputFormat (1); }, -1, true, true },
        { "processing mode", [] (SessionModel& s) { s.setGlobalProcessingMode (3); }, -1, true, true },
        { "level out of range", [] (SessionModel& s) { s.setSlotLevel (7, -3.0); }, -1, false, true },
        { "filter out of range", [] (SessionModel& s) { s.setHighCut (5, 900.0); }, -1, false, true },
        { "same position", [] (SessionModel& s) { s.setSlotPosition (1, 0.5, 0.5, 0.0); }, -1, false, false },
        { "new position", [] (SessionModel& s) { s.setSlotPosition (1, 0.5, 0.7, 0.0); }, -1, false, true },
        { "voxset source", [&] (SessionModel& s) { s.setSlotVoxsetSource (0, ids, "Pack"); }, -1, false, true },
        { "samples", [] (SessionModel& s) { s.setSlotSamples (2, juce::MemoryBlock (64, true)); }, 2, false, false },
        { "source missing", [] (SessionModel& s) { s.markSlotSourceMissing (3); }, 3, false, false },
        { "name", [] (SessionModel& s) { s.setName ("A"); }, -1, false, true },
        { "delay display", [] (SessionModel& s) { s.setDelayDisplayMM (true); }, -1, false, true },
        { "IR name", [] (SessionModel& s) { s.setIRName ("Mix"); }, -1, false, false },
        { "file path", [] (SessionModel& s) { s.setFilePath ("/a.kxs"); }, -1, false, false },
        { "time zoom", [] (SessionModel& s) { s.setTimeGraphZoom (1); }, -1, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SessionModel session;
        c.change (session);
        for (int slot = 0; slot < SessionModel::numSlots; ++slot)
            EXPECT_EQ (isDirty (session, slot), slot == c.dirtySlot) << slot;
        EXPECT_EQ (session.isGlobalEQChanged(), c.eqChanged);
        EXPECT_EQ (session.isModified(), c.modified);
    }
}

TEST (SessionModel, TakingClearsTheFlagAfterTheCopy)
{
    SessionModel session;
    session.setSlotLevel (2, -6.0);
    IRSlotSettings copy;
    // With true the settings are copied first and the dirty flag is cleared afterwards, so the
    // copy still shows it.
    ASSERT_TRUE (session.getSlotSettings (2, true, copy));
    EXPECT_TRUE (copy.dirty);
    EXPECT_EQ (copy.level, -6.0);
    EXPECT_FALSE (isDirty (session, 2));

    session.setOutputFormat (1);
    GlobalEQ eq;
    // Each take hands over the changed flag once and clears it, so the second take sees it clear.
    session.takeGlobalEQ (eq);
    EXPECT_TRUE (eq.changed);
    EXPECT_EQ (eq.outputFormat, 1);
    session.takeGlobalEQ (eq);
    EXPECT_FALSE (eq.changed);

    // Resetting a slot raises the reference-changed flag, and only the first take reports it.
    session.resetSlot (4, false);
    EXPECT_TRUE (session.takeReferenceChanged());
    EXPECT_FALSE (session.takeReferenceChanged());
}

TEST (SessionModel, StoredIRIsTheChosenChannelTruncatedAndNormalised)
{
    struct Case
    {
        bool stereo;
        int channel;
        const char* displayName;
        double sign; // which channel arrived
    };
    const Case cases[] = {
        { false, 1, "Room", 1.0 },
        { true, 1, "Room (L)", 1.0 },
        { true, 2, "Room (R)", -1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.displayName);
        SessionModel session;
        // 10000 samples is more than the 8192 that are kept, yet the sample count still reports
        // 10000.
        const auto ir = makeLoadedIR ("Room", 10000, c.stereo, c.channel);
        session.setSlotIR (1, &ir, false);

        IRSlotSettings settings;
        session.getSlotSettings (1, false, settings);
        EXPECT_EQ (settings.displayName, c.displayName);
        EXPECT_EQ (settings.path, "/irs/Room.wav");
        EXPECT_EQ (settings.typeStereoWavImport, c.channel);
        EXPECT_TRUE (settings.sourceFound && settings.isLegacy && settings.dirty);
        EXPECT_FALSE (session.isModified());
        EXPECT_EQ (session.getSlotSampleCount (1), 10000);

        // The stored block holds 16384 doubles. The first 8192 are the IR, scaled to a total
        // energy of 1, and the rest are zero.
        const auto s = slotSamples (session, 1);
        ASSERT_EQ (s.size(), 16384u);
        double energy = 0.0;
        for (int i = 0; i < 8192; ++i)
            energy += s[(size_t) i] * s[(size_t) i];
        EXPECT_NEAR (energy, 1.0, 1e-9);
        // The ramp is positive on the left channel and negative on the right, so the sign of
        // sample 100 shows which channel was taken.
        EXPECT_GT (s[100] * c.sign, 0.0);
        for (size_t i = 8192; i < s.size(); ++i)
            ASSERT_EQ (s[i], 0.0) << i;
        EXPECT_LT (std::abs (s[8191]), std::abs (s[8127])); // the end is faded
    }
}

TEST (SessionModel, FailedIRKeepsTheOldSamplesAndShowsTheFileName)
{
    // A backslash and a slash both separate the file name from its folder.
    for (const juce::String path : { "C:\\irs\\a.wav", "/home/me/irs/a.wav" })
    {
        SCOPED_TRACE (path);
        SessionModel session;
        const auto good = makeLoadedIR ("Good", 500, false, 1);
        session.setSlotIR (4, &good, false);
        // The reference flag here, and the dirty flag just below, are cleared first, so the checks
        // after the failed load see only what that load raised.
        session.takeReferenceChanged();
        const auto before = slotSamples (session, 4);
        IRSlotSettings cleared;
        session.getSlotSettings (4, true, cleared);

        LoadedIR failed;
        failed.path = path;
        failed.status = LoadedIR::statusNotFound;
        // A failed load keeps the previous samples and their count, and it neither dirties the
        // slot nor raises the reference flag. Passed true, it marks the session modified.
        session.setSlotIR (4, &failed, true);

        IRSlotSettings settings;
        session.getSlotSettings (4, false, settings);
        EXPECT_EQ (settings.displayName, "a.wav");
        EXPECT_EQ (settings.path, path);
        EXPECT_FALSE (settings.sourceFound);
        EXPECT_FALSE (settings.dirty);
        EXPECT_FALSE (session.takeReferenceChanged());
        EXPECT_TRUE (session.isModified());
        EXPECT_EQ (slotSamples (session, 4), before);
        EXPECT_EQ (session.getSlotSampleCount (4), 500);
    }
}

TEST (SessionModel, SampleCountAlwaysBelongsToTheSamples)
{
    SessionModel session;
    const auto fileIr = makeLoadedIR ("Short", 1000, false, 1);
    session.setSlotIR (0, &fileIr, false);
    EXPECT_EQ (session.getSlotSampleCount (0), 1000);

    // A Voxset IR replacing a short file IR must not be cut at the file's length.
    juce::MemoryBlock voxset (8192 * sizeof (double), true);
    static_cast<double*> (voxset.getData())[5000] = 0.25;
    // Setting samples directly replaces the count with the block's length, here 8192 doubles.
    session.setSlotSamples (0, voxset);
    EXPECT_EQ (session.getSlotSampleCount (0), 8192);
    const auto s = slotSamples (session, 0);
    ASSERT_EQ (s.size(), 16384u);
    EXPECT_EQ (s[5000], 0.25);
    EXPECT_EQ (s[8192], 0.0);

    // 20000 samples are cut to the 16384 that the slot holds.
    session.setSlotSamples (0, juce::MemoryBlock ((size_t) 20000 * sizeof (double), true));
    EXPECT_EQ (session.getSlotSampleCount (0), 16384);

    // An empty block leaves the slot unloaded with a count of 0.
    session.setSlotSamples (0, {});
    EXPECT_FALSE (session.isSlotLoaded (0));
    EXPECT_EQ (session.getSlotSampleCount (0), 0);
}

TEST (SessionModel, GainFollowsTheLevelDownToSilence)
{
    SessionModel session;
    const auto ir = makeLoadedIR ("Cab", 100, false, 1);
    session.setSlotIR (2, &ir, false);
    // At the default 0 dB the gain is 1. 10^(-67.9/20) ≈ 0.0004027 is still sound, and -68 dB
    // gives the silence value -1.
    EXPECT_DOUBLE_EQ (session.getSlotGain (2), 1.0);
    session.setSlotLevel (2, -67.9);
    EXPECT_NEAR (session.getSlotGain (2), 0.0004027, 1e-7);
    session.setSlotLevel (2, -68.0);
    EXPECT_EQ (session.getSlotGain (2), -1.0);

    // Beyond the control's range, infinities included, the level is that of its end: minus
    // infinity is silence. A level that is no number at all is the default 0 dB, as the
    // session file would bring it back. The gain is never infinite.
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> levels[] = { { 1e308, 12.0 }, { -1e308, -68.0 }, { inf, 12.0 }, { -inf, -68.0 }, { std::nan (""), 0.0 } };
    for (const auto& [dB, kept] : levels)
    {
        session.setSlotLevel (2, dB);
        EXPECT_EQ (session.getSlotLevel (2), kept) << dB;
        EXPECT_NEAR (session.getSlotGain (2), kept <= -68.0 ? -1.0 : std::pow (10.0, kept / 20.0), 1e-12) << dB;
    }
}

TEST (SessionModel, MissingSourceKeepsEverythingElse)
{
    SessionModel session;
    const uint8_t ids[32] = { 0xAB, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xCD };
    const auto ir = makeLoadedIR ("Cab", 100, false, 1);
    session.setSlotIR (1, &ir, false);
    session.setSlotVoxsetSource (1, ids, "Pack A");
    // Marking the source missing clears only sourceFound; the path, names, Voxset ids and samples
    // all stay.
    session.markSlotSourceMissing (1);

    IRSlotSettings settings;
    session.getSlotSettings (1, false, settings);
    EXPECT_FALSE (settings.sourceFound);
    EXPECT_EQ (settings.path, "/irs/Cab.wav");
    EXPECT_EQ (settings.displayName, "Cab");
    EXPECT_EQ (settings.sourceName, "Pack A");
    uint8_t back[32] = {};
    session.getSlotVoxsetIds (1, back);
    EXPECT_EQ (0, std::memcmp (back, ids, 32));
    EXPECT_TRUE (session.isSlotLoaded (1));
}

TEST (SessionModel, ResetRestoresEverythingAndMarksTheSlots)
{
    SessionModel session;
    const auto ir = makeLoadedIR ("Cab", 100, false, 1);
    // Every kind of state is changed first, so the reset has something to restore in each.
    session.setSlotIR (3, &ir, true);
    session.setName ("Name");
    session.setDescription ("Notes");
    session.setIRName ("Mix");
    session.setFilePath ("/s.kxs");
    session.setLowSlope (-1, 3);
    session.setOutputFormat (1);
    session.takeReferenceChanged();

    // reset (true) empties every slot and marks each one dirty, and it raises the reference flag.
    // It returns the names, paths and global EQ to their defaults without counting as a
    // modification or an EQ change.
    session.reset (true);
    for (int slot = 0; slot < SessionModel::numSlots; ++slot)
    {
        EXPECT_TRUE (isDirty (session, slot));
        EXPECT_FALSE (session.isSlotLoaded (slot));
        EXPECT_EQ (session.getSlotSampleCount (slot), 0);
    }
    EXPECT_TRUE (session.takeReferenceChanged());
    EXPECT_FALSE (session.isModified());
    EXPECT_FALSE (session.isGlobalEQChanged());
    EXPECT_EQ (session.getName(), "");
    EXPECT_EQ (session.getDescription(), "");
    EXPECT_EQ (session.getIRName(), "");
    EXPECT_EQ (session.getFilePath(), "");
    EXPECT_EQ (session.getLowSlope (-1), 0);
    EXPECT_EQ (session.getOutputFormat(), 2);
}

TEST (SessionModel, MixQuestionsCountTheActiveSlots)
{
    SessionModel session;
    const auto ir = makeLoadedIR ("Cab", 100, false, 1);
    session.setSlotIR (0, &ir, false);
    const uint8_t ids[32] = { 7 };
    session.setSlotVoxsetSource (2, ids, "Pack");
    session.setSlotIR (4, &ir, false);

    EXPECT_EQ (session.countResolvedMixSlots(), 2); // slot 0 found, slot 2 a Voxset slot
    EXPECT_TRUE (session.isAnyMixSlotLoaded());
    // Slot 4 is the slot isReferenceActive follows: muting it makes the reference inactive, and it
    // is not part of the resolved count above.
    EXPECT_TRUE (session.isReferenceActive());
    session.setSlotMuted (4, true);
    EXPECT_FALSE (session.isReferenceActive());

    // Two active slots: not a single one; muting slot 2 leaves slot 0, aligned once min phase.
    EXPECT_FALSE (session.isSingleMinimumPhaseSlot());
    session.setSlotMuted (2, true);
    // Slot 0 is now the only active slot, but its IR is not minimum phase.
    EXPECT_FALSE (session.isSingleMinimumPhaseSlot());
    EXPECT_FALSE (session.isSlotMinimumPhaseAligned (0));
    auto minimumPhase = ir;
    minimumPhase.minimumPhase = true;
    // The same IR marked minimum phase, with zero delay, makes slot 0 the single minimum-phase
    // slot; any delay ends that.
    session.setSlotIR (0, &minimumPhase, false);
    EXPECT_TRUE (session.isSingleMinimumPhaseSlot());
    session.setSlotDelay (0, 0.1);
    EXPECT_FALSE (session.isSingleMinimumPhaseSlot());
    // Slot 4 still holds the plain IR, so it is not aligned.
    EXPECT_FALSE (session.isSlotMinimumPhaseAligned (4));

    // A solo counts even on slot 3, which holds no IR.
    session.setSlotSoloed (3, true);
    EXPECT_TRUE (session.isAnySlotSoloed());
}
} // namespace
} // namespace kx
