#include "editor/PickerWindowV2.h"

namespace kx
{
PickerWindowV2::PickerWindowV2 (juce::Component*, int, AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("PickerWindowV2");
}

PickerWindowV2::~PickerWindowV2() = default;

void PickerWindowV2::setBackgroundImage (const juce::Image&) {}
} // namespace kx
