#pragma once

#include "skin/core/BVSEffectParam.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/core/BVSResizableComponent.h"
#include "skin/properties/LabelProperties.h"
#include "skin/properties/ShapeProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kx
{
/** One entry of a drop-down. */
struct DropDownItem
{
    juce::String shortText;
    juce::String text;   // the full text, shown in the pop-up
    juce::int32 id = 0;  // the value the entry stands for
};

/** The skinned drop-down: a painted field with a caption and a value label, a list of entries
    offered in a pop-up menu, or a number field. It never changes what it shows in answer to
    the user: it asks (control event 4 with the pending entry, 5 to 8 steps in numeric mode,
    1 select, 3 modifier, 9 reset, 13 context click) and its client confirms with
    setSelectedId. */
class BVSPaintedDropDown : public juce::Component,
                           public juce::Label::Listener,
                           public juce::SettableTooltipClient,
                           public juce::Timer,
                           public BVSEffectParam_Impl,
                           public BVSResizableComponent
{
public:
    BVSPaintedDropDown();
    ~BVSPaintedDropDown() override;

    /** Shows the entries in a pop-up and, when one is chosen, asks for it (event 4). */
    virtual void showPopup();

    /** One entry per text with the id and short text of the same index; false (and empty)
        when the counts of texts and ids differ. Selects entry 0. */
    bool setItems (const juce::StringArray& shortTexts, const juce::StringArray& texts, const juce::Array<juce::int32>& ids);
    /** Entries with the short texts 1, 2, ... (zero-padded, two blanks behind) and ids 0, 1, ... */
    void setNumberedItems (const juce::StringArray& texts);
    /** Appends an entry unless one has the same text, short text (when not empty) or id. */
    bool addItem (const juce::String& shortText, const juce::String& text, juce::int32 id);
    void clear();
    int getNumItems() const noexcept { return (int) items.size(); }
    const DropDownItem* getItem (int index) const noexcept;

    bool setSelectedIndex (int index);
    bool setSelectedId (juce::int32 id);
    void updateText (const juce::String& text);
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getPendingIndex() const noexcept { return pendingIndex; }
    juce::int32 getSelectedItemId() const;
    float getPendingValue() const;
    void setPendingIndex (int index);
    void setNumericText (const juce::String& text, bool post);
    int getNumericValue() const noexcept { return numericValue; }
    const juce::String& getNumericText() const noexcept { return numericText; }

    void openPopup();
    void selectNext();
    void selectPrevious();
    void setFieldShape (const ShapeProperties& shape, bool normal);
    void createCaptionLabel (const LabelProperties& properties);
    void createValueLabel (const LabelProperties& properties);
    BVSLabelComponent* getCaptionLabel() const noexcept { return captionLabel.get(); }
    BVSLabelComponent* getValueLabel() const noexcept { return valueLabel.get(); }

    bool numericMode = false;
    bool shortTextWithTooltip = false;
    bool prefixShortText = false;
    bool synchronousEvents = false;
    bool displayEnabled = true;

    // The binding.
    void getItemText (juce::String& out) override;
    juce::uint16 getValue16() override;
    float getFloatValue() override;
    void setValueFromDevice (juce::uint16 value, juce::uint16 position, const juce::String& text) override;
    juce::Component* getAttachedComponent() override { return captionLabel.get(); }
    void labelTextChanged() override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void setTooltip (const juce::String& text) override;
    void timerCallback() override;
    void labelTextChanged (juce::Label* label) override;
    void enablementChanged() override;
    void focusGained (FocusChangeType cause) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override {}
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;

protected:
    void post (int code) { postControlEvent (code, synchronousEvents, 0); }
    /** Deletes the label of a role and makes a new one that reports its presses here. */
    std::unique_ptr<BVSLabelComponent> makeLabel (std::unique_ptr<BVSLabelComponent> previous,
                                                  const LabelProperties& properties);

    std::vector<DropDownItem> items;
    int selectedIndex = -1;
    int pendingIndex = -1;
    int numericValue = -1;
    juce::String numericText;
    ShapeProperties fieldShape, fieldDisabledShape;
    std::unique_ptr<BVSLabelComponent> captionLabel;
    std::unique_ptr<BVSLabelComponent> valueLabel;

private:
    static bool hasArea (const ShapeProperties& shape) noexcept;
    bool isFrom (const juce::MouseEvent& event, const juce::Component* label) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BVSPaintedDropDown)
};
} // namespace kx
