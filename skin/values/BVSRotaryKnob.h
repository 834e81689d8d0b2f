#pragma once

#include "skin/core/BVSEffectParam.h"
#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class BVSLabelComponent;
class ZentorReadout;

/** The value readout a knob shows, in knob coordinates. */
struct KnobPartProperties
{
    juce::Rectangle<int> bounds;
    juce::Image image;
    juce::uint32 backgroundColour = 0;
    juce::Font font;
    float fontSize = 0.0f;
    juce::uint32 fontColour = 0;
    juce::int32 justification = 0;
    float minHorizontalScale = 1.0f;
    juce::Rectangle<int> textRect; // readout coordinates
    bool hidden = false;           // the readout shows only while its editor is open
};

/** The parameter-bound rotary knob. Its position is a pointer angle in radians (0 straight up,
    clockwise positive, stops at +-3 pi / 4 unless a sweep is set); drags, the wheel, keys and
    clicks become control events, and the panel writes position and text back through
    setNormalisedValueAndText. It owns a value readout and a label. Drawing is left to
    subclasses, which place the pointer with pointerTransform. */
class BVSRotaryKnob : public juce::Component,
                      public juce::ChangeListener,
                      public juce::SettableTooltipClient,
                      public BVSEffectParam_Impl,
                      public BVSResizableComponent
{
public:
    BVSRotaryKnob();
    ~BVSRotaryKnob() override;

    virtual void createValueReadout (const KnobPartProperties& properties);
    virtual void setValueReadout (juce::Rectangle<int> bounds, const juce::Image& image, const juce::Font* font,
                                  float fontSize, juce::uint32 fontColour, int justification,
                                  juce::Rectangle<int> textRect, float minHorizontalScale);
    /** Pointer stops at +- degrees / 2 (degrees clamped to 0..360); the pointer stays put. */
    virtual void setSweepAngle (float degrees);
    /** Sets the pointer angle as it is: no check, no repaint, no event. */
    virtual void setAngle (float radians);

    float getAngle() const noexcept { return angle; }
    float getMinAngle() const noexcept { return minAngle; }
    float getMaxAngle() const noexcept { return maxAngle; }

    float getNormalisedValue() const;
    void setNormalisedValue (float x);
    /** The call panels use to show a parameter: position (kept while the user drags, unless
        the modifier is on) and readout text; posts nothing. */
    void setNormalisedValueAndText (float x, const juce::String& text);

    void setKnobDrawables (const juce::Drawable* base, juce::Rectangle<float> baseRect, const juce::Drawable* pointer,
                           juce::Rectangle<float> pointerRect);
    void setBackgroundImage (const juce::Image& image, juce::Rectangle<float> rect);
    void setLabel (juce::Rectangle<int> rect, int justification, const juce::Font& font, juce::uint32 colour,
                   float size);
    bool showValueEditor();
    /** 0 drags linearly, 1 circularly (Alt by default swaps them while held). */
    void setDragMode (int mode) noexcept { dragMode = mode; }
    int getDragMode() const noexcept { return dragMode; }
    bool isDragging() const noexcept { return dragging; }

    ZentorReadout* getValueReadout() const noexcept { return readout.get(); }
    BVSLabelComponent* getLabel() const noexcept { return label.get(); }

    /** Rotates a pointer drawable of the given own bounds by the angle about its centre and
        stretches it into the target rectangle. */
    static juce::AffineTransform pointerTransform (juce::Rectangle<float> pointerBounds, float angle,
                                                   juce::Rectangle<float> target);

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // BVSResizableComponent
    void applyScale (bool apply) override;

    // BVSEffectParam
    void cancelEditing() override;
    bool isBeingEdited() override;
    void updateAccessibilityTitle() override;
    void setRawValue (juce::uint16 v) override;
    juce::uint16 getValue16() override;
    void setSecondaryState (juce::uint16) override {}
    juce::uint16 getSecondaryState() override { return 0; }
    float getFloatValue() override;
    void setValueFromDevice (juce::uint16 value, juce::uint16 position, const juce::String& text) override;
    BVSEffectParam* getChildParam() override { return nullptr; }
    juce::Component* getAttachedComponent() override;
    void stateChanged() override { repaint(); }
    void displayChanged() override { repaint(); }
    void unitsChanged() override;
    void appearanceChanged() override;
    void editableChanged() override;
    void labelTextChanged() override;

protected:
    /** The angle a drag to (x, y) asks for, before the stops; false when the step is ignored. */
    bool dragCandidate (const juce::MouseEvent& e, float& candidate) const;

    juce::Image backgroundImage;
    juce::Rectangle<float> backgroundRect;
    std::unique_ptr<juce::Drawable> baseDrawable;
    juce::Rectangle<float> baseRect;
    std::unique_ptr<juce::Drawable> pointerDrawable;
    juce::Rectangle<float> pointerRect;
    std::unique_ptr<ZentorReadout> readout;
    std::unique_ptr<BVSLabelComponent> label;
    int lastX = 0, lastY = 0;
    float angle = 0.0f;
    float lastAngle = 0.0f;
    bool dragging = false;
    float minAngle = -juce::MathConstants<float>::pi * 0.75f;
    float maxAngle = juce::MathConstants<float>::pi * 0.75f;
    int dragMode = 0;

private:
    void removeReadout();
    void removeLabel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSRotaryKnob)
};
} // namespace kx
