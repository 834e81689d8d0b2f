#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class SkinManager;
class BVSDrawableButton;
class BVSLedComponent;

/** What the skin says about one text field; colours stay texts until the field is built. */
struct TextEditorProperties
{
    juce::Rectangle<int> bounds;
    juce::String colorBackground, colorText, colorHighlight, colorHighlightText;
    juce::String colorBoxOutline, colorFocusOutline, colorBoxShadow;
    juce::Font font;
    float fontSize = 0.0f;
    int justification = juce::Justification::topLeft;
    juce::String toolTip;
    juce::String emptyText;
    juce::String emptyTextColor;
    bool multiline = false;
    bool caretVisible = false;
    bool readOnly = false;
    bool selectAllWhenFocused = false;
};

/** Factories of the controls that need no class of their own. Each returns a new control
    for the caller to own, or null without a skin manager or widget. */
juce::HyperlinkButton* createHyperlinkFromSkin (const SkinManager* skin, const juce::XmlElement* widget,
                                                const juce::String& name);

/** Leaves out alone without a skin manager or widget. */
void readTextEditorProperties (const SkinManager* skin, const juce::XmlElement* widget, TextEditorProperties& out);
juce::TextEditor* buildTextEditor (const TextEditorProperties& properties);
/** What buildTextEditor sets, on an editor the caller made (of a subclass, say). */
void applyTextEditorProperties (juce::TextEditor& editor, const TextEditorProperties& properties);
juce::TextEditor* createTextEditorFromSkin (const SkinManager* skin, const juce::XmlElement* widget,
                                            const juce::String& name);

/** An image LED when `imageOn` names a picture of the skin, else a colour LED. */
BVSLedComponent* createLedFromSkin (const SkinManager* skin, const juce::XmlElement* widget, const juce::String& name);

BVSDrawableButton* createDrawableButtonFromSkin (const SkinManager* skin, const juce::XmlElement* widget,
                                                 const juce::String& name);
} // namespace kx
