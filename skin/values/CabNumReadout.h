#pragma once

#include "skin/core/BVSEffectParam.h"
#include "skin/core/BVSResizableComponent.h"
#include "skin/properties/LabelProperties.h"
#include "skin/properties/ReadoutProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class BVSLabelComponent;
class ZentorReadout;

/** Where a cabinet number readout, its caption and its number field sit. */
struct CabNumReadoutProperties
{
    juce::Rectangle<int> bounds;
    LabelProperties label;
    ReadoutProperties readout;
};

/** A cabinet number: a caption and a digits-only readout of up to four digits, stepped with
    the arrow keys and the wheel. It shows numbers from 1 and reports values from 0. */
class CabNumReadout : public juce::Component,
                      public juce::ChangeListener,
                      public BVSEffectParam_Impl,
                      public BVSResizableComponent
{
public:
    CabNumReadout();
    ~CabNumReadout() override;

    void createReadout (const ReadoutProperties& properties);
    void setLabel (const LabelProperties& properties);
    void setValueText (const juce::String& text);

    ZentorReadout* getReadout() const noexcept { return readout.get(); }
    BVSLabelComponent* getLabel() const noexcept { return label.get(); }

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // BVSResizableComponent
    void applyScale (bool apply) override;

    // BVSEffectParam
    bool isBeingEdited() override;
    juce::uint16 getValue16() override;
    float getFloatValue() override;
    void labelTextChanged() override {}

private:
    void removeReadout();
    void removeLabel();

    juce::uint16 numberOffset = 1;
    std::unique_ptr<BVSLabelComponent> label;
    std::unique_ptr<ZentorReadout> readout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabNumReadout)
};

/** Resets out, then reads the bounds and the "label" and "readout" children of the widget
    when both a skin and a widget are given. */
void readCabNumReadoutProperties (const SkinManager* skin, const juce::XmlElement* widget,
                                  CabNumReadoutProperties& out);

std::unique_ptr<CabNumReadout> buildCabNumReadout (const CabNumReadoutProperties& properties);
} // namespace kx
