/*
 * Names the device editor panel and passes showing, hiding and the background image to the base
 * panel's helpers. Refreshing changes nothing here.
 */
#include "editor/PanelDeviceEditor.h"

namespace kx
{
PanelDeviceEditor::PanelDeviceEditor (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("PanelDeviceEditor");
}

PanelDeviceEditor::~PanelDeviceEditor() = default;

void PanelDeviceEditor::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    // Only the version and picker reach the base; the status argument is unused.
    showWithFocus (version, pickerToUse);
}

void PanelDeviceEditor::hidePanel (bool returnToMainView)
{
    hideAndReleaseFocus (returnToMainView);
}

void PanelDeviceEditor::setBackgroundImage (const juce::Image& image)
{
    showBackgroundImage (image);
}

void PanelDeviceEditor::refresh() {}
} // namespace kx
