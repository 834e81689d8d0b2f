#pragma once

#include "editor/KestrixPanel.h"

namespace kx
{
class AppContext;

/** The time-alignment view: the four slots' time traces over the mix. */
class PanelTimeGraph : public KestrixPanel
{
public:
    explicit PanelTimeGraph (AppContext& context);
    ~PanelTimeGraph() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    void refresh() override;

    /** Applies the TIME_VIEW colour setting to the traces. */
    void applyTimeViewColours();
    /** Line `slot` (0-3) of both time graphs; numPoints 0 draws an empty line. */
    void setSlotTimeTrace (int slot, const float* trace, int numPoints);

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (PanelTimeGraph)
};
} // namespace kx
