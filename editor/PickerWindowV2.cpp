/*
 * The picker keeps only its context; owner, selected item, list, listener and text are ignored.
 * show and closePicker only toggle visibility, and getResult reports result 0, id 0 and not
 * committed.
 */
#include "editor/PickerWindowV2.h"

namespace kx
{
PickerWindowV2::PickerWindowV2 (juce::Component*, int, AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("PickerWindowV2");
}

PickerWindowV2::~PickerWindowV2() = default;

void PickerWindowV2::setBackgroundImage (const juce::Image&) {}

void PickerWindowV2::show (juce::ChangeListener*, const DeviceCabList&, int, const juce::String&) { setVisible (true); }

void PickerWindowV2::closePicker() { setVisible (false); }

int PickerWindowV2::getResult (int& selectedId, bool& committed) const
{
    selectedId = 0;
    committed = false;
    return 0;
}
} // namespace kx
