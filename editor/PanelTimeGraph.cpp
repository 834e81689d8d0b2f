/*
 * Names the time-graph panel and passes showing, hiding and the background image to the base
 * panel's helpers. refresh, applyTimeViewColours and setSlotTimeTrace accept their arguments but
 * change nothing here.
 */
#include "editor/PanelTimeGraph.h"

namespace kx
{
PanelTimeGraph::PanelTimeGraph (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("PanelTimeGraph");
}

PanelTimeGraph::~PanelTimeGraph() = default;

void PanelTimeGraph::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    // The status argument is unused; the version and picker go to the base.
    showWithFocus (version, pickerToUse);
}

void PanelTimeGraph::hidePanel (bool returnToMainView)
{
    hideAndReleaseFocus (returnToMainView);
}

void PanelTimeGraph::setBackgroundImage (const juce::Image& image)
{
    showBackgroundImage (image);
}

void PanelTimeGraph::refresh() {}

void PanelTimeGraph::applyTimeViewColours() {}

void PanelTimeGraph::setSlotTimeTrace (int, const float*, int) {}
} // namespace kx
