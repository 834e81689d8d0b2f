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

    /** Keeps a copy of slot 0-3's frequency trace (numPoints 0: the slot is empty) and redraws
        it when that slot is the one shown. The editor hands over all four on each new mix. */
    void setFrequencyTrace (int slot, const float* trace, int numPoints);
    /** Re-reads the selected slot's microphone and pack names after a Voxset job. */
    void refreshSelection();

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (PanelFreqGraph)
};
} // namespace kx
