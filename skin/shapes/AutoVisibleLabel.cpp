/*
 * Shows the label only while its in-place editor is open, applies the typing limits to each new
 * editor, and gives the keyboard back to the enclosing list once editing ends.
 */
#include "skin/shapes/AutoVisibleLabel.h"

#include "skin/lists/BvsScrollableListCtrl.h"

namespace kx
{
void AutoVisibleLabel::editorShown (juce::TextEditor* editor)
{
    if (editor != nullptr)
        editor->setInputRestrictions (maxLength, allowedCharacters);
    setVisible (true);
    juce::Label::editorShown (editor);
}

void AutoVisibleLabel::editorAboutToBeHidden (juce::TextEditor* editor)
{
    setVisible (false);
    // This pointer is checked after the base call, so the focus hand-off is skipped if the label
    // was deleted during that call.
    juce::Component::SafePointer<AutoVisibleLabel> self (this);
    juce::Label::editorAboutToBeHidden (editor);
    if (self == nullptr)
        return;
    if (auto* list = findParentComponentOfClass<BvsScrollableListCtrl>())
        list->grabKeyboardFocus();
}
} // namespace kx
