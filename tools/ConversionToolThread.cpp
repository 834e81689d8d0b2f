/*
 * Runs one batch conversion on its own thread: run fixes the target model, opens the mode's error
 * log object and calls that mode's routine. Each routine lists its sources, registers them with
 * outputNames, then convertEach walks them in path order, calling a per-file lambda that loads,
 * processes, builds a record or dump, claims output names and writes. After every file the counts
 * and fraction are published under progressLock, and any logged line marks that file as failed
 * through fileLogged. bufferA and bufferB are work buffers sized in collectSources and reused file
 * after file, and the job and observer can be set only while the thread is not running.
 */
#include "tools/ConversionToolThread.h"

#include "tools/BatchSources.h"

#include "engine/dsp/IRInverseFilter.h"
#include "engine/dsp/IRProcessor.h"
#include "engine/dsp/MaxgrainEncoder.h"
#include "engine/dsp/PadIrName.h"
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrPayloadCipher.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/IrSampleConversions.h"
#include "engine/irformats/SysExIrDump.h"
#include "engine/irformats/TextUtilities.h"
#include "engine/loader/IRFileLoader.h"
#include "engine/loader/IrPathNames.h"

#include <algorithm>
#include <charconv>

namespace kx
{
namespace
{
    constexpr int maxgrainLength = IRProcessor::maxTruncation;  // samples a Maxgrain record keeps
    constexpr int dataValues = 2048;                            // values of a ".dat" / ".udat" file
    constexpr int modelWithoutTarget = 7;                       // data frames of 32 words
    // Size limit handed to readWholeFile for .ir and .syx sources.
    constexpr juce::int64 maxSourceBytes = 64 * 1024 * 1024;

    // Indexed by ConversionJob::Mode; errorLogName appends ".log".
    const char* const logNames[] = { "Kestrix-Wav2Syx-Batch-Errors", "Kestrix-IR2Syx-Batch-Errors",
                                     "Kestrix-IRPhase-Batch-Errors", "Kestrix-IR2Dat-Batch-Errors",
                                     "Kestrix-RawSyx2Ir-Batch-Errors", "Kestrix-RefIR-Batch-Errors" };

    // A record with every field zero counts as no target chosen; run then substitutes model 7.
    bool isEmptyDevice (const DeviceVersionInfo& v)
    {
        const auto zero = [] (auto value) { return value == 0; };
        return zero (v.major) && zero (v.minor) && zero (v.info1) && zero (v.info2) && zero (v.info3)
            && zero (v.info4) && zero (v.info5) && std::all_of (std::begin (v.text), std::end (v.text), zero)
            && zero (v.flagByte) && v.version == 0.0f && zero (v.model);
    }

    juce::String channelSuffix (const LoadedIR& entry, int channel)
    {
        // A mono source gets no suffix; a stereo one gets "_L" for channel 0 and "_R" for channel
        // 1.
        if (entry.channelCount < 2)
            return {};
        return channel == 0 ? "_L" : "_R";
    }
} // namespace

ConversionToolThread::ConversionToolThread()
    : juce::Thread ("ConversionToolThread"),
      processor (std::make_unique<IRProcessor>()),
      encoder (std::make_unique<MaxgrainEncoder>())
{
}

ConversionToolThread::~ConversionToolThread()
{
    // Asks the loop to stop and waits without limit, so the file in hand finishes before the
    // members are destroyed.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void ConversionToolThread::setFileObserver (std::function<void (int)> observer)
{
    // Ignored while the thread runs, so the worker never sees the observer change under it.
    if (! isThreadRunning())
        fileObserver = std::move (observer);
}

bool ConversionToolThread::setJob (const ConversionJob& newJob)
{
    // A running thread keeps its job; false tells the caller nothing changed.
    if (isThreadRunning())
        return false;
    job = newJob;
    return true;
}

void ConversionToolThread::getProgress (BatchProgress& out) const
{
    // The whole record is copied under the lock, so a reader never sees counts from one file and
    // text from another.
    const juce::ScopedLock sl (progressLock);
    out = progress;
}

juce::String ConversionToolThread::errorLogName (int mode)
{
    if (mode < 0 || mode >= (int) std::size (logNames))
        return {};
    return juce::String (logNames[mode]) + ".log";
}

juce::File ConversionToolThread::getErrorLogFile() const
{
    // The path a run in the current mode logs to; the file exists only once some run logged a
    // line.
    return BatchErrorLog::folder().getChildFile (errorLogName (job.mode));
}

juce::String ConversionToolThread::channelIrName (const juce::String& baseName, const juce::String& suffix)
{
    // Names longer than 29 characters get the suffix over the characters from position 29, keeping
    // their length; e.g. a 32-character name with "_L" keeps characters 0 to 28, then "_L", then
    // character 31, while "Cab" becomes "Cab_L".
    constexpr int suffixAt = 29;
    if (baseName.length() <= suffixAt)
        return baseName + suffix;
    return baseName.substring (0, suffixAt) + suffix + baseName.substring (suffixAt + suffix.length());
}

juce::String ConversionToolThread::formatDataValues (const double* values, int count)
{
    juce::MemoryOutputStream text;
    char number[64];
    for (int i = 0; i < count; ++i)
    {
        // std::to_chars ignores the locale: a comma-decimal locale still gets "1.234560e+02".
        const auto result = std::to_chars (number, number + sizeof (number), values[i], std::chars_format::scientific, 6);
        // Each value is written with six digits after the point and followed by a comma and
        // newline, the last value included.
        text.write (number, (size_t) (result.ptr - number));
        text.write (",\n", 2);
    }
    return text.toString();
}

//==============================================================================
void ConversionToolThread::run()
{
    // A default target becomes model 7, whose dumps use 32-word data frames.
    if (isEmptyDevice (job.targetDevice))
        job.targetDevice.model = modelWithoutTarget;
    // A fresh log object per run; its file is created only when a line is logged.
    errorLog = std::make_unique<BatchErrorLog> (errorLogName (job.mode));

    switch (job.mode)
    {
        case ConversionJob::wavToSyx:              convertWavToSyx(); break;
        case ConversionJob::irToSyx:               convertIrToSyx(); break;
        case ConversionJob::invertIrPhase:         invertIrPhase(); break;
        case ConversionJob::irToDat:               convertIrToDat(); break;
        case ConversionJob::rawSyxToIr:            convertRawSyxToIr(); break;
        case ConversionJob::referenceCompensation: applyReferenceCompensation(); break;
        // An unknown mode does nothing, logs nothing and publishes no progress.
        default: break;
    }
}

bool ConversionToolThread::collectSources (const juce::String& wildcards)
{
    // Sources are listed afresh and the output names reset, so each run claims names from scratch,
    // with every source registered before any output is claimed.
    sources = listBatchSources (juce::File (job.sourceFolder), wildcards);
    outputNames = BatchOutputNames();
    for (const auto& f : sources)
        outputNames.addSource (f);
    {
        const juce::ScopedLock sl (progressLock);
        // The total is published before the first file, so the status can show it while the run
        // starts.
        progress.total = sources.size();
    }

    // Both work buffers are zeroed to workLength doubles, the size the per-file routines rely on.
    setZeroedSize (bufferA, (size_t) workLength * sizeof (double));
    setZeroedSize (bufferB, (size_t) workLength * sizeof (double));
    // An empty list ends the mode's routine before convertEach, leaving done and total at 0.
    return ! sources.isEmpty();
}

bool ConversionToolThread::startFile (int index)
{
    // Each handled file is reported by index when the loop moves past it, so the last file is
    // reported too, also when the run stops early.
    if (index > 0 && fileObserver)
        fileObserver (index - 1);
    // The loop ends at the end of the list or when asked to exit, checked only between files.
    return index < sources.size() && ! threadShouldExit();
}

juce::StringArray ConversionToolThread::sourcePathList() const
{
    juce::StringArray paths;
    for (const auto& f : sources)
        paths.add (f.getFullPathName());
    return paths;
}

juce::File ConversionToolThread::makeOutputFile (const juce::String& fileName, const juce::String& pathWord) const
{
    // Builds destination/pathWord/fileName; pathWord may hold sub-folders, as in
    // "PHASE_INVERT/sub".
    return juce::File (job.destinationFolder).getChildFile (pathWord).getChildFile (fileName);
}

bool ConversionToolThread::writeOutput (const juce::File& output, const juce::MemoryBlock& bytes,
                                        const juce::File& source, const juce::String& errorPath)
{
    // An output that would land on a source is not written and is logged as a conversion error for
    // that source.
    if (outputNames.isSource (output))
    {
        logError ("Error converting IR: " + source.getFullPathName());
        return false;
    }
    // writeMemoryToFile returns an error text, empty on success; errorPath is the path the log
    // line names.
    const auto error = writeMemoryToFile (output, bytes);
    if (error.isNotEmpty())
        logError (error + ": " + errorPath);
    return error.isEmpty();
}

bool ConversionToolThread::writeDataFile (const juce::File& file, const double* values, int count)
{
    juce::MemoryBlock text;
    const auto formatted = formatDataValues (values, count);
    text.append (formatted.toRawUTF8(), formatted.getNumBytesAsUTF8());
    // Logs nothing itself; the write lambda in convertIrToDat logs failures with the file's path.
    return writeMemoryToFile (file, text).isEmpty();
}

void ConversionToolThread::logError (const juce::String& line)
{
    // Marks the file in hand as failed even when the log file cannot be opened.
    fileLogged = true;
    if (errorLog != nullptr)
        errorLog->log (line);
}

void ConversionToolThread::loadWorkingBuffer (juce::MemoryBlock& buffer, const juce::MemoryBlock& samples, int count)
{
    buffer.fillWith (0);
    // The count is held to workLength and to the doubles the block holds; whatever is not copied
    // stays zero.
    count = juce::jlimit (0, juce::jmin (workLength, (int) (samples.getSize() / sizeof (double))), count);
    if (count > 0)
        std::memcpy (buffer.getData(), samples.getData(), (size_t) count * sizeof (double));
}

void ConversionToolThread::applyProcessingMode (double* samples)
{
    // noTrim leaves the samples as they are.
    if (job.processingMode == ConversionJob::autoTrim)
        processor->autoTrim (samples);
    else if (job.processingMode == ConversionJob::minimumPhase)
        processor->makeMinimumPhase (samples, 0.0);
}

bool ConversionToolThread::buildRecord (const juce::MemoryBlock& prepared, int maxgrainCount, const juce::String& name)
{
    const auto padded = padIrName (name, 0);
    // The standard format builds the record straight from the prepared samples.
    if (job.irFormat != ConversionJob::maxgrainFormat)
        return buildIrRecord (prepared, irTypeFloat, padded, irRecordWords, record);

    // The Maxgrain path truncates with a fade into bufferA, encodes, builds and enciphers, failing
    // at the first step that fails; the prepared samples in bufferB stay unchanged.
    bufferA.fillWith (0);
    processor->copyTruncateWithFade (static_cast<const double*> (prepared.getData()), samplesOf (bufferA), maxgrainCount);
    return encoder->encode (samplesOf (bufferA))
        && buildIrRecord (bufferA, irTypeMaxgrain, padded, irRecordWords, record)
        && encipherIrRecord (record);
}

bool ConversionToolThread::buildDump (const DeviceVersionInfo& target)
{
    // Builds the dump from record into dump for the given target; the two zeros leave it aimed at
    // no slot.
    return buildSysExIrDump7A (record, 0, 0, target, &job.bankBases, dump);
}

bool ConversionToolThread::writeChannels (const LoadedIR& entry, const juce::File& source, const ChannelOutputs& outputs,
                                          const std::function<void (double*)>& prepare)
{
    const auto base = baseNameOfPath (source.getFullPathName());
    const bool maxgrain = job.irFormat == ConversionJob::maxgrainFormat;
    bool allWritten = true;
    // At most two channels; a channel that fails is logged and the next one still runs.
    for (int c = 0; c < juce::jmin (2, entry.channelCount); ++c)
    {
        const auto suffix = channelSuffix (entry, c);
        // storedName keeps the name stored in the entry; otherwise the file's base name gets the
        // channel suffix from position 29.
        const auto name = outputs.storedName ? entry.name : channelIrName (base, suffix);

        // The buffer is reloaded from the channel's own samples and prepared afresh for each
        // channel.
        loadWorkingBuffer (bufferB, c == 0 ? entry.samples : entry.samples2, workLength);
        prepare (samplesOf (bufferB));

        if (! buildRecord (bufferB, outputs.maxgrainCount, name) || ! buildDump (*outputs.target))
        {
            logError ("Error converting IR: " + source.getFullPathName());
            allWritten = false;
            continue;
        }
        // A Maxgrain ".ir" file is named as its dump, a distinct name included.
        juce::Array<juce::File> wanted { makeOutputFile (base + suffix + outputs.fileTail + ".syx", outputs.dumpFolder) };
        if (maxgrain)
            wanted.add (makeOutputFile (base + suffix + outputs.fileTail + ".ir", outputs.irFolder));
        // The files are claimed together, so a number tag goes on both and they keep matching
        // names.
        const auto paths = outputNames.claim (wanted);
        // The write comes before allWritten in the expression, so it still runs after an earlier
        // channel failed.
        allWritten = writeOutput (paths[0], dump, source, paths[0].getFullPathName()) && allWritten;
        if (! maxgrain)
            continue;

        // The ".ir" file keeps the prepared samples, before the Maxgrain encoding.
        juce::MemoryBlock image;
        // The first argument marks the file as minimum phase when the outputs ask for it.
        if (! writeIrFile (outputs.minimumPhase ? 1 : 0, padIrName (name, 0), bufferB, image))
        {
            logError ("Error converting IR: " + source.getFullPathName());
            allWritten = false;
            continue;
        }
        // Here the log line names the source rather than the .ir path.
        allWritten = writeOutput (paths[1], image, source, source.getFullPathName()) && allWritten;
    }
    return allWritten;
}

void ConversionToolThread::convertEach (const std::function<FileResult (const juce::File&)>& convert)
{
    int converted = 0, failed = 0;
    for (int index = 0; startFile (index); ++index)
    {
        // Cleared per file, so only lines logged while this file is handled count it as failed.
        fileLogged = false;
        const auto result = convert (sources.getReference (index));
        if (result == FileResult::converted)
            ++converted;
        // Failures count files that logged a line, whatever result their lambda returned.
        if (fileLogged)
            ++failed;

        const juce::ScopedLock sl (progressLock);
        progress.failed = failed; // also for a file that moves no progress
        // An unpublished file leaves fraction and done in place; e.g. with 4 sources, index 1
        // publishes 0.5 and index 3 publishes maxFraction rather than 1.
        if (result != FileResult::unpublished)
        {
            progress.fraction = BatchProgress::fractionAfter (index, sources.size());
            progress.done = converted;
        }
    }
}

bool ConversionToolThread::loadNext (IRFileLoader& loader, LoadedIR& entry)
{
    // The entry is reset first, so a failed load cannot keep the previous file's loaded flag or
    // samples.
    entry = LoadedIR();
    loader.loadEntry (entry);
    return entry.loaded;
}

bool ConversionToolThread::readSourceIr (const juce::File& source, juce::MemoryBlock& samples, int& count,
                                         bool& minimumPhase, juce::String& name)
{
    juce::MemoryBlock data;
    // Reads the whole file, up to maxSourceBytes, then parses it as an .ir file; either step
    // failing gives false.
    return readWholeFile (source, data, maxSourceBytes) && readIrFile (data, samples, count, minimumPhase, name);
}

//==============================================================================
void ConversionToolThread::convertWavToSyx()
{
    if (! collectSources ("*.wav"))
        return;

    IRFileLoader loader (sourcePathList());
    LoadedIR entry;
    convertEach ([&] (const juce::File& source)
    {
        // An unreadable WAV is logged but does not move the bar or the done count.
        if (! loadNext (loader, entry))
        {
            logError ("Invalid .wav IR: " + source.getFullPathName());
            return FileResult::unpublished;
        }

        // Only the processed length counts towards the energy: what lies past it is dropped.
        const int length = (int) juce::jmin<uint32_t> (entry.sourceLength, (uint32_t) maxgrainLength);
        // Dumps for the job's target go to SYX, and with Maxgrain the .ir files to IR, named from
        // the source's base name.
        const ChannelOutputs outputs { "SYX", "IR", "", &job.targetDevice, maxgrainLength,
                                       job.processingMode == ConversionJob::minimumPhase, false };
        const bool done = writeChannels (entry, source, outputs, [&] (double* samples)
        {
            // Truncation comes before normalising, and trimming or minimum phase last, on the
            // normalised samples.
            processor->truncateWithFade (samples, length);
            processor->normaliseEnergy (samples, workLength);
            applyProcessingMode (samples);
        });
        // Failed channels were already logged in writeChannels, so such a file counts as failed
        // while the bar still moves.
        return done ? FileResult::converted : FileResult::notCounted;
    });
}

void ConversionToolThread::convertIrToSyx()
{
    if (! collectSources ("*.ir"))
        return;

    IRFileLoader loader (sourcePathList());
    LoadedIR entry;
    convertEach ([&] (const juce::File& source)
    {
        // An unloadable .ir is neither logged nor counted, but the bar moves past it.
        if (! loadNext (loader, entry))
            return FileResult::notCounted;

        // A blank stored name becomes "EMPTY".
        const auto name = entry.name.trim().isEmpty() ? juce::String ("EMPTY") : entry.name;
        loadWorkingBuffer (bufferB, entry.samples, entry.sampleCount);
        processor->normaliseEnergy (samplesOf (bufferB), maxgrainLength);
        // An IR that is already minimum phase skips the processing mode.
        if (! entry.minimumPhase)
            applyProcessingMode (samplesOf (bufferB));
        if (! buildRecord (bufferB, maxgrainLength, name) || ! buildDump (job.targetDevice))
            return FileResult::notCounted;

        const auto syx = outputNames.claim (makeOutputFile (baseNameOfPath (source.getFullPathName()) + ".syx", "SYX"));
        return writeOutput (syx, dump, source, syx.getFullPathName()) ? FileResult::converted : FileResult::notCounted;
    });
}

void ConversionToolThread::invertIrPhase()
{
    if (! collectSources ("*.ir"))
        return;

    const juce::File sourceFolder (job.sourceFolder);
    convertEach ([&] (const juce::File& source)
    {
        juce::MemoryBlock samples, image;
        int count = 0;
        bool minimumPhase = false;
        juce::String name;
        if (! readSourceIr (source, samples, count, minimumPhase, name))
        {
            logError ("Invalid IR file: " + source.getFullPathName());
            return FileResult::unpublished;
        }

        auto* s = samplesOf (samples);
        // Every double in the read block is negated, whatever count the file reported.
        for (size_t i = 0; i < samples.getSize() / sizeof (double); ++i)
            s[i] = -s[i];

        // The output mirrors the source's sub-folder below PHASE_INVERT.
        const auto folder = "PHASE_INVERT/" + source.getParentDirectory().getRelativePathFrom (sourceFolder);
        const auto output = outputNames.claim (makeOutputFile (baseNameOfPath (source.getFullPathName()) + ".ir", folder));
        const bool written = writeIrFile (minimumPhase ? 1 : 0, name, samples, image)
                          && writeOutput (output, image, source, source.getFullPathName());
        // Failing to build or write the image leaves the bar in place; only writeOutput's failures
        // are logged.
        return written ? FileResult::converted : FileResult::unpublished;
    });
}

void ConversionToolThread::convertIrToDat()
{
    if (! collectSources ("*.ir"))
        return;

    // One buffer of dataValues doubles, reused for every file's second data file.
    std::vector<double> values ((size_t) dataValues);
    const auto write = [&] (const juce::File& file, const double* v, int n)
    {
        // A data file that would replace a source, or fails to write, is logged with its own path.
        if (! outputNames.isSource (file) && writeDataFile (file, v, n))
            return true;
        logError ("Error encountered writing: " + file.getFullPathName());
        return false;
    };

    convertEach ([&] (const juce::File& source)
    {
        juce::MemoryBlock samples;
        int count = 0;
        bool minimumPhase = false;
        juce::String name;
        if (! readSourceIr (source, samples, count, minimumPhase, name))
            return FileResult::unpublished;

        // The reported count is held to 0..irFileMaxSamples before loading.
        count = juce::jlimit (0, irFileMaxSamples, count);
        loadWorkingBuffer (bufferB, samples, count);
        applyProcessingMode (samplesOf (bufferB));

        const bool maxgrain = job.irFormat == ConversionJob::maxgrainFormat;
        const auto base = baseNameOfPath (source.getFullPathName());
        // Both files are claimed together so they share any number tag.
        const auto paths = outputNames.claim ({ makeOutputFile (base + ".irdat", "DAT"),
                                                makeOutputFile (base + (maxgrain ? ".udat" : ".dat"), "DAT") });
        // The .irdat file holds the processed samples, count of them; when it fails the second
        // file is not written.
        if (! write (paths[0], samplesOf (bufferB), count))
            return FileResult::notCounted;

        juce::MemoryBlock* packed = &bufferB;
        if (maxgrain)
        {
            bufferA.fillWith (0);
            // The Maxgrain path truncates to at most maxgrainLength with a fade into bufferA and
            // encodes it there, leaving bufferB unchanged.
            processor->copyTruncateWithFade (samplesOf (bufferB), samplesOf (bufferA), juce::jmin (count, maxgrainLength));
            encoder->encode (samplesOf (bufferA));
            packed = &bufferA;
        }
        // Packs the chosen buffer into the dataValues doubles written as the .dat or .udat file.
        packDoubleRecord (*packed, values.data(), maxgrain);
        return write (paths[1], values.data(), dataValues) ? FileResult::converted : FileResult::notCounted;
    });
}

void ConversionToolThread::convertRawSyxToIr()
{
    if (! collectSources ("*.syx"))
        return;

    convertEach ([&] (const juce::File& source)
    {
        juce::MemoryBlock data, payload, samples, image;
        // Only files of more than 5 bytes holding 0x67 at offset 5, the function 0x67 dumps, are
        // parsed; any other .syx is skipped without a log line or progress.
        if (! readWholeFile (source, data, maxSourceBytes) || data.getSize() <= 5
            || static_cast<const juce::uint8*> (data.getData())[5] != 0x67
            || ! parseLegacySysExIr (data, payload) || ! payloadToDoubles (payload, samples))
            return FileResult::unpublished;

        // Loads irPayloadWords samples, fewer when the payload holds fewer.
        loadWorkingBuffer (bufferB, samples, irPayloadWords);
        applyProcessingMode (samplesOf (bufferB));

        const auto base = baseNameOfPath (source.getFullPathName());
        // The .ir takes the file's base name as its stored name and is flagged minimum phase only
        // in Min Phase mode.
        if (! writeIrFile (job.processingMode == ConversionJob::minimumPhase ? 1 : 0, base, bufferB, image))
        {
            logError ("Error converting IR: " + source.getFullPathName());
            return FileResult::notCounted;
        }
        return writeOutput (outputNames.claim (makeOutputFile (base + ".ir", "IR")), image, source, source.getFullPathName())
                   ? FileResult::converted : FileResult::notCounted;
    });
}

void ConversionToolThread::applyReferenceCompensation()
{
    if (! collectSources ("*.syx;*.wav;*.ir"))
        return;

    // The reference length is held to 8192, workLength and the samples actually stored; e.g. a
    // count of 300 with 200 stored samples gives 200 when workLength is larger.
    const auto referenceCount = juce::jlimit (0, juce::jmin (ConversionJob::maxReferenceSamples, workLength),
                                              juce::jmin (job.referenceCount, (int) job.referenceSamples.size()));
    if (referenceCount == 0)
    {
        // Logged without a file, so the run leaves a log line while failed stays 0 and no file is
        // converted.
        logError ("No Reference IR selected.");
        return;
    }

    IRInverseFilter filter;
    {
        // A zero-padded copy of workLength doubles, local to this block, is handed to
        // setReference.
        std::vector<double> reference ((size_t) workLength, 0.0);
        std::copy_n (job.referenceSamples.begin(), referenceCount, reference.begin());
        filter.setReference (reference.data(), referenceCount);
    }

    DeviceVersionInfo target;
    // Reference compensation always builds for model 7, whatever target the job holds.
    target.model = modelWithoutTarget;

    IRFileLoader loader (sourcePathList());
    LoadedIR entry;
    convertEach ([&] (const juce::File& source)
    {
        if (! loadNext (loader, entry))
        {
            logError ("Invalid IR: " + source.getFullPathName());
            return FileResult::unpublished;
        }

        const bool wav = entry.kind == LoadedIR::kindWav;
        // WAV sources use their source length, other sources their sample count, both at most
        // maxgrainLength.
        const int length = wav ? (int) juce::jmin<uint32_t> (entry.sourceLength, (uint32_t) maxgrainLength)
                               : juce::jmin (entry.sampleCount, maxgrainLength);
        // Outputs go to BATCH with the "_c" tail; non-WAV sources keep the name stored in the
        // entry.
        const ChannelOutputs outputs { "BATCH", "BATCH", "_c", &target, length, false, ! wav };
        const bool done = writeChannels (entry, source, outputs, [&] (double* samples)
        {
            // The inverse filter runs first, then energy is normalised over the entry's sample
            // count held to workLength.
            filter.apply (samples);
            processor->normaliseEnergy (samples, juce::jlimit (0, workLength, entry.sampleCount));
        });
        return done ? FileResult::converted : FileResult::notCounted;
    });
}
} // namespace kx
