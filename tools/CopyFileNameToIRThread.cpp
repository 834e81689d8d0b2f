/*
 * Renames the IR stored inside each ".syx" and ".ir" file below a folder after that file's base
 * name, on a worker thread. run lists the sources and reads each whole file into memory.
 * renameIrData then patches the name in those bytes, and replaceThroughTemporary writes them back
 * with the replaceable byteWriter. progress is shared with the polling thread under progressLock,
 * and every failure is logged with its path.
 */
#include "tools/CopyFileNameToIRThread.h"

#include "engine/dsp/PadIrName.h"
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrNameField.h"
#include "engine/irformats/SysExIrDump.h"
#include "engine/loader/IrPathNames.h"
#include "tools/BatchSources.h"

namespace kx
{
namespace
{
    // The size limit passed to readWholeFile for one source: 64 × 1024 × 1024 = 67,108,864 bytes.
    constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;

    bool writeWhole (juce::OutputStream& stream, const juce::MemoryBlock& bytes)
    {
        // The default writer puts the whole block out in one write call, and its result is the
        // success flag.
        return stream.write (bytes.getData(), bytes.getSize());
    }
} // namespace

CopyFileNameToIRThread::CopyFileNameToIRThread() : juce::Thread ("CopyFileNameToIRThread"), byteWriter (writeWhole)
{
}

CopyFileNameToIRThread::~CopyFileNameToIRThread()
{
    // The run checks threadShouldExit only between files, so the wait with no timeout lets the
    // file in hand finish.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

bool CopyFileNameToIRThread::setSourceFolder (const juce::File& folder)
{
    // run reads sourceFolder on the worker thread, so it cannot change while that thread runs.
    if (isThreadRunning())
        return false;
    sourceFolder = folder;
    return true;
}

void CopyFileNameToIRThread::setByteWriter (ByteWriter writer)
{
    if (! isThreadRunning())
        byteWriter = writer != nullptr ? std::move (writer) : ByteWriter (writeWhole);
}

void CopyFileNameToIRThread::getProgress (BatchProgress& out) const
{
    // The copy is taken under the lock, so a poller never sees counts and fraction from different
    // files.
    const juce::ScopedLock sl (progressLock);
    out = progress;
}

bool CopyFileNameToIRThread::renameIrData (juce::MemoryBlock& data, const juce::String& path)
{
    const auto extension = extensionOfPath (path);
    const auto base = baseNameOfPath (path);

    if (extension.equalsIgnoreCase (".syx"))
        return renameSysExIr (data, padIrName (base, 0)); // keeps the dump's model and address

    // Any other extension is refused, and run then logs the file as invalid.
    if (! extension.equalsIgnoreCase (".ir"))
        return false;

    // Only a file the reader accepts is ours to rename.
    juce::MemoryBlock samples;
    int count = 0;
    bool minimumPhase = false;
    juce::String storedName;
    // readIrFile only validates the file here, and its decoded outputs are discarded. The size
    // check keeps the irFileNameLength bytes given to storeIrNameField inside the block.
    if (! readIrFile (data, samples, count, minimumPhase, storedName) || data.getSize() < (size_t) irFileNameLength)
        return false;

    // ".ir" files pad the name with padIrName mode 1, whereas SysEx dumps use mode 0.
    storeIrNameField (static_cast<juce::uint8*> (data.getData()), irFileNameLength, padIrName (base, 1));
    return true;
}

juce::String CopyFileNameToIRThread::replaceThroughTemporary (const juce::File& file, const juce::MemoryBlock& bytes) const
{
    // The temporary file is created beside the target. An early return deletes it and leaves the
    // original untouched.
    juce::TemporaryFile temporary (file);
    {
        // The stream has its own scope, so the temporary is closed before it replaces the target.
        juce::FileOutputStream stream (temporary.getFile());
        if (stream.failedToOpen())
            return stream.getStatus().getErrorMessage();
        if (! byteWriter (stream, bytes))
            return stream.getStatus().failed() ? stream.getStatus().getErrorMessage() : juce::String ("Write failed");
        // Flushing here brings buffered write errors to light before the original is replaced.
        stream.flush();
        if (stream.getStatus().failed())
            return stream.getStatus().getErrorMessage();
    }
    // When the replacement fails, the original file stays as it was.
    if (! temporary.overwriteTargetFileWithTemporary())
        return "Could not replace the file";
    return {};
}

void CopyFileNameToIRThread::run()
{
    const auto files = listBatchSources (sourceFolder, "*.syx;*.ir");
    {
        const juce::ScopedLock sl (progressLock);
        // Counts from any earlier run are cleared before the new total is set.
        progress = {};
        progress.total = files.size();
    }

    int renamed = 0, failed = 0;
    // A stop is honoured only between files; the file in hand is always finished.
    for (int index = 0; index < files.size() && ! threadShouldExit(); ++index)
    {
        const auto& file = files.getReference (index);
        const auto path = file.getFullPathName();
        juce::MemoryBlock data;
        // The rename runs only after a successful read. Either failure gives "Invalid IR file",
        // and nothing is written.
        const bool valid = readWholeFile (file, data, maxFileBytes) && renameIrData (data, path);
        const auto error = valid ? replaceThroughTemporary (file, data) : juce::String ("Invalid IR file");
        if (error.isEmpty())
            ++renamed;
        else
        {
            // Log line format: the error text, then ": ", then the full path.
            errorLog.log (error + ": " + path);
            ++failed;
        }

        // An invalid file moves no progress; a failed write moves it but is not done.
        const juce::ScopedLock sl (progressLock);
        progress.failed = failed;
        if (valid)
        {
            // done counts only written files, so a valid file whose write failed moves the
            // fraction while done stays the same.
            progress.fraction = BatchProgress::fractionAfter (index, files.size());
            progress.done = renamed;
        }
    }
}
} // namespace kx
