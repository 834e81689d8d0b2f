#pragma once

#include "editor/KestrixPanel.h"

namespace kx
{
class AppContext;

/** The device editor panel: the connected device's cabinet blocks and presets. */
class PanelDeviceEditor : public KestrixPanel
{
public:
    explicit PanelDeviceEditor (AppContext& context);
    ~PanelDeviceEditor() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    void refresh() override;

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (PanelDeviceEditor)
};
} // namespace kx
