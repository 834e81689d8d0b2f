#pragma once

#include "skin/core/BVSEffectParam.h"
#include "skin/graphs/BVSGraphDisplay.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/core/BVSResizableComponent.h"
#include "skin/properties/GraphProperties.h"

#include <memory>
#include <vector>

namespace kx
{
/** The skinned frame of a graph: a rounded background with divider lines, axis labels and one
    trace display in which up to four coloured lines are drawn. */
class Z3GraphCtrl : public juce::Component,
                    public BVSEffectParam_Impl,
                    public BVSResizableComponent
{
public:
    Z3GraphCtrl();
    ~Z3GraphCtrl() override;

    /** Takes the record and replaces the display (its traces are lost) by one made from it. */
    void createGraphDisplay (const GraphProperties& properties);

    void addLabel (const LabelProperties& label);

    /** Colour and thickness of lines 0 to 3; other indices are ignored. */
    void setLineColour (int index, juce::uint32 colour);
    void setLineThickness (int index, float thickness);

    /** Copies the values into the display's trace index, in that line's colour and thickness
        (opaque black, 1 px for indices above 3). */
    void setLineData (int index, const float* values, int count);

    BVSGraphDisplay* getDisplay() const noexcept { return display.get(); }
    const GraphProperties& getProperties() const noexcept { return properties; }
    int getNumLabels() const noexcept { return (int) labels.size(); }
    BVSLabelComponent* getLabel (int index) const noexcept;

    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override { applyScaleTo (*this, apply); }
    void labelTextChanged() override {}

private:
    GraphProperties properties;
    std::unique_ptr<BVSGraphDisplay> display;
    std::vector<std::unique_ptr<BVSLabelComponent>> labels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3GraphCtrl)
};

/** A graph control made from a filled record, owned by the caller. */
std::unique_ptr<Z3GraphCtrl> buildGraphCtrl (const GraphProperties& properties);
} // namespace kx
