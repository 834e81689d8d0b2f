#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    // No test may open a real prompt window by accident: until a test installs its own
    // script, every prompt is recorded here and answered "dismissed".
    kx::test::ScriptedPrompts fallbackPrompts;
    return RUN_ALL_TESTS();
}
