#include "engine/loader/IRFileLoader.h"

#include "engine/dsp/IRProcessor.h"
#include "engine/dsp/MaxgrainEncoder.h"
#include "engine/dsp/PadIrName.h"
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/IrSampleConversions.h"
#include "engine/irformats/SysExIrDump.h"
#include "engine/loader/IrPathNames.h"
#include "engine/loader/WavChunkCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace kx
{
namespace
{
constexpr double sincCutoff = 0.8;

// IR files are small (a long device dump is well under 1 MiB); anything far larger is not an
// IR, and reading it whole is not worth the memory.
constexpr juce::int64 maxIrFileBytes = 16 * 1024 * 1024;


/** NaN and infinities from a file would poison every later sum of the mix: they become 0. */
void zeroNonFinite (juce::MemoryBlock& samples)
{
    auto* values = static_cast<double*> (samples.getData());
    for (size_t i = 0, n = samples.getSize() / sizeof (double); i < n; ++i)
        if (! std::isfinite (values[i]))
            values[i] = 0.0;
}

/** The function byte of a device dump (byte 5 after the F0 00 01 74 header); -1 without one. */
int dumpFunction (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const uint8_t*> (data.getData());
    if (data.getSize() < 6 || bytes[0] != 0xF0 || bytes[1] != 0x00 || bytes[2] != 0x01 || bytes[3] != 0x74)
        return -1;
    return bytes[5];
}

void floatsToDoubles (const float* source, juce::MemoryBlock& out, int count)
{
    out.setSize ((size_t) count * sizeof (double));
    auto* values = static_cast<double*> (out.getData());
    for (int i = 0; i < count; ++i)
        values[i] = source[i];
}

/** The first samples of a WAV file, as many as the loader keeps, with the file's rate and its
    whole length in frames. */
struct WavSamples
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 0.0;
    juce::int64 frames = 0;
};

bool isWholeByteDepth (int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

/** Formats the framework's WAV reader opens but copies no sample of: integer PCM whose samples
    do not fill whole bytes (12 or 20 bits in 16- or 24-bit words, as some recorders write) and
    64-bit float. (It works out a depth over 64 bits from the byte rate.) */
bool frameworkCopiesNothingOf (const WavChunkWalk& walk)
{
    return ! isWholeByteDepth (walk.bitsPerSample) && walk.bitsPerSample <= 64;
}

int readWavWithFramework (std::unique_ptr<juce::InputStream> stream, WavSamples& wav)
{
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.release(), true));
    // A rate of 0 (or one that is not a number) leaves no way to place the samples in time.
    if (reader == nullptr || ! (reader->sampleRate > 0.0))
        return LoadedIR::statusUnreadable;
    const int channels = (int) reader->numChannels;
    if (channels != 1 && channels != 2)
        return LoadedIR::statusUnsupportedChannels;
    if (reader->lengthInSamples <= 0 || ! isWholeByteDepth ((int) reader->bitsPerSample))
        return LoadedIR::statusUnreadable;

    wav.sampleRate = reader->sampleRate;
    wav.frames = reader->lengthInSamples;
    wav.buffer.setSize (channels, IRFileLoader::wavSamples);
    wav.buffer.clear();
    const auto frames = (int) juce::jmin<juce::int64> (IRFileLoader::wavSamples, wav.frames);
    return reader->read (&wav.buffer, 0, frames, 0, true, true) ? LoadedIR::statusNone : LoadedIR::statusUnreadable;
}

/** Decodes integer PCM by its container (the sample is left-justified in the word, so the
    word read whole is the sample at full scale) and 64-bit float. */
int readWavOwnWay (juce::InputStream& in, const WavChunkWalk& walk, WavSamples& wav)
{
    if (! (walk.sampleRate > 0))
        return LoadedIR::statusUnreadable;
    const int channels = walk.channels;
    if (channels != 1 && channels != 2)
        return LoadedIR::statusUnsupportedChannels;

    const int container = walk.blockAlign / channels;
    const bool packedPcm = walk.formatTag == 1 && container >= 2 && container <= 4
                           && walk.bitsPerSample > (container - 1) * 8 && walk.bitsPerSample < container * 8;
    const bool doubles = walk.formatTag == 3 && walk.bitsPerSample == 64 && container == 8;
    if ((! packedPcm && ! doubles) || walk.blockAlign != container * channels)
        return LoadedIR::statusUnreadable;

    wav.sampleRate = walk.sampleRate;
    wav.frames = walk.dataBytes / walk.blockAlign;
    if (wav.frames <= 0)
        return LoadedIR::statusUnreadable;

    const auto frames = (int) juce::jmin<juce::int64> (IRFileLoader::wavSamples, wav.frames);
    juce::MemoryBlock bytes ((size_t) frames * (size_t) walk.blockAlign, true);
    if (! in.setPosition (walk.dataStart) || in.read (bytes.getData(), (int) bytes.getSize()) != (int) bytes.getSize())
        return LoadedIR::statusUnreadable;

    wav.buffer.setSize (channels, IRFileLoader::wavSamples);
    wav.buffer.clear();
    const auto* p = static_cast<const uint8_t*> (bytes.getData());
    const double fullScale = std::ldexp (1.0, container * 8 - 1);
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c, p += container)
        {
            double value = 0.0;
            if (doubles)
            {
                uint64_t word = 0;
                for (int b = container; --b >= 0;)
                    word = (word << 8) | p[b];
                std::memcpy (&value, &word, sizeof (value));
                if (! (std::abs (value) <= std::numeric_limits<float>::max()))
                    value = 0.0; // as the loader does with every value that is not finite
            }
            else
            {
                // The top byte carries the sign; the lower ones are added below it unsigned.
                int32_t word = (int8_t) p[container - 1];
                for (int b = container - 1; --b >= 0;)
                    word = (int32_t) ((uint32_t) word << 8) | p[b];
                value = word / fullScale;
            }
            wav.buffer.setSample (c, i, (float) value);
        }
    }
    return LoadedIR::statusNone;
}
} // namespace

IRFileLoader::IRFileLoader() = default;

IRFileLoader::IRFileLoader (const juce::StringArray& pathList)
    : IRFileLoader()
{
    setFiles (pathList);
}

IRFileLoader::~IRFileLoader() = default;

void IRFileLoader::setFiles (const juce::StringArray& pathList)
{
    paths = pathList;
    numPaths = paths.size();
    nextIndex = 0;
    entries.clear();
}

void IRFileLoader::setFile (const juce::String& path)
{
    setFiles (juce::StringArray (path));
}

void IRFileLoader::loadAll()
{
    while (nextIndex < numPaths)
    {
        auto entry = std::make_unique<LoadedIR>();
        loadEntry (*entry);
        entries.add (entry.release());
    }
}

void IRFileLoader::getEntries (juce::Array<LoadedIR*>& out) const
{
    out.clearQuick();
    out.addArray (entries);
}

void IRFileLoader::clearEntries()
{
    entries.clear();
}

int IRFileLoader::getFileKind (const juce::String& path)
{
    const auto extension = extensionOfPath (path);
    if (extension.equalsIgnoreCase (".syx"))
        return LoadedIR::kindSysEx;
    if (extension.equalsIgnoreCase (".ir"))
        return LoadedIR::kindIr;
    if (extension.equalsIgnoreCase (".wav"))
        return LoadedIR::kindWav;
    return LoadedIR::kindOther;
}

juce::String IRFileLoader::getStatusMessage (int status)
{
    switch (status)
    {
        case LoadedIR::statusNotFound: return "File could not be located.";
        case LoadedIR::statusUnsupportedType: return "File type not supported.";
        case LoadedIR::statusMaxgrainSysEx:
            return "Maxgrain .syx is not supported.\nTo include an Maxgrain IR in your mix, please use "
                   "the.ir file created at the time of Maxgrain capture or conversion.";
        case LoadedIR::statusInvalidData: return "File contains invalid data.";
        case LoadedIR::statusUnsupportedChannels: return "File contains an unsupported number of channels.";
        case LoadedIR::statusUnreadable: return "File data cannot be read.";
        default: return {};
    }
}

bool IRFileLoader::loadEntry (LoadedIR& entry)
{
    if (nextIndex >= numPaths)
        return false;

    entry = LoadedIR();
    entry.path = paths[nextIndex++];
    loadFile (entry);

    if (! entry.loaded)
        entry.name = fileNameOfPath (entry.path);
    return true;
}

void IRFileLoader::loadFile (LoadedIR& entry)
{
    const auto file = fileOfPath (entry.path);
    if (entry.path.isEmpty() || ! file.existsAsFile())
    {
        entry.status = LoadedIR::statusNotFound;
        return;
    }

    entry.kind = getFileKind (entry.path);
    if (entry.kind == LoadedIR::kindWav)
    {
        parseWav (std::make_unique<juce::FileInputStream> (file), entry);
        return;
    }
    if (entry.kind != LoadedIR::kindSysEx && entry.kind != LoadedIR::kindIr)
    {
        entry.status = LoadedIR::statusUnsupportedType;
        return;
    }

    juce::MemoryBlock data;
    if (! readWholeFile (file, data, maxIrFileBytes))
        entry.status = LoadedIR::statusInvalidData;
    else if (entry.kind == LoadedIR::kindSysEx)
        parseSysEx (data, entry);
    else
        parseIrFile (data, entry);
}

bool IRFileLoader::parseIrFile (const juce::MemoryBlock& data, LoadedIR& entry)
{
    entry.loaded = readIrFile (data, entry.samples, entry.sampleCount, entry.minimumPhase, entry.name);
    if (! entry.loaded)
    {
        // Reported, not hidden: the slot would otherwise show the new name over the old IR.
        entry.status = LoadedIR::statusInvalidData;
        entry.sampleCount = 0;
        entry.minimumPhase = false;
        entry.samples.reset();
        return false;
    }
    zeroNonFinite (entry.samples);
    entry.channelCount = 1;
    return true;
}

bool IRFileLoader::parseWav (std::unique_ptr<juce::InputStream> stream, LoadedIR& entry)
{
    entry.loaded = false;
    auto* fileStream = dynamic_cast<juce::FileInputStream*> (stream.get());
    const bool opened = stream != nullptr && (fileStream == nullptr || fileStream->openedOk());
    // The chunks are checked before the framework's reader sees them: it would allocate
    // whatever a metadata chunk claims, gigabytes for a damaged file of a few bytes, and parse
    // malformed XML metadata past its end. A file without sample data after its format would
    // come back from that reader as an empty one, which must not pass for a silent IR.
    const auto walk = opened ? walkWavChunks (*stream) : WavChunkWalk();
    if (! walk.safe || ! walk.hasSampleData)
    {
        entry.status = LoadedIR::statusUnreadable;
        return false;
    }

    WavSamples wav;
    const int status = frameworkCopiesNothingOf (walk) ? readWavOwnWay (*stream, walk, wav)
                                                       : readWavWithFramework (std::move (stream), wav);
    if (status != LoadedIR::statusNone)
    {
        entry.status = status;
        return false;
    }
    const auto& buffer = wav.buffer;
    const auto sampleRate = wav.sampleRate;
    const auto frames = wav.frames;

    const int channels = buffer.getNumChannels();
    entry.stereo = channels == 2;
    if (entry.stereo)
        entry.channel = LoadedIR::channelToChoose;
    entry.channelCount = channels;
    entry.sourceLength = (uint32_t) frames;
    entry.sampleCount = wavSamples;

    juce::MemoryBlock* outputs[] = { &entry.samples, &entry.samples2 };
    for (int c = 0; c < channels; ++c)
    {
        floatsToDoubles (buffer.getReadPointer (c), *outputs[c], wavSamples);
        zeroNonFinite (*outputs[c]);
        if (sampleRate != engineRate)
            resampleToEngineRate (*outputs[c], sampleRate);
    }

    entry.name = baseNameOfPath (entry.path);
    entry.loaded = true;
    return true;
}

void IRFileLoader::resampleToEngineRate (juce::MemoryBlock& samples, double sourceRate)
{
    // Built on first use: a loader that meets no WAV file at another rate never needs it.
    if (sincTable == nullptr)
    {
        sincTable = std::make_unique<SincTable>();
        makeSincTable (sincCutoff, *sincTable);
    }

    juce::MemoryBlock resampled ((size_t) wavSamples * sizeof (double), true);
    auto* output = static_cast<double*> (resampled.getData());
    resampleIr (static_cast<const double*> (samples.getData()), output, 1.0 - sourceRate / engineRate,
                wavSamples, *sincTable);

    // A faster source fills only part of the output: the rest would be the resampler running
    // past the end of the input. The count is limited in double before it becomes an integer.
    const double kept = sourceRate < engineRate ? wavSamples
                                                : std::floor (engineRate / sourceRate * wavSamples);
    const int keptSamples = (int) juce::jlimit (0.0, (double) wavSamples, kept);
    std::fill (output + keptSamples, output + wavSamples, 0.0);
    samples = std::move (resampled);
}

bool IRFileLoader::parseSysEx (const juce::MemoryBlock& data, LoadedIR& entry)
{
    entry.loaded = false;
    const int function = dumpFunction (data);
    record.reset();
    bool parsed = false;
    if (function == 0x5A || function == 0x7A)
    {
        entry.sampleCount = function == 0x5A ? wavSamples : packedRecordSamples;
        parsed = parseSysExIr (data, record);
    }
    else if (function == 0x67)
    {
        entry.sampleCount = packedRecordSamples;
        parsed = parseLegacySysExIr (data, record);
    }

    // A dump that does not parse is reported, not passed on as if it had loaded.
    if (! parsed || record.getSize() <= (size_t) irRecordTypeOffset)
    {
        entry.status = LoadedIR::statusInvalidData;
        entry.sampleCount = 0;
        return false;
    }
    if (static_cast<const uint8_t*> (record.getData())[irRecordTypeOffset] == irTypeMaxgrain)
    {
        entry.status = LoadedIR::statusMaxgrainSysEx;
        entry.rawDump = data;
        return false;
    }

    if (function == 0x67)
    {
        payloadToDoubles (record, entry.samples); // the payload carries no name
    }
    else
    {
        recordSamplesToDoubles (record, entry.samples);
        getIrRecordName (record, entry.name);
    }
    zeroNonFinite (entry.samples);
    entry.loaded = true;
    entry.channelCount = 1;
    return true;
}

bool IRFileLoader::makeDeviceRecord (const LoadedIR& entry, int processingMode, int outputFormat,
                                     juce::MemoryBlock& out)
{
    if (! entry.loaded)
        return entry.status == LoadedIR::statusMaxgrainSysEx && passDumpRecordOn (entry.rawDump, out);

    // The shaping tools hold large transform buffers: only loaders that make records build them.
    if (irProcessor == nullptr)
    {
        irProcessor = std::make_unique<IRProcessor>();
        maxgrainEncoder = std::make_unique<MaxgrainEncoder>();
    }

    const bool longRecord = outputFormat == 3;
    const bool maxgrain = outputFormat == 2;
    const bool wav = entry.kind == LoadedIR::kindWav;
    const int limit = longRecord ? irLongRecordWords : IRProcessor::maxTruncation;

    juce::MemoryBlock work ((size_t) (longRecord ? irLongRecordWords : IRProcessor::irLength) * sizeof (double), true);
    const auto& source = entry.channel == LoadedIR::channelFirst ? entry.samples : entry.samples2;
    work.copyFrom (source.getData(), 0, juce::jmin (source.getSize(), work.getSize()));
    auto* samples = static_cast<double*> (work.getData());

    if (! longRecord && wav)
        irProcessor->truncateWithFade (samples, (int) juce::jmin<uint32_t> (entry.sourceLength, (uint32_t) limit));
    if (wav || entry.kind == LoadedIR::kindIr)
        irProcessor->normaliseEnergy (samples, limit);
    if (! longRecord && (wav || (entry.kind == LoadedIR::kindIr && ! entry.minimumPhase)))
    {
        if (processingMode == 2)
            irProcessor->autoTrim (samples);
        else if (processingMode == 3)
            irProcessor->makeMinimumPhase (samples, 0.0);
    }
    if (maxgrain)
    {
        irProcessor->truncateWithFade (samples, IRProcessor::maxTruncation);
        if (! maxgrainEncoder->encode (samples))
            return false;
    }

    const auto name = entry.name.trim().isEmpty() ? juce::String ("EMPTY") : entry.name;
    const uint8_t type = maxgrain ? irTypeMaxgrain : longRecord ? irTypeLongFloat : irTypeFloat;
    if (! buildIrRecord (work, type, padIrName (name, 0), longRecord ? irLongRecordWords : irRecordWords, record))
        return false;
    if (maxgrain && ! encipherIrRecord (record))
        return false;
    out.append (record.getData(), record.getSize());
    return true;
}

bool IRFileLoader::passDumpRecordOn (const juce::MemoryBlock& dump, juce::MemoryBlock& out)
{
    const int function = dumpFunction (dump);
    record.reset();
    const bool parsed = function == 0x67 ? parseLegacySysExIr (dump, record)
                      : function == 0x5A || function == 0x7A ? parseSysExIr (dump, record)
                                                             : false;
    if (! parsed)
        return false;
    out.append (record.getData(), record.getSize());
    return true;
}
} // namespace kx
