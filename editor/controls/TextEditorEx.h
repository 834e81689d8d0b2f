#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** A text editor that repaints as the mouse enters and leaves it, so that the look-and-feel
    can draw a hover state. */
class TextEditorEx : public juce::TextEditor
{
public:
    TextEditorEx() : juce::TextEditor ({}, 0) {}

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorEx)
};
} // namespace kx
