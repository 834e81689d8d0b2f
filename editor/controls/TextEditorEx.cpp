/*
 * Repaints on mouse enter and exit, after the base handling, so a hover look updates.
 */
#include "editor/controls/TextEditorEx.h"

namespace kx
{
void TextEditorEx::mouseEnter (const juce::MouseEvent& event)
{
    juce::TextEditor::mouseEnter (event);
    repaint();
}

void TextEditorEx::mouseExit (const juce::MouseEvent& event)
{
    juce::TextEditor::mouseExit (event);
    repaint();
}
} // namespace kx
