/*
 * Fixes the log's path at construction but opens the FileLogger only at the first logged line, so
 * a run that logs nothing writes no file.
 */
#include "tools/BatchErrorLog.h"

namespace kx
{
BatchErrorLog::BatchErrorLog (const juce::String& fileName) : file (folder().getChildFile (fileName))
{
}

BatchErrorLog::~BatchErrorLog() = default;

juce::File BatchErrorLog::folder()
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    if (desktop != juce::File() && desktop.isDirectory())
        return desktop;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void BatchErrorLog::log (const juce::String& line)
{
    if (logger == nullptr)
    {
        logger = std::make_unique<juce::FileLogger> (file, juce::String());
        // The logger is dropped when the file does not exist after it was made, so the next line
        // tries to open it again.
        if (! file.existsAsFile())
        {
            logger.reset();
            return;
        }
    }
    logger->logMessage (line);
}
} // namespace kx
