#pragma once

#include "engine/dsp/IRResampler.h"
#include "engine/loader/LoadedIR.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kx
{
class IRProcessor;
class MaxgrainEncoder;

/** Turns a list of IR file paths into one LoadedIR per path: device ".syx" dumps, the
    system's ".ir" files and WAV files (resampled to 48000 Hz), each with its name, flags and a
    status code for files that did not load.

    Made for one job: construct with the paths, loadAll(), read the entries, delete the loader
    (the resampling table costs 1 MiB and is built once per loader, so make one loader per job
    rather than per file). It has no lock and belongs to the thread that made it.
*/
class IRFileLoader
{
public:
    /** Every WAV IR becomes this many samples at 48000 Hz, zero-padded. */
    static constexpr int wavSamples = 65536;
    static constexpr double engineRate = 48000.0;

    IRFileLoader();
    explicit IRFileLoader (const juce::StringArray& paths);
    ~IRFileLoader();

    /** Replaces the list of paths and deletes the entries; loading starts again at the first. */
    void setFiles (const juce::StringArray& paths);
    void setFile (const juce::String& path);

    /** Loads every path not loaded yet, in order; every path yields an entry, failed ones too. */
    void loadAll();

    /** Loads the next path into the entry; false, with the entry untouched, when every path
        has been loaded. */
    bool loadEntry (LoadedIR& entry);

    /** The entries in path order; they stay owned by the loader. */
    void getEntries (juce::Array<LoadedIR*>& out) const;
    void clearEntries();

    /** The ".syx", ".ir" and WAV steps of loadEntry on data already at hand. */
    bool parseSysEx (const juce::MemoryBlock& data, LoadedIR& entry);
    bool parseIrFile (const juce::MemoryBlock& data, LoadedIR& entry);
    bool parseWav (std::unique_ptr<juce::InputStream> stream, LoadedIR& entry);

    /** Shapes a loaded entry into a device IR record appended to out. processingMode: 1 none,
        2 auto trim, 3 minimum phase; outputFormat: 1 standard, 2 Maxgrain, 3 the long record. */
    bool makeDeviceRecord (const LoadedIR& entry, int processingMode, int outputFormat, juce::MemoryBlock& out);

    /** LoadedIR::Kind of a path by its extension, compared without regard to case. */
    static int getFileKind (const juce::String& path);

    /** The message a slot shows for an entry's status; empty for a status with no message. */
    static juce::String getStatusMessage (int status);

private:
    void loadFile (LoadedIR& entry);
    void resampleToEngineRate (juce::MemoryBlock& samples, double sourceRate);
    /** Parses a refused Maxgrain dump again and appends its record unchanged. */
    bool passDumpRecordOn (const juce::MemoryBlock& dump, juce::MemoryBlock& out);

    juce::StringArray paths;
    int numPaths = 0;
    int nextIndex = 0;
    juce::OwnedArray<LoadedIR> entries;
    juce::MemoryBlock record;
    std::unique_ptr<SincTable> sincTable;
    std::unique_ptr<IRProcessor> irProcessor;
    std::unique_ptr<MaxgrainEncoder> maxgrainEncoder;

    JUCE_DECLARE_NON_COPYABLE (IRFileLoader)
};
} // namespace kx
