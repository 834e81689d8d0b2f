#pragma once

#include "skin/core/BVSEffectParam.h"
#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
/** One line of value text in a small framed rectangle, with the unit word appended, that the
    user can retype in place: a click opens a hidden label's editor over the readout, and
    committing it reports event 10 (Escape reports 0). Knobs own one as their value display;
    panels build free-standing ones from the skin. */
class ZentorReadout : public juce::Component,
                      public juce::SettableTooltipClient,
                      public juce::Label::Listener,
                      public juce::TextEditor::Listener,
                      public BVSResizableComponent,
                      public BVSEffectParam_Impl
{
public:
    /** A width or height of 0 takes the background image's; a textRect width or height of 0
        takes the readout's. */
    ZentorReadout (int x, int y, int width, int height, const juce::String& componentName,
                   const juce::Image& backgroundImage, const juce::Font* font, float fontSize,
                   juce::uint32 textColour, int justification, juce::Rectangle<int> textRect);
    ~ZentorReadout() override;

    /** Shows the text with the unit word; ignored while the user is typing. */
    void setValueText (const juce::String& text);
    const juce::String& getText() const noexcept { return labelText; }

    /** Takes the unit of the table row with exactly that name; an unknown name is kept as the
        unit word as it is, without touching the unit id or the numeric mode. */
    void setUnitsFromName (const juce::String& name);

    /** At most maximumLength characters (0: no limit) out of allowed (empty: any). */
    void setInputRestrictions (int maximumLength, const juce::String& allowed);

    /** Typed text must then be numeric (with sign and decimal point), clamped when asked. */
    void setInputRange (bool clamp, float minimum, float maximum);

    void showEditor();
    void hideEditor();
    bool isEditorOpen() const;
    float getTextAsFloat() const;

    void setBackgroundColour (juce::uint32 argb);
    void setMinHorizontalScale (float scale);
    void setUseDisabledAlpha (bool use);
    void setDisabledAlpha (float alpha);
    void setTextColours (juce::uint32 normal, juce::uint32 hover);
    void setStroke (float width, juce::uint32 colour, juce::uint32 hoverColour);
    void setCharMask (bool use, int index, float alpha) noexcept;
    void setNumericMode (bool numeric) noexcept { numericMode = numeric; }
    /** With this set, a shown text that holds no digit gets no unit word ("MUTE", not "MUTE dB"). */
    void setUnitOnNumbersOnly (bool numbersOnly) noexcept { unitOnNumbersOnly = numbersOnly; }
    void setEditOnClick (bool editOnClickFlag) noexcept { editOnClick = editOnClickFlag; }
    void setAutoHide (bool hide) noexcept { autoHide = hide; }
    bool getAutoHide() const noexcept { return autoHide; }
    void enableWheelEditing() noexcept { wheelEditing = true; }
    void setEnteredText (const juce::String& text) { enteredText = text; }

    juce::Label& getEditorLabel() noexcept { return *editorLabel; }

    // juce::Component
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override { repaint(); }
    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // juce::Label::Listener
    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label*, juce::TextEditor& editor) override;
    void editorHidden (juce::Label*, juce::TextEditor& editor) override;

    // juce::TextEditor::Listener
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { escapePressed = true; }

    // BVSResizableComponent
    void applyScale (bool apply) override;

    // BVSEffectParam
    void cancelEditing() override { hideEditor(); }
    bool isBeingEdited() override { return isEditorOpen(); }
    void updateAccessibilityTitle() override;
    void getValueText (juce::String& out) override { out = enteredText; }
    float getFloatValue() override;
    void setValueFromDevice (juce::uint16, juce::uint16, const juce::String& text) override { setValueText (text); }
    void unitsChanged() override { numericMode = unitName.isNotEmpty(); }
    void labelTextChanged() override { repaint(); }

private:

    juce::String enteredText;
    juce::Font font;
    juce::uint32 textColour = 0, hoverTextColour = 0;
    juce::Image backgroundImage;
    juce::Rectangle<int> backgroundImageBounds;
    juce::uint32 backgroundColour = 0;
    juce::Image overlayImage;
    juce::Rectangle<int> overlayBounds;
    float strokeWidth = 0.0f;
    juce::uint32 strokeColour = 0, hoverStrokeColour = 0;
    bool useDisabledAlpha = false;
    float disabledAlpha = 0.5f;
    int maxInputLength = 0;
    juce::String allowedCharacters;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    std::unique_ptr<juce::Label> editorLabel;
    juce::String editStartText;
    bool escapePressed = false;
    bool discardingEdit = false;
    bool editOnClick = true;
    int justification = 0;
    juce::Rectangle<int> textRect;
    juce::Rectangle<int> editorBounds;
    bool numericMode = false;
    bool unitOnNumbersOnly = false;
    bool checkInput = false;
    bool allowDecimal = true;
    bool allowSign = false;
    bool clampInput = false;
    float inputMin = 0.0f, inputMax = 0.0f;
    bool wheelEditing = false;
    bool hover = false;
    bool autoHide = false;
    float minHorizontalScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZentorReadout)
};
} // namespace kx
