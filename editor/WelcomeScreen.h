#pragma once

#include "editor/KestrixPanel.h"

namespace kx
{
class AppContext;

/** The getting-started screen over the whole editor. */
class WelcomeScreen : public KestrixPanel
{
public:
    explicit WelcomeScreen (AppContext& context);
    ~WelcomeScreen() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    void refresh() override;

    /** Builds the screen's controls from its skin section. */
    void buildFromSkin();

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (WelcomeScreen)
};
} // namespace kx
