/*
 * Checks how IRFileLoader handles device SysEx dumps. A fixture builds a record holding a
 * decaying, sign-alternating ramp, wraps it in a dump and writes it to a temporary folder. It then
 * points its single loader at that file and copies out the first entry. The tests check a good
 * dump and dumps corrupted in one byte. They check that a Maxgrain-typed record is refused but
 * kept raw for passing on unchanged. They also check that makeDeviceRecord appends a record whose
 * size and type follow the requested format.
 */
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/IrSampleConversions.h"
#include "engine/irformats/SysExIrDump.h"
#include "engine/loader/IRFileLoader.h"
#include "tests/engine/loader/TestWav.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx
{
namespace
{
// The one loader is reused. Each loadOne call replaces its file with setFile before loading.
class IRFileLoaderDumpTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    const juce::File folder = temp.path;
    IRFileLoader loader;

    /** A standard device record of a decaying ramp, with the given type byte. */
    static juce::MemoryBlock makeRecord (uint8_t type, const juce::String& name)
    {
        // 2040 zeroed doubles are filled with s[i] = 0.5·e^(−i/100), negated on odd i, so s[1] =
        // −0.5·e^(−0.01) ≈ −0.495.
        juce::MemoryBlock samples (2040 * sizeof (double), true);
        auto* s = static_cast<double*> (samples.getData());
        for (int i = 0; i < 2040; ++i)
            s[i] = 0.5 * std::exp (-i / 100.0) * (i % 2 == 0 ? 1 : -1);
        juce::MemoryBlock record;
        // A build failure is reported through EXPECT, but the record is still returned.
        EXPECT_TRUE (buildIrRecord (samples, type, name, irRecordWords, record));
        return record;
    }

    juce::File writeDump (const juce::String& fileName, const juce::MemoryBlock& record)
    {
        juce::MemoryBlock dump;
        EXPECT_TRUE (buildSysExIrDump5A (record, 0x10, 1, 2, dump));
        const auto file = folder.getChildFile (fileName);
        file.replaceWithData (dump.getData(), dump.getSize());
        return file;
    }

    // The entry is returned by value, so it stays valid after the next setFile or load on the
    // shared loader.
    LoadedIR loadOne (const juce::File& file)
    {
        loader.setFile (file.getFullPathName());
        loader.loadAll();
        juce::Array<LoadedIR*> entries;
        loader.getEntries (entries);
        return *entries[0];
    }
};

TEST_F (IRFileLoaderDumpTest, DeviceDumpLoadsItsRecord)
{
    const auto record = makeRecord (irTypeFloat, "Greenback");
    const auto entry = loadOne (writeDump ("cab.SYX", record));
    ASSERT_TRUE (entry.loaded);
    EXPECT_EQ (entry.status, 0);
    EXPECT_EQ (entry.kind, LoadedIR::kindSysEx);
    EXPECT_EQ (entry.name, "Greenback");
    // The 2040 record samples are loaded into a 65536-sample buffer. The first two must match the
    // ramp to 1e-7.
    EXPECT_EQ (entry.sampleCount, 65536);
    EXPECT_EQ (entry.channelCount, 1);
    const auto* s = test::samplesOf (entry.samples);
    EXPECT_NEAR (s[0], 0.5, 1e-7);
    EXPECT_NEAR (s[1], -0.5 * std::exp (-0.01), 1e-7);
}

TEST_F (IRFileLoaderDumpTest, BrokenDumpsReportInvalidData)
{
    const auto good = writeDump ("good.syx", makeRecord (irTypeFloat, "Cab"));
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);

    // Each copy differs from the good dump in a single byte: the low bit of the middle byte, byte
    // 5 or byte 3. Each must load as invalid data.
    auto badChecksum = bytes;
    static_cast<uint8_t*> (badChecksum.getData())[bytes.getSize() / 2] ^= 0x01;
    auto otherFunction = bytes;
    static_cast<uint8_t*> (otherFunction.getData())[5] = 0x33;
    auto otherMaker = bytes;
    static_cast<uint8_t*> (otherMaker.getData())[3] = 0x75;

    for (const auto* data : { &badChecksum, &otherFunction, &otherMaker })
    {
        // Every variant is written to the same path, and on failure the entry's name falls back to
        // the file name.
        const auto file = folder.getChildFile ("broken.syx");
        file.replaceWithData (data->getData(), data->getSize());
        const auto entry = loadOne (file);
        EXPECT_FALSE (entry.loaded);
        EXPECT_EQ (entry.status, LoadedIR::statusInvalidData);
        EXPECT_EQ (entry.name, "broken.syx");
    }
}

TEST_F (IRFileLoaderDumpTest, MaxgrainDumpIsRefusedButPassesOnUnchanged)
{
    const auto record = makeRecord (irTypeMaxgrain, "Enciphered");
    const auto file = writeDump ("mg.syx", record);
    const auto entry = loadOne (file);
    EXPECT_FALSE (entry.loaded);
    EXPECT_EQ (entry.status, LoadedIR::statusMaxgrainSysEx);
    EXPECT_EQ (entry.name, "mg.syx");
    juce::MemoryBlock fileBytes;
    file.loadFileAsData (fileBytes);
    // The refused entry keeps the file's bytes, so the dump can still be passed on unchanged.
    EXPECT_EQ (entry.rawDump, fileBytes);

    juce::MemoryBlock out;
    ASSERT_TRUE (loader.makeDeviceRecord (entry, 1, 1, out));
    // The record rebuilt from the raw dump equals the one originally wrapped, byte for byte.
    EXPECT_EQ (out, record);
}

TEST_F (IRFileLoaderDumpTest, DeviceRecordsTakeTheFormatsTypeAndSize)
{
    std::vector<double> samples (3000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::exp (-(double) i / 300.0) * std::cos ((double) i);
    juce::MemoryBlock image;
    // The empty name given here is why the device records below carry "EMPTY".
    ASSERT_TRUE (writeIrFile (0, "", juce::MemoryBlock (samples.data(), samples.size() * sizeof (double)), image));
    const auto file = folder.getChildFile ("unnamed.ir");
    file.replaceWithData (image.getData(), image.getSize());
    const auto entry = loadOne (file);
    ASSERT_TRUE (entry.loaded);

    struct Case
    {
        int format;
        size_t bytes;
        uint8_t type;
    };
    // Formats 1 and 2 both give 8192-byte records, differing only in type; format 3 gives 262144
    // bytes.
    for (const auto& c : { Case { 1, 8192, irTypeFloat }, Case { 2, 8192, irTypeMaxgrain }, Case { 3, 262144, irTypeLongFloat } })
    {
        SCOPED_TRACE (c.format);
        // The leading "x" byte shows that records are appended. The record is then copied out from
        // offset 1.
        juce::MemoryBlock out ("x", 1); // records are appended
        ASSERT_TRUE (loader.makeDeviceRecord (entry, 1, c.format, out));
        ASSERT_EQ (out.getSize(), 1 + c.bytes);
        juce::MemoryBlock recordBlock (static_cast<const char*> (out.getData()) + 1, c.bytes);
        uint8_t type = 0;
        ASSERT_TRUE (getIrRecordType (recordBlock, type));
        EXPECT_EQ (type, c.type);
        juce::String name;
        getIrRecordName (recordBlock, name);
        EXPECT_EQ (name, "EMPTY");
        if (c.format == 1)
        {
            juce::MemoryBlock doubles;
            recordSamplesToDoubles (recordBlock, doubles);
            double energy = 0.0;
            for (int i = 0; i < 2040; ++i)
                energy += std::pow (test::samplesOf (doubles)[i], 2.0);
            EXPECT_NEAR (energy, 1.0, 1e-3); // normalised over 8192 samples, 2040 of them kept
        }
    }

    LoadedIR missing;
    missing.status = LoadedIR::statusNotFound;
    juce::MemoryBlock out;
    // A not-found entry makes no record and leaves the output block empty.
    EXPECT_FALSE (loader.makeDeviceRecord (missing, 1, 1, out));
    EXPECT_TRUE (out.isEmpty());
}
} // namespace
} // namespace kx
