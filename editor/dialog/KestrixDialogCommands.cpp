// What the menu commands and the dialog's own controls ask of the editor besides device
// traffic and session handling: scale, control settings, background shade, tool windows,
// the save area's processing menus, the name editors, deferred alerts and the quit-time
// shutdown of the device link.
#include "editor/dialog/KestrixDialog.h"

#include "editor/controls/TextEditorEx.h"

#include "device/link/MidiProcessing.h"
#include "editor/slots/IRSlotComponent.h"
#include "editor/panels/PanelAudition.h"
#include "editor/panels/PanelFreqGraph.h"
#include "editor/panels/PanelTimeGraph.h"
#include "editor/windows/PickerWindowV2.h"
#include "editor/windows/PreferencesContent.h"
#include "editor/windows/RenameIRDlg.h"
#include "engine/MillisecondClock.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinManager.h"
#include "skin/overlays/PausedCommContent.h"
#include "skin/values/Z3RotaryKnob.h"
#include "tools/ConversionToolDlg.h"
#include "tools/CopyFileNameToIRDlg.h"

#include <cmath>

namespace kx
{
namespace
{
    // A popup row: its menu item id, which is also the value stored in the session, and its UTF-8
    // caption.
    struct MenuRow
    {
        int id;
        const char* text;
    };

    // Ids start at 1 because chooseRow returns 0 for a dismissed menu.
    constexpr MenuRow processingModes[] = { { 1, "No Trim" }, { 2, "Auto Trim" }, { 3, "Min Phase" } };
    // UTF-8: "Maxgrain" carries the trade mark sign U+2122.
    constexpr MenuRow outputFormats[] = { { 1, "Standard" }, { 2, "Maxgrain\xe2\x84\xa2" } };

    /** The caption of a row; empty for an id that is not in the table. */
    template <size_t n>
    juce::String rowText (const MenuRow (&rows)[n], int id)
    {
        // A linear search; the caption is decoded as UTF-8 so that multi-byte characters come
        // through intact.
        for (const auto& row : rows)
            if (row.id == id)
                return juce::String (juce::CharPointer_UTF8 (row.text));
        return {};
    }

    /** Pops a ticked menu of the rows up at the control; the chosen id, 0 when dismissed. */
    template <size_t n>
    int chooseRow (const MenuRow (&rows)[n], int current, juce::Component& target)
    {
        juce::PopupMenu menu;
        for (const auto& row : rows)
            menu.addItem (row.id, rowText (rows, row.id), true, row.id == current);
        return PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&target));
    }
} // namespace

void KestrixDialog::setEditorScale (double scale)
{
    // Because of the clamp the editor is never made larger than the design size. Without a
    // processor or an active editor nothing changes; the new bounds keep this dialog's x and y.
    scale = juce::jlimit (0.0, 1.0, scale);
    if (processor == nullptr)
        return;
    if (auto* editor = processor->getActiveEditor())
        // Halves round to the even integer: 0.5 gives 768 x 462.
        editor->setBounds (getX(), getY(), (int) std::nearbyint (designWidth * scale),
                           (int) std::nearbyint (designHeight * scale));
}

// In a plugin the request is refused with an alert. Standalone, it clicks the maximise button of
// the enclosing DocumentWindow, and nothing happens if there is no such window or button.
void KestrixDialog::refuseFullScreen()
{
    if (! isStandalone)
    {
        PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4", "Full Screen is not available as a plugin.");
        return;
    }
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        if (auto* maximise = window->getMaximiseButton())
            maximise->triggerClick();
}

void KestrixDialog::setBackgroundShade (int index)
{
    // Maps the shade index to an image name: 0 takes entry 3, 2 takes entry 2, 3 takes entry 0,
    // and any other index, 1 and out-of-range values included, takes entry 1.
    const auto& name = index == 0 ? backgroundImageNames[3]
                       : index == 2 ? backgroundImageNames[2]
                       : index == 3 ? backgroundImageNames[0]
                                    : backgroundImageNames[1];

    // Without settings the index is not stored and the image is not reloaded, yet the panels below
    // are still given the current backgroundImage.
    if (appContext->settings != nullptr)
    {
        appContext->settings->BACKGROUND_INDEX = index;
        if (appContext->skinManager != nullptr)
        {
            // Images are looked up by the 64-bit hash of their name.
            backgroundImage = SkinManager::getImage (name.hashCode64());
            if (auto* image = dynamic_cast<juce::DrawableImage*> (imgBackground.get()))
                image->setImage (backgroundImage);
        }
    }

    // Every panel that exists gets the same image as the dialog.
    if (freqGraphPanel != nullptr)
        freqGraphPanel->setBackgroundImage (backgroundImage);
    if (timeGraphPanel != nullptr)
        timeGraphPanel->setBackgroundImage (backgroundImage);
    if (picker != nullptr)
        picker->setBackgroundImage (backgroundImage);
    if (irCaptureDialog != nullptr)
        irCaptureDialog->setBackgroundImage (backgroundImage);
    if (auditionPanel != nullptr)
        auditionPanel->setBackgroundImage (backgroundImage);
    if (preferencesContent != nullptr)
        preferencesContent->setBackgroundImage (backgroundImage);
}

juce::Array<SessonControlHandler*> KestrixDialog::getControlSettingsHandlers()
{
    // The dialog comes first, then each of the three panels that implements the handler interface,
    // then every non-null slot strip; a null panel fails the dynamic_cast and is skipped.
    juce::Array<SessonControlHandler*> handlers { this };
    for (auto* panel : { static_cast<juce::Component*> (timeGraphPanel.get()),
                         static_cast<juce::Component*> (freqGraphPanel.get()),
                         static_cast<juce::Component*> (irCaptureDialog.get()) })
        if (auto* handler = dynamic_cast<SessonControlHandler*> (panel))
            handlers.add (handler);
    for (auto& strip : slots)
        if (strip != nullptr)
            handlers.add (strip.get());
    return handlers;
}

void KestrixDialog::collectControls (juce::Array<BVSRotaryKnob*>& controls)
{
    // Only the HPF and LPF knobs that exist are added; the caller's array is appended to, not
    // cleared.
    for (auto* knob : { knobHPF.get(), knobLPF.get() })
        if (knob != nullptr)
            controls.add (knob);
}

void KestrixDialog::applyMouseWheelSetting()
{
    // Mode 1 is used when there are no settings, and it goes to every handler that
    // getControlSettingsHandlers returns.
    const int mode = appContext->settings != nullptr ? appContext->settings->MOUSE_SCROLLING : 1;
    for (auto* handler : getControlSettingsHandlers())
        handler->applyMouseWheelMode (mode);
}

void KestrixDialog::applyKnobModeSetting()
{
    // Knob tracking follows the same rule: mode 1 without settings, applied to every handler.
    const int mode = appContext->settings != nullptr ? appContext->settings->KNOB_TRACKING : 1;
    for (auto* handler : getControlSettingsHandlers())
        handler->applyKnobMode (mode);
}

void KestrixDialog::applyUnitsSetting()
{
    for (auto* handler : getControlSettingsHandlers())
        handler->unitsChanged();
}

void KestrixDialog::applyTimeViewSetting()
{
    if (timeGraphPanel != nullptr)
        timeGraphPanel->applyTimeViewColours();
}

//==============================================================================
void KestrixDialog::launchWindow (juce::DialogWindow::LaunchOptions& options)
{
    // launchAsync can return null, and only real windows are tracked; closeLaunchedWindows skips
    // entries that have become null.
    if (auto* window = options.launchAsync())
        launchedWindows.add (window);
}

void KestrixDialog::closeLaunchedWindows()
{
    // The windows show contents this dialog owns; none may outlive them.
    for (auto& window : launchedWindows)
        if (window != nullptr)
            delete window.getComponent();
    // Clearing after the loop also drops the entries that were already null.
    launchedWindows.clear();
}

void KestrixDialog::launchToolWindow (juce::DialogWindow::LaunchOptions& options, juce::Component* content,
                                      const juce::String& title, juce::Colour background, bool escapeCloses)
{
    // A tool whose content was never created opens no window.
    if (content == nullptr)
        return;
    options.dialogTitle = title;
    // The content is not owned by the window, so closing the window leaves it alive for the next
    // launch through the same options object.
    options.content.setNonOwned (content);
    options.componentToCentreAround = this;
    options.dialogBackgroundColour = background;
    options.escapeKeyTriggersCloseButton = escapeCloses;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    launchWindow (options);
}

void KestrixDialog::showCopyFileNameDialog()
{
    launchToolWindow (copyFileNameOptions, copyFileNameDlg.get(), "Copy Filename to IR Name",
                      juce::Colours::transparentBlack, false);
}

void KestrixDialog::showRenameIrDialog()
{
    launchToolWindow (renameOptions, renameIrDlg.get(), "Rename IR", juce::Colours::transparentBlack, true);
}

void KestrixDialog::showConversionTool (int mode)
{
    // The mode is set before launching so that the window opens in that mode; a missing tool skips
    // both steps.
    if (conversionToolDlg != nullptr)
        conversionToolDlg->setMode (mode);
    launchToolWindow (conversionOptions, conversionToolDlg.get(), "File Conversion Utility",
                      juce::Colours::transparentBlack, false);
}

void KestrixDialog::showPreferences()
{
    // The content reloads from the settings before each opening, so it shows the current values.
    if (preferencesContent != nullptr)
        preferencesContent->refreshFromSettings (true);
    launchToolWindow (preferencesOptions, preferencesContent.get(), "Global Preferences", juce::Colour (0xFF888888), true);
}

//==============================================================================
void KestrixDialog::refreshProcessingLabels()
{
    // Without a session the labels fall back to id 1 of each table, "Standard" and "No Trim".
    int format = 1, mode = 1;
    if (auto* session = appContext->sessionModel.get())
    {
        format = session->getOutputFormat();
        mode = session->getGlobalProcessingMode();
    }
    // A session may hold a format with no row of its own; saving writes it as Standard.
    if (ddProcessFormat != nullptr)
        ddProcessFormat->setText (rowText (outputFormats, rowText (outputFormats, format).isEmpty() ? 1 : format));
    if (ddProcessMode != nullptr)
        ddProcessMode->setText (rowText (processingModes, mode));
}

void KestrixDialog::chooseProcessingMode()
{
    auto* session = appContext->sessionModel.get();
    if (ddProcessMode == nullptr)
        return;
    // Without a session no row is ticked, and the choice is not stored, but the labels are still
    // refreshed.
    const int choice = chooseRow (processingModes, session != nullptr ? session->getGlobalProcessingMode() : 0, *ddProcessMode);
    if (choice == 0)
        return;
    if (session != nullptr)
        session->setGlobalProcessingMode (choice);
    refreshProcessingLabels();
}

void KestrixDialog::chooseOutputFormat()
{
    auto* session = appContext->sessionModel.get();
    if (ddProcessFormat == nullptr)
        return;
    // Same flow as chooseProcessingMode, applied to the output format.
    const int choice = chooseRow (outputFormats, session != nullptr ? session->getOutputFormat() : 0, *ddProcessFormat);
    if (choice == 0)
        return;
    if (session != nullptr)
        session->setOutputFormat (choice);
    refreshProcessingLabels();
}

//==============================================================================
void KestrixDialog::textEditorTextChanged (juce::TextEditor& editor)
{
    // Each edit goes to the session at once, routed by which editor fired; edits from any other
    // editor are ignored.
    auto* session = appContext->sessionModel.get();
    if (session == nullptr)
        return;
    // The IR name only names the saved mix: editing it is not an unsaved change.
    if (&editor == editIRName.get())
        session->setIRName (editor.getText());
    else if (&editor == editSessionName.get())
        session->setName (editor.getText());
    else if (&editor == editSessionNotes.get())
        session->setDescription (editor.getText());
}

void KestrixDialog::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // The notes take Return as a new line.
    if (&editor == editIRName.get() || &editor == editSessionName.get())
        editor.giveAwayKeyboardFocus();
}

void KestrixDialog::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    // Escape keeps the typed text and only drops focus.
    if (&editor == editIRName.get() || &editor == editSessionName.get() || &editor == editSessionNotes.get())
        editor.giveAwayKeyboardFocus();
}

bool KestrixDialog::captureStatusChanged (const juce::String& text)
{
    // Stores the status for the tick to show, and reports whether there is any text to show.
    tickState.captureStatusText = text;
    tickState.captureStatusShown = text.isNotEmpty();
    return tickState.captureStatusShown;
}

void KestrixDialog::postAlert (const juce::String& text)
{
    // Only the latest text is kept: two posts made before the async update runs give one alert,
    // with the later text.
    alertPending = true;
    alertText = text;
    triggerAsyncUpdate();
}

void KestrixDialog::handleAsyncUpdate()
{
    // exchange reads and clears the flag in one step, so each time it is set the restore work runs
    // once.
    if (sessionRestorePending.exchange (false))
    {
        showReplacedSession();
        resolveSlotPacks();
    }
    if (! alertPending)
        return;
    alertPending = false;
    PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4", alertText);
}

//==============================================================================
void KestrixDialog::shutdownDeviceLink()
{
    // The overlays are hidden first so that no paused-communication panel stays up through the
    // shutdown.
    hideOverlayPanels();
    if (pauseOverlay != nullptr && pauseOverlay->isVisible())
    {
        pauseOverlay->setOverlayVisible (false);
        pauseOverlay->setWantsKeyboardFocus (false);
    }

    auto* transport = appContext->midiProcessing;
    if (transport == nullptr)
        return;

    // The transport is paused first; the loop below then gives the queued and pending requests up
    // to shutdownWaitMs to finish.
    transport->setPaused (true);
    auto pendingRequests = [this] { return deviceComm != nullptr ? deviceComm->getNumPending() : 0; };
    const auto started = MillisecondClock::now();
    // With the link down no reply can arrive, so there is no wait.
    if (! transport->isLinkReady())
        return;

    // Drives the timer itself: it pumps the device replies that empty the queue.
    while ((transport->getQueueLength() > 0 || pendingRequests() > 0) && MillisecondClock::since (started) < shutdownWaitMs)
    {
        // The loop ends early if the link drops, and sleeps 1 ms between passes.
        tick();
        if (! transport->isLinkReady())
            break;
        juce::Thread::sleep (1);
    }
}
} // namespace kx
