#pragma once

#include "engine/SystemOpener.h"

namespace kx::test
{
/** Records what would be opened instead of starting the desktop's opener. */
class RecordingOpener final : public SystemOpener
{
public:
    RecordingOpener() { SystemOpener::set (this); }
    ~RecordingOpener() override { SystemOpener::set (nullptr); }

    juce::StringArray launched;

protected:
    bool launch (const juce::StringArray& arguments) override
    {
        launched.add (arguments.joinIntoString ("|"));
        return true;
    }
};
} // namespace kx::test
