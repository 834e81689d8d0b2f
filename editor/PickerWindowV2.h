#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;

/** The list picker for device banks, slots and presets, shown over the editor. */
class PickerWindowV2 : public juce::Component
{
public:
    PickerWindowV2 (juce::Component* owner, int selectedItem, AppContext& context);
    ~PickerWindowV2() override;

    void setBackgroundImage (const juce::Image& image);

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (PickerWindowV2)
};
} // namespace kx
