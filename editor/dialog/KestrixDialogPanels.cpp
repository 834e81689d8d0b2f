// Switching between the main views and the overlay panels: every change is prepared by
// requestPanel and carried out in showPendingPanel, so exactly the right panels are hidden
// before the new one shows and the dialog always knows which view is on screen.
#include "editor/dialog/KestrixDialog.h"

#include "editor/panels/PanelAudition.h"
#include "editor/panels/PanelDeviceEditor.h"
#include "editor/panels/PanelFreqGraph.h"
#include "editor/panels/PanelTimeGraph.h"
#include "editor/windows/PickerWindowV2.h"
#include "editor/panels/WelcomeScreen.h"
#include "engine/PromptService.h"

namespace kx
{
void KestrixDialog::requestPanel (int panelId)
{
    // All pending state is reset and the current panel is saved as the previous one before a new
    // target is chosen. Overlay targets leave pendingMainViewId at the current main view, so
    // returning later goes back to it.
    panelsToHide.clearQuick();
    pendingPanel = nullptr;
    pendingMainViewId = mainViewId;
    previousPanelId = shownPanelId;
    requestedPanelId = panelId;

    switch (panelId)
    {
        case mainView:
            pendingMainViewId = mainView;
            // The main view hides both graph panels and brings up no extra panel.
            panelsToHide.add (timeGraphPanel.get(), freqGraphPanel.get());
            break;
        case frequencyView:
            pendingMainViewId = frequencyView;
            panelsToHide.add (timeGraphPanel.get());
            pendingPanel = freqGraphPanel.get();
            break;
        case timeAlignmentView:
            pendingMainViewId = timeAlignmentView;
            panelsToHide.add (freqGraphPanel.get());
            pendingPanel = timeGraphPanel.get();
            break;
        case welcomePanel:
            pendingPanel = welcomeScreen.get();
            break;
        case irCapturePanel:
            // If there is no device of this model, an alert is shown and the request is rewritten
            // to the panel already on screen. With no pending panel, showPendingPanel then returns
            // without hiding anything.
            if (hasDeviceVersion && deviceVersion.model == 16)
            {
                pendingPanel = irCaptureDialog.get();
            }
            else
            {
                PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4",
                                                "IR Capture is only available when Kestrix is connected to the Zentor III.");
                requestedPanelId = shownPanelId;
            }
            break;
        case auditionSetupPanel:
            pendingPanel = auditionPanel.get();
            // The audition panel receives the current audition mode before it is shown.
            if (auditionPanel != nullptr)
                auditionPanel->auditionMode = auditionMode;
            break;
        default:
            break;
    }
    showPendingPanel();
}

void KestrixDialog::showPendingPanel()
{
    // This returns only when there is no panel to show and the id has not changed. For example,
    // requesting the main view while it is already shown does nothing. Requesting the frequency
    // view while it is shown does show its panel again.
    if (pendingPanel == nullptr && requestedPanelId == shownPanelId)
        return;

    // Overlays are always closed first, then the listed graph panels, and only then is the new
    // panel shown.
    hideOverlayPanels();
    for (auto* panel : panelsToHide)
        if (panel != nullptr)
            panel->hidePanel (false);

    if (pendingPanel != nullptr)
        pendingPanel->showPanel (deviceVersion, deviceStatus, picker.get());

    // The view ids are committed only after the panels have changed. The pending list is then
    // cleared, ready for the next request.
    mainViewId = pendingMainViewId;
    shownPanelId = requestedPanelId;
    panelsToHide.clear();
    pendingPanel = nullptr;
}

void KestrixDialog::hideOverlayPanels()
{
    for (KestrixPanel* panel : { static_cast<KestrixPanel*> (auditionPanel.get()),
                                 static_cast<KestrixPanel*> (deviceEditorPanel.get()),
                                 static_cast<KestrixPanel*> (irCaptureDialog.get()),
                                 static_cast<KestrixPanel*> (welcomeScreen.get()) })
        if (panel != nullptr && panel->isVisible())
            panel->hidePanel (false);
}

bool KestrixDialog::isOverlayPanelShowing() const
{
    for (const juce::Component* panel : { static_cast<const juce::Component*> (auditionPanel.get()),
                                           static_cast<const juce::Component*> (deviceEditorPanel.get()),
                                           static_cast<const juce::Component*> (irCaptureDialog.get()),
                                           static_cast<const juce::Component*> (welcomeScreen.get()) })
        if (panel != nullptr && panel->isVisible())
            return true;
    return false;
}

void KestrixDialog::toggleAuditionPanel()
{
    // The toggle hides a visible audition panel directly with argument true. Otherwise it goes
    // through requestPanel, which also closes any other overlay.
    if (auditionPanel != nullptr && auditionPanel->isVisible())
        auditionPanel->hidePanel (true);
    else
        requestPanel (auditionSetupPanel);
}

void KestrixDialog::handleCommandMessage (int commandId)
{
    // Panels post this message to go back. The last main view is requested again, which closes any
    // overlay in the process.
    if (commandId == KestrixPanel::returnToMainViewMessage)
        requestPanel (mainViewId);
}
} // namespace kx
