#pragma once

#include "editor/KestrixPanel.h"

namespace kx
{
class AppContext;

/** The audition set-up panel: how the mix is heard through a connected device. */
class PanelAudition : public KestrixPanel
{
public:
    explicit PanelAudition (AppContext& context);
    ~PanelAudition() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    void refresh() override;

    /** The selected device's preset names, for the panel's preset picker. */
    void setPresetNames (const juce::StringArray& names);
    /** The connected device changed: model byte 254 with zeroed records means none. */
    void deviceChanged (const DeviceVersionInfo& version, const DeviceStatusInfo& status);

    int auditionMode = 0; // the editor's audition mode while the panel is shown

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (PanelAudition)
};
} // namespace kx
