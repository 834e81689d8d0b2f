#pragma once

#include "tests/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace kx::test
{
/** Saves a desktop window as the screen shows it into the build's artifacts folder, under the
    given name, with `import -window` on its peer, and loads the file back. An invalid image,
    with the reason in problem, when the window has no peer or the capture fails. */
inline juce::Image saveWindowShot (juce::Component& window, const juce::String& fileName, juce::String& problem)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
    {
        problem = "the window is not on the desktop";
        return {};
    }
    const auto folder = juce::File (KX_ARTIFACTS_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    file.deleteFile();

    juce::ChildProcess import;
    const auto windowId = juce::String ((juce::int64) (juce::pointer_sized_uint) peer->getNativeHandle());
    if (! import.start (juce::StringArray { "import", "-window", windowId, file.getFullPathName() }))
    {
        problem = "import did not start";
        return {};
    }
    import.waitForProcessToFinish (20000);
    if (import.getExitCode() != 0)
        problem = import.readAllProcessOutput();
    return juce::ImageFileFormat::loadFrom (file);
}
/** Repaints the window, lets the display settle, saves its picture and checks that the picture
    is whole and `width` pixels wide. */
inline void expectWindowShot (juce::Component& window, const juce::String& fileName, int width)
{
    window.repaint();
    pumpMessages (300);
    juce::String problem;
    const auto shot = saveWindowShot (window, fileName, problem);
    EXPECT_EQ (problem, "") << fileName;
    ASSERT_TRUE (shot.isValid()) << fileName;
    EXPECT_EQ (shot.getWidth(), width) << fileName;
}
} // namespace kx::test
