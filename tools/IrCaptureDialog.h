#pragma once

#include "editor/KestrixPanel.h"

namespace kx
{
class AppContext;

/** The IR capture panel, which drives a connected Zentor III through a capture. */
class IrCaptureDialog : public KestrixPanel
{
public:
    /** Receives the capture's status text, to show it in the editor's status line. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Returns whether the text is not empty. */
        virtual bool captureStatusChanged (const juce::String& text) = 0;
    };

    explicit IrCaptureDialog (AppContext& context);
    ~IrCaptureDialog() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    void refresh() override;

    /** Adds a listener once; a second add of the same one changes nothing. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    AppContext& context;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (IrCaptureDialog)
};
} // namespace kx
