/*
 * Writes sessions to files and reads them back, and also feeds hand-written XML straight to the
 * reader, to pin down what the session format stores and how the reader treats odd input. Each
 * test gets a temporary folder holding a stereo WAV that real slots can load. saveAndOpen writes
 * session.kxs there and opens it in a fresh model, and expectSameStoredValues compares every
 * stored field of the two. Other tests check how out-of-range, non-numeric and control-character
 * values are limited on reading and on setting. They also check which versions and root names are
 * accepted, and that paths which cannot be read or written fail without touching the session.
 */
#include "engine/ParseXmlSafely.h"
#include "engine/loader/IRFileLoader.h"
#include "engine/session/SessionModel.h"
#include "tests/engine/loader/TestWav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kx
{
namespace
{
class SessionFileTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    const juce::File folder = temp.path;
    juce::File wav = folder.getChildFile ("Cab A.wav");

    void SetUp() override
    {
        // The file has 400 samples per channel at 48 kHz. The left channel falls as 0.5 / (1 + i)
        // and the right is its negative, so the two channels differ and a slot's samples show
        // which one it took. A failed write stops the test before anything uses the file.
        ASSERT_TRUE (test::writeTestWav (wav, 48000, 2, 400, [] (int c, int i) { return (c == 0 ? 0.5f : -0.5f) / (1 + i); }));
    }

    /** Reads a document given as text; the session's own result. */
    static bool readText (SessionModel& session, const juce::String& xml)
    {
        // A text that does not parse gives a null root, which readXml refuses, as the end of
        // InvalidDocumentsLeaveTheSessionUntouched shows.
        const auto root = juce::parseXML (xml);
        return session.readXml (root.get());
    }

    static IRSlotSettings settingsOf (SessionModel& session, int slot)
    {
        IRSlotSettings settings;
        // Passing false reads the settings without clearing the slot's dirty flag, so looking at a
        // slot does not change what later checks see.
        session.getSlotSettings (slot, false, settings);
        return settings;
    }

    /** Saves the session and opens the file in a new one. */
    std::unique_ptr<SessionModel> saveAndOpen (const SessionModel& saved)
    {
        // Every call saves to the same file name, so each round trip replaces the file from the
        // previous one.
        const auto file = folder.getChildFile ("session.kxs");
        // EXPECT rather than ASSERT: a failed save or load is reported, and the comparison still
        // runs on whatever was loaded.
        EXPECT_TRUE (saved.saveToFile (file.getFullPathName()));
        auto loaded = std::make_unique<SessionModel>();
        // A name the file must overwrite: a load that left fields alone would keep it, and
        // expectSameStoredValues would then report the difference.
        loaded->setName ("to be replaced");
        EXPECT_TRUE (loaded->loadFromFile (file.getFullPathName()));
        return loaded;
    }

    /** Everything the session file stores is the same in both. */
    static void expectSameStoredValues (SessionModel& saved, SessionModel& loaded)
    {
        EXPECT_EQ (loaded.getName(), saved.getName());
        EXPECT_EQ (loaded.getDescription(), saved.getDescription());
        EXPECT_EQ (loaded.isDelayDisplayMM(), saved.isDelayDisplayMM());
        GlobalEQ a, b;
        // takeGlobalEQ also clears each session's EQ changed flag, so a caller that wants that
        // flag must read it before calling this.
        saved.takeGlobalEQ (a);
        loaded.takeGlobalEQ (b);
        EXPECT_EQ (b.lowCut, a.lowCut);
        EXPECT_EQ (b.highCut, a.highCut);
        EXPECT_EQ (b.lowSlope, a.lowSlope);
        EXPECT_EQ (b.highSlope, a.highSlope);
        EXPECT_EQ (b.processingMode, a.processingMode);
        EXPECT_EQ (b.outputFormat, a.outputFormat);

        // Display name, sourceFound and dirty are left out because they come from loading the
        // source, not from the file.
        for (int slot = 0; slot < SessionModel::numSlots; ++slot)
        {
            SCOPED_TRACE (slot);
            const auto x = settingsOf (saved, slot), y = settingsOf (loaded, slot);
            EXPECT_EQ (y.isLegacy, x.isLegacy);
            EXPECT_EQ (y.path, x.path);
            EXPECT_EQ (y.typeStereoWavImport, x.typeStereoWavImport);
            EXPECT_EQ (y.level, x.level);
            EXPECT_EQ (y.delay, x.delay);
            EXPECT_EQ (y.dephase, x.dephase);
            EXPECT_EQ (y.muted, x.muted);
            EXPECT_EQ (y.soloed, x.soloed);
            EXPECT_EQ (y.phaseInverted, x.phaseInverted);
            EXPECT_EQ (y.processingMode, x.processingMode);
            EXPECT_EQ (y.lowCut, x.lowCut);
            EXPECT_EQ (y.highCut, x.highCut);
            EXPECT_EQ (y.lowSlope, x.lowSlope);
            EXPECT_EQ (y.highSlope, x.highSlope);
            EXPECT_EQ (y.idVoxset, x.idVoxset);
            EXPECT_EQ (y.idMicSession, x.idMicSession);
            EXPECT_EQ (y.sourceName, x.sourceName);
            EXPECT_EQ (y.x_normalized, x.x_normalized);
            EXPECT_EQ (y.y_normalized, x.y_normalized);
            EXPECT_EQ (y.z_normalized, x.z_normalized);
        }
    }
};

TEST_F (SessionFileTest, SavedSessionComesBackWithEverySetting)
{
    SessionModel saved;
    // The ampersand and quotes must be escaped inside the attribute and come back exactly as
    // written.
    saved.setName ("Tone & \"Room\"");
    saved.setDescription ("two lines\nof notes");
    // The IR name is not part of the file; the text check and getIRName below show it is neither
    // written nor restored.
    saved.setIRName ("not stored");
    saved.setDelayDisplayMM (true);
    // Index -1 addresses the global EQ rather than a slot.
    saved.setLowCut (-1, 75.5);
    saved.setHighSlope (-1, 3);
    saved.setGlobalProcessingMode (2);
    saved.setOutputFormat (1);

    // Slot 1: the right channel of a stereo file, with every control moved.
    auto loader = std::make_unique<IRFileLoader> (juce::StringArray (wav.getFullPathName()));
    loader->loadAll();
    juce::Array<LoadedIR*> entries;
    loader->getEntries (entries);
    // Channel 2 picks the right channel of the stereo file. It is saved as the slot's stereo
    // import type and used again when the file is reloaded.
    entries[0]->channel = 2;
    saved.setSlotIR (1, entries[0], true);
    saved.setSlotLevel (1, -12.5);
    saved.setSlotDelay (1, -2.25);
    saved.setSlotDephase (1, 3.0);
    saved.setSlotMuted (1, true);
    saved.setSlotPhaseInverted (1, true);
    saved.setLowCut (1, 90.0);
    saved.setHighCut (1, 7000.0);
    saved.setLowSlope (1, 2);
    saved.setHighSlope (1, 5); // outside the stored range: kept as 0

    // Slot 3: a Voxset microphone.
    uint8_t ids[32];
    // Thirty-two distinct bytes, so any byte lost or moved shows up when the id fields are
    // compared.
    for (int i = 0; i < 32; ++i)
        ids[i] = (uint8_t) (i * 7 + 1);
    saved.setSlotVoxsetSource (3, ids, "Pack <1>");
    saved.setSlotPosition (3, 0.25, 0.75, 0.125);
    saved.setSlotSoloed (3, true);

    // The load goes into a session that was given another name, so each field checked below must
    // have come from the file.
    const auto loadedSession = saveAndOpen (saved);
    auto& loaded = *loadedSession;

    // The file is checked as raw text: every line break is CRLF, the version attribute is 4 and
    // the IR name is absent.
    const auto text = folder.getChildFile ("session.kxs").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (text.contains ("version=\"4\""));
    EXPECT_FALSE (text.contains ("not stored"));
    EXPECT_TRUE (text.contains ("\r\n                 bDelayDisplayMM=\"1\">\r\n")); // wrapped at 60

    EXPECT_EQ (loaded.getIRName(), "");
    EXPECT_TRUE (loaded.isDelayDisplayMM());
    // A freshly loaded session counts as unmodified and not serial, and its EQ changed flag is
    // clear.
    EXPECT_FALSE (loaded.isModified());
    EXPECT_FALSE (loaded.isSerialMix());
    GlobalEQ eq;
    loaded.takeGlobalEQ (eq);
    EXPECT_EQ (eq.lowCut, 75.5);
    EXPECT_EQ (eq.highSlope, 3);
    EXPECT_EQ (eq.processingMode, 2);
    EXPECT_EQ (eq.outputFormat, 1);
    EXPECT_FALSE (eq.changed);
    expectSameStoredValues (saved, loaded);
    // The saved side already holds 0 for slot 1's high slope, which is why the round trip of that
    // field matches.
    EXPECT_EQ (settingsOf (saved, 1).highSlope, 0);

    // The file slot is loaded again, from the channel it was saved with.
    EXPECT_TRUE (settingsOf (loaded, 1).sourceFound);
    EXPECT_EQ (settingsOf (loaded, 1).displayName, "Cab A (R)");
    juce::MemoryBlock before, after;
    // The loaded slot's samples must equal, byte for byte, those the saved session built, so both
    // read the same channel and processed it alike.
    saved.getSlotSamples (1, before);
    loaded.getSlotSamples (1, after);
    EXPECT_EQ (before, after);
    EXPECT_FALSE (loaded.isSlotLoaded (3)); // Voxset slots are left to the editor
}

TEST_F (SessionFileTest, VersionOneFileIsAllFileSlotsAndMayMixInSeries)
{
    SessionModel session;
    // A slope set before reading is replaced by 0. Reading a version-1 element sets every slot
    // field, not only the ones written.
    session.setLowSlope (2, 3);
    // Version 1 ignores the name attribute. Slot 6 lies past the last slot and is skipped.
    ASSERT_TRUE (readText (session, "<kestrix-session version=\"1\" serial-mix=\"1\" name=\"ignored\">"
                                    "<IR slot=\"2\" path=\"" + wav.getFullPathName() + "\" level=\"-3.5\""
                                    " delay=\"1.25\" muted=\"1\" processingMode=\"3\" lowCut=\"60\"/>"
                                    "<IR slot=\"6\" level=\"-9\"/>"
                                    "</kestrix-session>"));
    EXPECT_TRUE (session.isSerialMix());
    EXPECT_EQ (session.getName(), "");
    const auto s = settingsOf (session, 2);
    // Every element of a version-1 file is read as a legacy file slot.
    EXPECT_TRUE (s.isLegacy);
    EXPECT_EQ (s.level, -3.5);
    EXPECT_EQ (s.delay, 1.25);
    EXPECT_TRUE (s.muted);
    EXPECT_EQ (s.processingMode, 3);
    EXPECT_EQ (s.lowCut, 60.0);
    EXPECT_EQ (s.lowSlope, 0);
    // Fields absent from the element take their defaults: a high cut of 20000 Hz and output format
    // 2.
    EXPECT_EQ (s.highCut, 20000.0);
    EXPECT_EQ (session.getOutputFormat(), 2);

    // A stereo file in a version-1 session takes the default channel, the left one.
    EXPECT_TRUE (s.sourceFound);
    EXPECT_EQ (s.displayName, "Cab A (L)");

    // The serial-mix attribute counts only in version 1; a version-4 document clears it.
    ASSERT_TRUE (readText (session, "<kestrix-session version=\"4\" serial-mix=\"1\"/>"));
    EXPECT_FALSE (session.isSerialMix());
}

TEST_F (SessionFileTest, InvalidDocumentsLeaveTheSessionUntouched)
{
    // Only the exact lower-case root name with version 1 or 4 is read. The other versions and a
    // missing version are refused.
    const char* documents[] = {
        "<other-session version=\"4\"/>",
        "<Kestrix-Session version=\"4\"/>",
        "<kestrix-session version=\"2\"/>",
        "<kestrix-session version=\"3\"/>",
        "<kestrix-session version=\"5\"/>",
        "<kestrix-session/>",
    };
    for (const auto* document : documents)
    {
        SCOPED_TRACE (document);
        SessionModel session;
        session.setName ("kept");
        session.setSlotLevel (1, -4.0);
        EXPECT_FALSE (readText (session, document));
        EXPECT_EQ (session.getName(), "kept");
        EXPECT_EQ (session.getSlotLevel (1), -4.0);
        // A refused document leaves even the modified flag that the setters raised before it.
        EXPECT_TRUE (session.isModified());
    }
    SessionModel session;
    EXPECT_FALSE (session.readXml (nullptr));
}

TEST_F (SessionFileTest, SlotElementsAreMatchedByTheirSlotAttribute)
{
    SessionModel session;
    // Out-of-range numbers in GLOBAL_EQ are brought back: lowSlope 9 becomes 0 and outputFormat 0
    // becomes 1, while processingMode 2 is kept.
    ASSERT_TRUE (readText (session, R"(<kestrix-session version="4">
        <GLOBAL_EQ lowSlope="9" outputFormat="0" processingMode="2"/>
        <IR slot="2" isLegacy="0" level="-1"><FluxaCapture-Voxset name="first" y_normalized="0.9"/></IR>
        <IR slot="2" isLegacy="0" level="-2" typeStereoWavImport="7" lowSlope="-1" highSlope="2"
            delay="nan" processingMode="9"/>
        <IR slot="9" level="-3"/>
        <IR level="-4" isLegacy="yes"><FluxaCapture-Voxset idVoxset=" 000102030405060708090a0b0c0d0e0f "/></IR>
        <IR slot="3"/>
    </kestrix-session>)"));

    const auto two = settingsOf (session, 2);
    EXPECT_EQ (two.level, -2.0); // the later element wins
    // A stereo import type of 7 reads as 1, a low slope of -1 as 0, and a delay that is not a
    // number as 0.
    EXPECT_EQ (two.typeStereoWavImport, 1);
    EXPECT_EQ (two.lowSlope, 0);
    EXPECT_EQ (two.highSlope, 2);
    EXPECT_EQ (two.delay, 0.0);
    EXPECT_EQ (two.processingMode, 9); // taken as written
    // The later slot-2 element has no Voxset child, so the name and position read from the first
    // element remain.
    EXPECT_EQ (two.sourceName, "first");
    EXPECT_EQ (two.x_normalized, 0.0); // missing in the Voxset element: 0, not the reset's 0.5
    EXPECT_EQ (two.y_normalized, 0.9);

    const auto zero = settingsOf (session, 0); // no slot attribute: slot 0
    EXPECT_EQ (zero.level, -4.0);
    // isLegacy accepts "yes" as true, and the id text is read with its surrounding spaces trimmed.
    EXPECT_TRUE (zero.isLegacy);
    EXPECT_EQ (zero.idVoxset.toString(), "000102030405060708090a0b0c0d0e0f");
    EXPECT_TRUE (zero.idMicSession.isNull());

    const auto three = settingsOf (session, 3); // no isLegacy: a Voxset slot, reset position
    EXPECT_FALSE (three.isLegacy);
    EXPECT_TRUE (three.idVoxset.isNull());
    EXPECT_EQ (three.x_normalized, 0.5);
    EXPECT_EQ (three.y_normalized, 0.5);
    EXPECT_EQ (three.z_normalized, 0.0);

    EXPECT_EQ (session.getLowSlope (-1), 0);
    EXPECT_EQ (session.getOutputFormat(), 1);
    EXPECT_EQ (session.getGlobalProcessingMode(), 2);
    // Slot 4 has no element and keeps the 0 dB default.
    EXPECT_EQ (session.getSlotLevel (4), 0.0);
}

// A session edited elsewhere may hold any number: each control is limited to its range and a
// value that is not a number takes the default, so the mix never meets an infinite gain. An
// infinity is an end of the range: a level of minus infinity is silence, not the default 0 dB.
// The setters keep the same values.
TEST_F (SessionFileTest, ControlsReadBackWithinTheirRanges)
{
    // Each case writes one text into every numeric attribute and lists what each control must read
    // back. The ranges are level -68 to 12 dB, delay -10 to 10, dephase 0 to 10, cuts 20 to 20000
    // Hz and position 0 to 1.
    struct Case
    {
        const char* written;
        double level, delay, dephase, lowCut, highCut, position;
    };
    // A value that is not a number takes each control's default: 0 dB, no delay or dephase, the
    // widest band of 20 and 20000 Hz, and position 0. The case "12" shows that a cut below 20 Hz
    // is raised to 20.
    const Case cases[] = {
        { "1e308", 12.0, 10.0, 10.0, 20000.0, 20000.0, 1.0 },
        { "-1e308", -68.0, -10.0, 0.0, 20.0, 20.0, 0.0 },
        // Beyond a double's range the number reads as infinite: the end of the range.
        { "1e99999999", 12.0, 10.0, 10.0, 20000.0, 20000.0, 1.0 },
        { "-1e99999999", -68.0, -10.0, 0.0, 20.0, 20.0, 0.0 },
        { "NaN", 0.0, 0.0, 0.0, 20.0, 20000.0, 0.0 },
        { "-inf", -68.0, -10.0, 0.0, 20.0, 20.0, 0.0 },
        { "-Infinity", -68.0, -10.0, 0.0, 20.0, 20.0, 0.0 },
        { "inf", 12.0, 10.0, 10.0, 20000.0, 20000.0, 1.0 },
        { "12", 12.0, 10.0, 10.0, 20.0, 20.0, 1.0 },
        { "-68", -68.0, -10.0, 0.0, 20.0, 20.0, 0.0 },
        { "0.5", 0.5, 0.5, 0.5, 20.0, 20.0, 0.5 },
        { "20000", 12.0, 10.0, 10.0, 20000.0, 20000.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.written);
        const juce::String v (c.written);
        SessionModel session;
        // The path to the real WAV makes the slot load, so its gain can be checked below.
        ASSERT_TRUE (readText (session, "<kestrix-session version=\"4\"><GLOBAL_EQ lowCut=\"" + v + "\" highCut=\"" + v
                                            + "\"/><IR slot=\"1\" isLegacy=\"1\" path=\"" + wav.getFullPathName()
                                            + "\" level=\"" + v + "\" delay=\"" + v + "\" dephase=\"" + v + "\" lowCut=\""
                                            + v + "\" highCut=\"" + v + "\"><FluxaCapture-Voxset x_normalized=\"" + v
                                            + "\" y_normalized=\"" + v + "\" z_normalized=\"" + v
                                            + "\"/></IR></kestrix-session>"));
        const auto expectCase = [&c] (SessionModel& read)
        {
            const auto s = settingsOf (read, 1);
            EXPECT_EQ (s.level, c.level);
            EXPECT_EQ (s.delay, c.delay);
            EXPECT_EQ (s.dephase, c.dephase);
            EXPECT_EQ (s.lowCut, c.lowCut);
            EXPECT_EQ (s.highCut, c.highCut);
            // Index -1 reads the global EQ, which received the same text through GLOBAL_EQ.
            EXPECT_EQ (read.getLowCut (-1), c.lowCut);
            EXPECT_EQ (read.getHighCut (-1), c.highCut);
            for (auto position : { s.x_normalized, s.y_normalized, s.z_normalized })
                EXPECT_EQ (position, c.position);
        };
        // The read session is checked first; the set session below must match it case by case.
        expectCase (session);

        ASSERT_TRUE (session.isSlotLoaded (1));
        const auto gain = session.getSlotGain (1);
        EXPECT_TRUE (std::isfinite (gain));
        // The gain is 10^(level/20), so 0.5 dB gives about 1.0593. At the bottom of the range it
        // is -1, the value that stands for silence.
        EXPECT_NEAR (gain, c.level <= -68.0 ? -1.0 : std::pow (10.0, c.level / 20.0), 1e-12);

        SessionModel set;
        // parseDecimal turns the same text into the value handed to every setter, so the setters
        // must limit it exactly as the reader does.
        const auto value = parseDecimal (v);
        set.setSlotLevel (1, value);
        set.setSlotDelay (1, value);
        set.setSlotDephase (1, value);
        set.setSlotPosition (1, value, value, value);
        // Slot 1 and the global EQ (-1) receive the same cuts.
        for (const int index : { 1, -1 })
        {
            set.setLowCut (index, value);
            set.setHighCut (index, value);
        }
        expectCase (set);
    }
}

// Whatever a setter is given, the session keeps what its file brings back: the values the
// reader would make of it.
TEST_F (SessionFileTest, WhatTheSettersKeepComesBackFromTheFile)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 0.0022250738585072012 is among the numbers the framework's own reading rounds to a neighbour.
    const double decimals[] = { 5e-324, -5e-324, 1e-7, 0.1 + 0.2, 0.0022250738585072012, 0.0022250738585072012 * 1000.0, -12.345678901234567, std::nextafter (10.0, 0.0),
                                std::nextafter (1000.0, 0.0), 19.999999999999996, 20000.000000000004,
                                1e308, -1e308, inf, -inf, std::nan (""), 0.0 };
    // The values include subnormals, a sum that needs all 17 digits, neighbours just inside the
    // range ends, values just outside them, both infinities and NaN. After the setter has limited
    // each one, it must save and load to the exact same double.
    for (const double value : decimals)
    {
        SCOPED_TRACE (value);
        SessionModel saved;
        for (const int index : { 2, -1 })
        {
            saved.setLowCut (index, value);
            saved.setHighCut (index, value);
        }
        saved.setSlotLevel (2, value);
        saved.setSlotDelay (2, value);
        saved.setSlotDephase (2, value);
        saved.setSlotPosition (3, value, value, value);
        // Whatever the input, the kept cut, level and delay are finite, so the file never has to
        // hold an infinity.
        for (const double kept : { saved.getLowCut (2), saved.getLowCut (-1), saved.getSlotLevel (2), saved.getSlotDelay (2) })
            EXPECT_TRUE (std::isfinite (kept)) << kept;
        // The loaded copy is compared field by field with exact equality, so any rounding in
        // writing or reading fails the test.
        expectSameStoredValues (saved, *saveAndOpen (saved));
    }

    // The integer choices run from the lowest int up past every valid value. The setters keep what
    // the reader would make of each, so the saved and loaded sessions agree.
    for (const int choice : { std::numeric_limits<int>::min(), -1, 0, 1, 2, 3, 4, 5 })
    {
        SCOPED_TRACE (choice);
        SessionModel saved;
        for (const int index : { 2, -1 })
        {
            saved.setLowSlope (index, choice);
            saved.setHighSlope (index, choice);
        }
        saved.setGlobalProcessingMode (choice);
        saved.setOutputFormat (choice);
        expectSameStoredValues (saved, *saveAndOpen (saved));
    }

    // A stereo file whose channel was never chosen, and texts a session file cannot hold.
    SessionModel saved;
    IRFileLoader loader (juce::StringArray (wav.getFullPathName()));
    loader.loadAll();
    juce::Array<LoadedIR*> entries;
    loader.getEntries (entries);
    // A freshly loaded stereo entry has no channel chosen yet. The slot must save that state and
    // read it back unchanged.
    ASSERT_EQ (entries[0]->channel, LoadedIR::channelToChoose);
    saved.setSlotIR (0, entries[0], true);
    const uint8_t ids[32] = { 1 };
    // The control characters in these texts are not stored; the comparison shows the setters drop
    // them just as the reader would.
    saved.setSlotVoxsetSource (3, ids, "mic\x02 57");
    saved.setName ("name\x1b");
    expectSameStoredValues (saved, *saveAndOpen (saved));
}

// Control characters are written by the framework as references that XML 1.0 forbids, and most
// other readers refuse the whole file over them: they are dropped from the texts.
TEST_F (SessionFileTest, ControlCharactersNeverReachTheFile)
{
    // Each control character from 1 to 31 is followed by its own code in digits, so the text read
    // back shows which characters were dropped.
    juce::String name ("A");
    for (juce::juce_wchar c = 1; c < 32; ++c)
        name += juce::String::charToString (c) + juce::String ((int) c);

    SessionModel saved;
    saved.setName (name);
    saved.setDescription ("notes\x01\r\nend");
    saved.setSlotLevel (2, -7.5);
    const uint8_t ids[32] = {};
    saved.setSlotVoxsetSource (2, ids, "mic\x02 57");
    // The setter already drops the control characters a file cannot hold.
    EXPECT_FALSE (saved.getName().containsChar (1));

    const auto file = folder.getChildFile ("control.kxs");
    ASSERT_TRUE (saved.saveToFile (file.getFullPathName()));
    const auto text = file.loadFileAsString();
    // Every character reference in the file is decoded, in hex or decimal, and must stand for tab,
    // line feed, carriage return or a code of 32 and up.
    for (int at = text.indexOf ("&#"); at >= 0; at = text.indexOf (at + 2, "&#"))
    {
        const auto reference = text.substring (at + 2).upToFirstOccurrenceOf (";", false, false);
        const int code = reference.startsWithIgnoreCase ("x") ? reference.substring (1).getHexValue32() : reference.getIntValue();
        EXPECT_TRUE (code >= 32 || code == 9 || code == 10 || code == 13) << reference;
    }
    // Raw control characters are absent too, apart from the three that XML 1.0 allows.
    for (juce::juce_wchar c = 1; c < 32; ++c)
    {
        if (c != '\t' && c != '\n' && c != '\r')
        {
            EXPECT_FALSE (text.containsChar (c)) << (int) c;
        }
    }

    SessionModel read;
    ASSERT_TRUE (read.loadFromFile (file.getFullPathName()));
    juce::String expected ("A");
    for (juce::juce_wchar c = 1; c < 32; ++c)
        expected += (c == '\t' || c == '\n' || c == '\r' ? juce::String::charToString (c) : juce::String()) + juce::String ((int) c);
    EXPECT_EQ (read.getName(), expected);
    // The \x01 is dropped and the CRLF kept.
    EXPECT_EQ (read.getDescription(), "notes\r\nend");
    EXPECT_EQ (settingsOf (read, 2).sourceName, "mic 57");
    EXPECT_EQ (read.getSlotLevel (2), -7.5);

    // Files our older versions wrote hold them as references: they are dropped on reading.
    ASSERT_TRUE (readText (read, "<kestrix-session version=\"4\" name=\"a&#7;b\" description=\"&#27;[1m\"/>"));
    EXPECT_EQ (read.getName(), "ab");
    EXPECT_EQ (read.getDescription(), "[1m");
}

TEST_F (SessionFileTest, MissingFileLeavesTheSlotSettingsWithoutSamples)
{
    SessionModel session;
    const auto missing = folder.getChildFile ("gone.wav").getFullPathName();
    ASSERT_TRUE (readText (session, "<kestrix-session version=\"4\"><IR slot=\"1\" isLegacy=\"1\" level=\"-6\" path=\""
                                        + missing + "\"/></kestrix-session>"));
    // A slot whose file is missing keeps every setting that was read and shows the file name. It
    // is not loaded and leaves the session unmodified.
    const auto s = settingsOf (session, 1);
    EXPECT_FALSE (s.sourceFound);
    EXPECT_EQ (s.displayName, "gone.wav");
    EXPECT_EQ (s.path, missing);
    EXPECT_EQ (s.level, -6.0);
    EXPECT_FALSE (session.isSlotLoaded (1));
    EXPECT_FALSE (session.isModified());
}

TEST_F (SessionFileTest, MalformedUtf8IsReadAsSingleByteText)
{
    // A lead byte that promises more bytes than the file holds must not be followed past the end.
    const char bytes[] = "<kestrix-session version=\"4\" name=\"Caf\xE9\" description=\"\xF5\xF5\xF5";
    const auto file = folder.getChildFile ("latin1.kxs");
    // sizeof - 1 leaves out the terminating zero, so the file ends on the lead bytes themselves.
    file.replaceWithData (bytes, sizeof (bytes) - 1);
    SessionModel session;
    EXPECT_FALSE (session.loadFromFile (file.getFullPathName())); // unterminated: no document

    const char complete[] = "<kestrix-session version=\"4\" name=\"Caf\xE9\"/>";
    file.replaceWithData (complete, sizeof (complete) - 1);
    ASSERT_TRUE (session.loadFromFile (file.getFullPathName()));
    // The lone byte 0xE9 is not valid UTF-8, so the text is read one byte per character and comes
    // back as é, which UTF-8 stores as C3 A9.
    EXPECT_EQ (session.getName(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
}

TEST_F (SessionFileTest, FilesThatCannotBeReadOrWritten)
{
    SessionModel session;
    session.setName ("kept");
    const auto notXml = folder.getChildFile ("notes.kxs");
    notXml.replaceWithText ("just text");
    const auto hangsTheParser = folder.getChildFile ("instruction.kxs");
    hangsTheParser.replaceWithText ("<kestrix-session version=\"4\" name=\"new\"><?p?>x</kestrix-session>");
    // An empty path, a missing file, a folder, plain text and a document with a processing
    // instruction inside the root are all refused, and none of them changes the name.
    for (const auto& path : { juce::String(), folder.getChildFile ("none.kxs").getFullPathName(),
                              folder.getFullPathName(), notXml.getFullPathName(), hangsTheParser.getFullPathName() })
        EXPECT_FALSE (session.loadFromFile (path)) << path;
    EXPECT_EQ (session.getName(), "kept");

    // Saving onto a folder's path fails and leaves the folder in place; a path under a missing
    // folder fails as well.
    EXPECT_FALSE (session.saveToFile (folder.getFullPathName()));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_FALSE (session.saveToFile (folder.getChildFile ("no/such/folder.kxs").getFullPathName()));

    // Saving over a longer file replaces it whole and leaves no temporary file behind.
    const auto target = folder.getChildFile ("keep.kxs");
    // 70000 characters of junk, longer than the session written over it. If the save kept the old
    // tail, the result would not parse.
    target.replaceWithText (juce::String::repeatedString ("<junk/>", 10000));
    ASSERT_TRUE (session.saveToFile (target.getFullPathName()));
    EXPECT_NE (juce::XmlDocument::parse (target), nullptr);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 4); // the WAV, notes, instruction, keep
}
} // namespace
} // namespace kx
