#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kx
{
/** The per-file error log of a batch tool: a file on the user's desktop (the home folder when
    there is no desktop folder) that is opened at the first line a run logs and appended to by
    later runs; a run that logs nothing creates no file. Used by one worker thread. */
class BatchErrorLog
{
public:
    /** fileName is the log's whole file name, extension included. */
    explicit BatchErrorLog (const juce::String& fileName);
    ~BatchErrorLog();

    /** Opens the log when needed and appends the line; does nothing when it cannot be opened. */
    void log (const juce::String& line);

    juce::File getFile() const { return file; }

    /** The desktop when it exists, else the home folder. */
    static juce::File folder();

private:
    juce::File file;
    std::unique_ptr<juce::FileLogger> logger;

    JUCE_DECLARE_NON_COPYABLE (BatchErrorLog)
};
} // namespace kx
