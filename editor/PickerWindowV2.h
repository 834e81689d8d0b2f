#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;
struct DeviceCabList;

/** The list picker for device banks, slots and presets, shown over the editor. */
class PickerWindowV2 : public juce::Component
{
public:
    PickerWindowV2 (juce::Component* owner, int selectedItem, AppContext& context);
    ~PickerWindowV2() override;

    void setBackgroundImage (const juce::Image& image);

    /** Shows the list with the item of that id selected; the listener hears of the result. */
    void show (juce::ChangeListener* listener, const DeviceCabList& list, int selectedId, const juce::String& text);
    void closePicker();
    /** The last result (0 none, 1 cancel, 2 save, 3 refresh) and the chosen item's id;
        committed is true only when the user chose an item. */
    int getResult (int& selectedId, bool& committed) const;

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (PickerWindowV2)
};
} // namespace kx
