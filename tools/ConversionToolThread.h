#pragma once

#include "tools/BatchErrorLog.h"
#include "tools/BatchOutputNames.h"
#include "tools/BatchProgress.h"
#include "tools/ConversionJob.h"

#include <functional>
#include <memory>

namespace kx
{
class IRFileLoader;
class IRInverseFilter;
class IRProcessor;
class MaxgrainEncoder;
struct LoadedIR;

/** Converts every IR file below a source folder into another form below a destination folder,
    in one of six modes (ConversionJob::Mode), on its own thread. One object serves one run:
    the owner sets the job, starts the thread, polls getProgress and deletes the object once it
    has stopped. signalThreadShouldExit stops a run before its next file; the file in hand is
    finished and every output already written stays.

    Sources are met in path order. A file that fails is logged with its path in the mode's
    error log (BatchErrorLog), counted as failed and skipped; a file counts as converted only
    when every output it should give was written. No output ever replaces a source of the run
    or another output of the run: where names clash, the later output gets a distinct name.
*/
class ConversionToolThread final : public juce::Thread
{
public:
    /** Every IR step works on this many samples. */
    static constexpr int workLength = 16384;

    ConversionToolThread();
    /** Asks the run to stop and waits for the file in hand to finish: a worker is never killed. */
    ~ConversionToolThread() override;

    /** Copies the job in; refused (false) while the thread runs. */
    bool setJob (const ConversionJob& job);
    void getProgress (BatchProgress& out) const;

    /** Called on the worker thread after each file with its index, published or not (tests stop a
        run at a chosen file through it). Set before the start. */
    void setFileObserver (std::function<void (int)> observer);

    /** The error log of a mode, in BatchErrorLog's folder. */
    static juce::String errorLogName (int mode);
    juce::File getErrorLogFile() const;

    /** The IR name of one channel of a source: the suffix ("_L", "_R" or none) is appended to a
        base name of at most 29 characters, else written over its characters 29 and 30. */
    static juce::String channelIrName (const juce::String& baseName, const juce::String& suffix);

    /** The text of a data file: each value as "%e" would print it in the C locale, then ",\n". */
    static juce::String formatDataValues (const double* values, int count);

private:
    void run() override;

    void convertWavToSyx();
    void convertIrToSyx();
    void invertIrPhase();
    void convertIrToDat();
    void convertRawSyxToIr();
    void applyReferenceCompensation();

    /** Lists the mode's sources into `sources` and the names that outputs are checked against. */
    bool collectSources (const juce::String& wildcards);

    /** What became of one source: counted, not counted (progress still published), or skipped
        without progress. Whatever it returns, a file that logged a line counts as failed. */
    enum class FileResult { converted, notCounted, unpublished };
    /** Hands every source to convert in order until a stop, counting and publishing. */
    void convertEach (const std::function<FileResult (const juce::File&)>& convert);
    static bool loadNext (IRFileLoader& loader, LoadedIR& entry);
    static bool readSourceIr (const juce::File& source, juce::MemoryBlock& samples, int& count,
                              bool& minimumPhase, juce::String& name);
    /** Reports the previous file to the observer; true while there is a next file and no stop. */
    bool startFile (int index);
    juce::StringArray sourcePathList() const;

    juce::File makeOutputFile (const juce::String& fileName, const juce::String& pathWord) const;
    /** Writes an output unless it is a source of this run ("Error converting IR: " + source).
        A failed write logs the writer's message, ": " and errorPath. True when written. */
    bool writeOutput (const juce::File& output, const juce::MemoryBlock& bytes,
                      const juce::File& source, const juce::String& errorPath);
    bool writeDataFile (const juce::File& file, const double* values, int count);
    void logError (const juce::String& line);

    /** Copies up to workLength samples into the working buffer, zeros after them. */
    void loadWorkingBuffer (juce::MemoryBlock& buffer, const juce::MemoryBlock& samples, int count);
    void applyProcessingMode (double* samples);
    /** The record of the prepared samples in the job's IR format: type 128 from the samples
        themselves, or type 160 from the first n (at most 8192) faded, encoded and enciphered. */
    bool buildRecord (const juce::MemoryBlock& prepared, int maxgrainLength, const juce::String& name);
    bool buildDump (const DeviceVersionInfo& target);

    /** Where and how the channels of one loaded source go (modes 0 and 5). */
    struct ChannelOutputs
    {
        juce::String dumpFolder, irFolder, fileTail;  // path words, and what follows name + suffix
        const DeviceVersionInfo* target = nullptr;
        int maxgrainCount = 0;      // samples a Maxgrain record keeps
        bool minimumPhase = false;  // the flag of the Maxgrain ".ir" file
        bool storedName = false;    // the IR's own name instead of the file's
    };
    /** Prepares each channel in working buffer B, then builds and writes its record and dump
        (and the ".ir" file with Maxgrain); true when every channel's outputs were written. */
    bool writeChannels (const LoadedIR& entry, const juce::File& source, const ChannelOutputs& outputs,
                        const std::function<void (double*)>& prepare);

    static double* samplesOf (juce::MemoryBlock& block) { return static_cast<double*> (block.getData()); }

    ConversionJob job;

    mutable juce::CriticalSection progressLock;
    BatchProgress progress;

    std::unique_ptr<IRProcessor> processor;
    std::unique_ptr<MaxgrainEncoder> encoder;
    std::unique_ptr<BatchErrorLog> errorLog;

    juce::Array<juce::File> sources;
    BatchOutputNames outputNames;
    bool fileLogged = false;  // the file in hand has a line in the error log
    juce::MemoryBlock bufferA, bufferB, record, dump;
    std::function<void (int)> fileObserver;

    JUCE_DECLARE_NON_COPYABLE (ConversionToolThread)
};
} // namespace kx
