#pragma once

#include "tools/BatchErrorLog.h"
#include "tools/BatchProgress.h"

#include <functional>
#include <memory>

namespace kx
{
/** Writes each IR file's base name into the IR name stored inside it, for every ".syx" and
    ".ir" file below a folder, on its own thread. A file is rewritten through a temporary
    sibling that replaces it only once complete, so a failed write keeps the original. Files
    that cannot be handled, or not written, are logged with their path and counted as failed;
    the run goes on. One object serves one run; the owner polls getProgress and deletes the
    object once it has stopped.
*/
class CopyFileNameToIRThread final : public juce::Thread
{
public:
    /** Puts the bytes into the stream; false when the write failed. Replaceable by tests. */
    using ByteWriter = std::function<bool (juce::OutputStream&, const juce::MemoryBlock&)>;

    static constexpr const char* logFileName = "Copy-FileName-To-IRName-Errors.log";

    CopyFileNameToIRThread();
    /** Asks the run to stop and lets the file in hand finish. */
    ~CopyFileNameToIRThread() override;

    /** Refused (false) while the thread runs. */
    bool setSourceFolder (const juce::File& folder);
    void getProgress (BatchProgress& out) const;
    void setByteWriter (ByteWriter writer);

    juce::File getErrorLogFile() const { return BatchErrorLog::folder().getChildFile (logFileName); }

    /** Renames the IR inside one file's bytes after the file's base name; false when the file
        is not a valid ".syx" dump or ".ir" file. */
    static bool renameIrData (juce::MemoryBlock& data, const juce::String& path);

private:
    void run() override;
    /** Empty on success, else the error text of the write. */
    juce::String replaceThroughTemporary (const juce::File& file, const juce::MemoryBlock& bytes) const;

    juce::File sourceFolder;
    mutable juce::CriticalSection progressLock;
    BatchProgress progress;
    BatchErrorLog errorLog { logFileName };
    ByteWriter byteWriter;

    JUCE_DECLARE_NON_COPYABLE (CopyFileNameToIRThread)
};
} // namespace kx
