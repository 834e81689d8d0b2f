#pragma once

#include "skin/core/BVSEffectParam.h"
#include "skin/core/BVSResizableComponent.h"
#include "skin/core/DrawablePictureCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
/** The text control of every window: a juce::Label with a skinned background (an image or
    drawable stretched into a placement, or a rounded field), mouse-over colours, dimmed text
    while disabled, a placeholder while empty, a two-tone text, group rules beside the text,
    a drop shadow, and a binding through which it can report clicks and edits. */
class BVSLabelComponent : public juce::Label,
                          public BVSResizableComponent,
                          public BVSEffectParam_Impl
{
public:
    BVSLabelComponent();
    BVSLabelComponent (int x, int y, int width, int height, const juce::String& componentName,
                       const juce::String& text, const juce::Font& font, float fontHeight,
                       juce::Colour textColour, juce::Justification justification);
    ~BVSLabelComponent() override;

    // On a label these mean the in-place editor; the binding's flag is BVSEffectParam::setEditable.
    using juce::Label::isEditable;
    using juce::Label::setEditable;

    /** Widens the label to its text plus three blanks; position and height stay. */
    void fitWidthToText();

    void setStateColours (juce::uint32 normalText, juce::uint32 normalBg, juce::uint32 selectedText,
                          juce::uint32 selectedBg, juce::uint32 mouseOverText, juce::uint32 mouseOverBg);
    void setBgField (juce::Rectangle<int> field, float cornerRadius);

    /** Shows a copy of the drawable (or nothing) stretched into placement; a placement size of
        0 takes the drawable's own size. */
    void setBackgroundDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement);

    /** As setBackgroundDrawable for an image; an invalid image keeps the old background. */
    void setBackgroundImage (const juce::Image& image, juce::Rectangle<int> placement);

    void setGroupLines (bool enabled, int style, juce::Colour colour, float width);
    void setMaxLineCount (int lines);
    void setEmptyText (const juce::String& text, float alpha);
    void setCharMask (bool on, int index, float alpha);

    /** The text's opacity factor while disabled (the component's own alpha is untouched). */
    void setDisabledAlpha (float alpha);
    void setUseAlpha (bool shouldUseAlpha);

    /** Attaches the label's own shadow as its component effect. */
    void setDropShadow (juce::Colour colour, int radius, juce::Point<int> offset);
    void removeDropShadow();
    const juce::DropShadow& getDropShadow() const noexcept { return dropShadow; }

    /** Mouse presses and finished edits then post control events. */
    void setClickable() noexcept { postsClickEvents = true; }
    void setPostsSynchronously (bool synchronous) noexcept { postsSynchronously = synchronous; }

    juce::Rectangle<int> getBackgroundPlacement() const noexcept { return backgroundPlacement; }
    bool hasBackground() const noexcept { return background != nullptr; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void paint (juce::Graphics& g) override;

    void applyScale (bool apply) override { applyScaleTo (*this, apply); }
    void labelTextChanged() override {}

protected:
    void textWasEdited() override;
    void textWasChanged() override;

private:
    void updateMouseOverState (bool mouseIsOver, bool buttonIsDown);
    void updateMouseOverStateFromMouse();
    bool canShowMouseOver() const;
    void applyStateColours();
    void postClickEvent (int code);
    void syncLabelText();
    void paintText (juce::Graphics& g);
    void paintGroupLines (juce::Graphics& g);

    int maxLineCount = -1;
    juce::DropShadow dropShadow { juce::Colour (0x90000000), 4, {} };
    juce::DropShadowEffect dropShadowEffect;
    bool mouseOver = false;
    bool useAlpha = true;
    float alpha = 0.5f;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    juce::Colour normalTextColour { 0xFF000000 }, normalBgColour { 0x00000000 };
    bool useStateColours = false;
    juce::Colour selectedTextColour { normalTextColour }, selectedBgColour { normalBgColour };
    juce::Colour mouseOverTextColour { normalTextColour }, mouseOverBgColour { normalBgColour };

    struct GroupLines
    {
        bool enabled = false;
        int style = 2;
        juce::Colour colour { 0 };
        float width = 0.0f;
    } groupLines;

    std::unique_ptr<juce::Drawable> background;
    juce::Rectangle<int> backgroundPlacement;
    DrawablePictureCache backgroundPicture;
    bool hasBgField = false;
    juce::Rectangle<int> bgField;
    float bgFieldRadius = 0.0f;
    float emptyTextAlpha = 1.0f;
    juce::String emptyText;
    bool postsClickEvents = false;
    bool postsSynchronously = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSLabelComponent)
};
} // namespace kx
