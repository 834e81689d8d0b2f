/*
 * Names the frequency-graph panel and passes showing, hiding and the background image to the base
 * panel's helpers. refresh, setFrequencyTrace and refreshSelection accept their arguments but
 * change nothing here.
 */
#include "editor/PanelFreqGraph.h"

namespace kx
{
PanelFreqGraph::PanelFreqGraph (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("PanelFreqGraph");
}

PanelFreqGraph::~PanelFreqGraph() = default;

void PanelFreqGraph::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    // The status argument is unused; the version and picker go to the base.
    showWithFocus (version, pickerToUse);
}

void PanelFreqGraph::hidePanel (bool returnToMainView)
{
    hideAndReleaseFocus (returnToMainView);
}

void PanelFreqGraph::setBackgroundImage (const juce::Image& image)
{
    showBackgroundImage (image);
}

void PanelFreqGraph::refresh() {}

void PanelFreqGraph::setFrequencyTrace (int, const float*, int) {}

void PanelFreqGraph::refreshSelection() {}
} // namespace kx
