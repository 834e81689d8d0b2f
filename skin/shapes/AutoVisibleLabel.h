#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** A label that is visible only while its editor is open: the in-place name editor of a list
    cell. It limits what can be typed and hands the keyboard back to its list when it closes. */
class AutoVisibleLabel : public juce::Label
{
public:
    void editorShown (juce::TextEditor* editor) override;
    void editorAboutToBeHidden (juce::TextEditor* editor) override;

    juce::int32 maxLength = 0;
    juce::String allowedCharacters;
};
} // namespace kx
