/*
 * Names the audition panel and passes showing, hiding and the background image to the base panel's
 * helpers. Refreshing, preset names and device changes are accepted here but change nothing.
 */
#include "editor/PanelAudition.h"

namespace kx
{
PanelAudition::PanelAudition (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("PanelAudition");
}

PanelAudition::~PanelAudition() = default;

void PanelAudition::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    // The device status is not passed on; the base gets only the version and the picker.
    showWithFocus (version, pickerToUse);
}

void PanelAudition::hidePanel (bool returnToMainView)
{
    hideAndReleaseFocus (returnToMainView);
}

void PanelAudition::setBackgroundImage (const juce::Image& image)
{
    showBackgroundImage (image);
}

void PanelAudition::refresh() {}

void PanelAudition::setPresetNames (const juce::StringArray&) {}

void PanelAudition::deviceChanged (const DeviceVersionInfo&, const DeviceStatusInfo&) {}
} // namespace kx
