/*
 * Shared helpers for the tool tests. They make temporary folders, a device version record and
 * synthetic decaying IRs. They move samples between double vectors and memory blocks, and
 * round-trip ".ir" files and device dump files through the engine's readers and writers. Small
 * measures cover energy and the non-empty lines of a file.
 */
#pragma once

#include "device/sysex/DeviceReplyCodec.h"
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/IrSampleConversions.h"
#include "engine/irformats/SysExIrDump.h"
#include "tests/engine/loader/TestWav.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::test
{
/** A home folder, a source and a destination folder for one batch-tool test. */
struct ToolFolders
{
    TempHome home;
    // Members initialise in declaration order, so home exists before these paths are taken from
    // it.
    juce::File source = home.path().getChildFile ("src");
    juce::File destination = home.path().getChildFile ("out");

    ToolFolders()
    {
        source.createDirectory();
        destination.createDirectory();
    }
};

/** The version record of a connected Zentor III with that firmware major version. */
inline DeviceVersionInfo zentorVersion (int firmwareMajor)
{
    DeviceVersionInfo v;
    // Only the model and the major version are set. 16 is the same model number the link fixtures
    // use.
    v.model = 16;
    v.major = firmwareMajor;
    return v;
}

inline std::vector<double> decayingIr (int count, double seed = 1.0)
{
    std::vector<double> v ((size_t) count);
    for (int i = 0; i < count; ++i)
        v[(size_t) i] = std::exp (-i / 200.0) * std::cos (i * 0.3 * seed) * 0.5;
    return v;
}

inline juce::MemoryBlock blockOf (const std::vector<double>& v)
{
    return juce::MemoryBlock (v.data(), v.size() * sizeof (double));
}

inline std::vector<double> doublesOf (const juce::MemoryBlock& block)
{
    const auto* d = static_cast<const double*> (block.getData());
    // Trailing bytes that do not fill a double are dropped, so 20 bytes give 2 samples.
    return std::vector<double> (d, d + block.getSize() / sizeof (double));
}

/** Writes an ".ir" file; false when the image cannot be made or written. */
inline bool writeTestIr (const juce::File& file, const juce::String& name, const std::vector<double>& samples,
                         bool minimumPhase = false)
{
    juce::MemoryBlock image;
    file.getParentDirectory().createDirectory();
    // The file is replaced only when the image was built.
    return writeIrFile (minimumPhase ? 1 : 0, name, blockOf (samples), image) && file.replaceWithData (image.getData(), image.getSize());
}

struct IrFileContent
{
    bool ok = false;
    std::vector<double> samples;
    bool minimumPhase = false;
    juce::String name;
};

inline IrFileContent readTestIr (const juce::File& file)
{
    IrFileContent c;
    juce::MemoryBlock data, samples;
    int count = 0;
    if (file.loadFileAsData (data))
        c.ok = readIrFile (data, samples, count, c.minimumPhase, c.name);
    c.samples = doublesOf (samples);
    // The sample list follows the count the reader reports. A negative count gives an empty list,
    // and a count larger than the block pads with zeros.
    c.samples.resize ((size_t) juce::jmax (0, count));
    return c;
}

/** The record inside a device dump file, its slot value and its samples. */
struct DumpContent
{
    bool ok = false;
    juce::MemoryBlock record;
    int slot = -1;
    juce::uint8 model = 0, type = 0;
    juce::String name;
    std::vector<double> samples;
};

inline DumpContent readTestDump (const juce::File& file)
{
    DumpContent c;
    juce::MemoryBlock data, doubles;
    // A missing file or fewer than 6 bytes returns ok false and slot -1.
    if (! file.loadFileAsData (data) || data.getSize() < 6)
        return c;
    c.model = static_cast<const juce::uint8*> (data.getData())[4];
    // ok reflects only the parse, but the name, type and samples are still read from whatever
    // record it left.
    c.ok = parseSysExIr (data, c.record, &c.slot);
    getIrRecordName (c.record, c.name);
    getIrRecordType (c.record, c.type);
    recordSamplesToDoubles (c.record, doubles);
    c.samples = doublesOf (doubles);
    return c;
}

inline double energyOf (const std::vector<double>& v, size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < std::min (count, v.size()); ++i)
        sum += v[i] * v[i];
    return sum;
}

inline juce::StringArray linesOf (const juce::File& file)
{
    juce::StringArray lines;
    file.readLines (lines);
    // False removes only truly empty lines and keeps lines made of spaces.
    lines.removeEmptyStrings (false);
    return lines;
}

/** Starts the thread and waits for it to end. */
inline void runToEnd (juce::Thread& thread)
{
    thread.startThread();
    // A failed assertion here ends only this helper, and the calling test carries on.
    ASSERT_TRUE (thread.waitForThreadToExit (120000));
}
} // namespace kx::test
