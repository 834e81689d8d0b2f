#pragma once

#include "editor/KestrixPanel.h"

namespace kx
{
class AppContext;

/** The enlarged frequency-response view of the mix and its slots. */
class PanelFreqGraph : public KestrixPanel
{
public:
    explicit PanelFreqGraph (AppContext& context);
    ~PanelFreqGraph() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    void refresh() override;

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (PanelFreqGraph)
};
} // namespace kx
