#include "tools/IrCaptureDialog.h"

namespace kx
{
IrCaptureDialog::IrCaptureDialog (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("IrCaptureDialog");
}

IrCaptureDialog::~IrCaptureDialog() = default;

void IrCaptureDialog::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    showWithFocus (version, pickerToUse);
}

void IrCaptureDialog::hidePanel (bool returnToMainView)
{
    hideAndReleaseFocus (returnToMainView);
}

void IrCaptureDialog::setBackgroundImage (const juce::Image& image)
{
    showBackgroundImage (image);
}

void IrCaptureDialog::refresh() {}
} // namespace kx
