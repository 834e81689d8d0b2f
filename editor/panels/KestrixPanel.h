#pragma once

#include "device/sysex/DeviceReplyCodec.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class KestrixDialog;
class PickerWindowV2;

/** The base of the overlay panels the editor shows over its main view: the editor shows,
    hides, re-skins and refreshes every panel through these four operations only, so that it
    always knows which view is on screen.

    A panel that closes itself (its own close button) hides with returnToMainView true and
    then asks its editor, through command message 1, to go back to the main view; the message
    arrives after the panel has finished hiding. Message thread only. */
class KestrixPanel : public juce::Component
{
public:
    /** The command message a panel posts to its editor when it closes itself. */
    static constexpr int returnToMainViewMessage = 1;

    KestrixPanel();
    ~KestrixPanel() override;

    /** Takes what the panel needs of the connected device and the shared picker, then shows
        the panel with the keyboard focus. */
    virtual void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) = 0;

    /** Hides a visible panel and gives the keyboard focus away; with returnToMainView the
        editor is asked to show its main view again. */
    virtual void hidePanel (bool returnToMainView) = 0;

    /** Replaces the panel's background by the image (an invalid image leaves none). */
    virtual void setBackgroundImage (const juce::Image& image) = 0;

    /** The editor's periodic update, every 50 ms. */
    virtual void refresh() = 0;

protected:
    /** The common part of showPanel: remembers the picker and the device's version, wants
        the keyboard focus, shows the panel and grabs the focus. */
    void showWithFocus (const DeviceVersionInfo& version, PickerWindowV2* pickerToUse);

    /** The common part of hidePanel: a visible panel stops wanting the focus, hides and
        gives the focus away; then, when asked, posts the return message to its editor.
        Returns whether the panel was visible. */
    bool hideAndReleaseFocus (bool returnToMainView);

    /** The common part of setBackgroundImage: a drawable named after the panel, behind every
        other child. */
    void showBackgroundImage (const juce::Image& image);

    PickerWindowV2* picker = nullptr; // the editor's, lent while the panel is shown
    DeviceVersionInfo deviceVersion;

private:
    std::unique_ptr<juce::DrawableImage> background;

    JUCE_DECLARE_NON_COPYABLE (KestrixPanel)
};

/** The nearest KestrixDialog among the component's parents, or null. */
KestrixDialog* findParentKestrixDialog (const juce::Component* component);
} // namespace kx
