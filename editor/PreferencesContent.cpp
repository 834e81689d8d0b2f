/*
 * Names the preferences component and keeps the context; refreshing from settings, the background
 * image and the scan report accept their calls but change nothing here.
 */
#include "editor/PreferencesContent.h"

namespace kx
{
PreferencesContent::PreferencesContent (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("PreferencesContent");
}

PreferencesContent::~PreferencesContent() = default;

void PreferencesContent::refreshFromSettings (bool) {}

void PreferencesContent::setBackgroundImage (const juce::Image&) {}

void PreferencesContent::showScanReport() {}
} // namespace kx
