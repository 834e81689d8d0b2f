#include "editor/panels/KestrixPanel.h"

#include "editor/dialog/KestrixDialog.h"

namespace kx
{
KestrixPanel::KestrixPanel()
{
    deviceVersion.model = 254;
}

KestrixPanel::~KestrixPanel() = default;

void KestrixPanel::showWithFocus (const DeviceVersionInfo& version, PickerWindowV2* pickerToUse)
{
    deviceVersion = version;
    picker = pickerToUse;
    setWantsKeyboardFocus (true);
    setVisible (true);
    if (isShowing()) // a panel of a dialog that is not on screen yet has nothing to focus
        grabKeyboardFocus();
}

bool KestrixPanel::hideAndReleaseFocus (bool returnToMainView)
{
    const bool wasVisible = isVisible();
    if (wasVisible)
    {
        setWantsKeyboardFocus (false);
        setVisible (false);
        giveAwayKeyboardFocus();
        picker = nullptr;
    }

    // Posted, so the editor switches views only after this panel has finished hiding.
    if (returnToMainView)
        if (auto* dialog = findParentKestrixDialog (this))
            dialog->postCommandMessage (returnToMainViewMessage);
    return wasVisible;
}

void KestrixPanel::showBackgroundImage (const juce::Image& image)
{
    background.reset();
    if (! image.isValid())
        return;
    background = std::make_unique<juce::DrawableImage> (image);
    background->setName (getName());
    background->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*background, 0);
}

KestrixDialog* findParentKestrixDialog (const juce::Component* component)
{
    return component != nullptr ? component->findParentComponentOfClass<KestrixDialog>() : nullptr;
}
} // namespace kx
