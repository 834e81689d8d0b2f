#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;

/** The content of the "Global Preferences" window. */
class PreferencesContent : public juce::Component
{
public:
    explicit PreferencesContent (AppContext& context);
    ~PreferencesContent() override;

    /** Shows the current settings on the controls. */
    void refreshFromSettings (bool all);
    void setBackgroundImage (const juce::Image& image);
    /** Brings the Voxset scan report up to date. */
    void showScanReport();

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (PreferencesContent)
};
} // namespace kx
