#pragma once

#include "shell/BVSStandalonePluginHolder.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <optional>

namespace kx
{
class AppContext;
class BVSLabelComponent;
class KestrixDialog;

/** The one top-level window of the standalone program. It owns the holder (audio devices and
    processor), shows the processor's editor, keeps the window on its display at the editor's
    aspect ratio, remembers its place, shows the connection status and the compact and pause
    buttons in its skinned title bar, mutes the input whenever the input device changes, and
    hands its close button to the application's quit sequence. */
class Standalone_mainWindow : public juce::DocumentWindow,
                              private juce::Button::Listener,
                              private juce::ChangeListener
{
public:
    static constexpr int titleBarHeight = 28;
    static constexpr double editorAspectRatio = 1.6641386782231853; // 1536 / 923
    static constexpr int unsetPosition = -100;

    Standalone_mainWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings,
                           const juce::String& preferredDefaultDeviceName = {},
                           const juce::Array<juce::StandalonePluginHolder::PluginInOuts>& channels = {});
    ~Standalone_mainWindow() override;

    virtual BVSStandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    /** The processor's editor dialog; null while there is no such editor. */
    KestrixDialog* getDialog() const;

    /** The open device's name (the output's when there is no input) and the first active
        channel or stereo pair of the asked side. Always false. */
    bool getCurrentAudioInputName (bool isInput, juce::String& deviceName, juce::String& channelName) const;

    /** Shows the status text in the title bar; the connected icon shows while it is not empty. */
    void setConnectedStatusText (const juce::String& text);
    BVSLabelComponent* getStatusLabel() const noexcept { return labelConnectedStatus.get(); }
    BVSLabelComponent* getConnectedIcon() const noexcept { return svgConnected.get(); }

    /** Takes the look-and-feel's title-bar buttons off the window (the quit sequence does it
        before the look-and-feel can go). */
    void removeLookAndFeelButtons();

    void resized() override;
    juce::BorderSize<int> getBorderThickness() override;
    void closeButtonPressed() override;

    /** Full Screen: the window covers its display's user area, the editor as large inside as
        its proportions allow. The editor sized by anyone else (Normal Size) brings back the
        window's place and size from before. */
    void maximiseButtonPressed() override;
    bool isFilledByEditor() const noexcept { return boundsBeforeFullScreen.has_value(); }

    // The rules of the window's place and size, kept apart so they can be checked alone.

    /** "Input 1" and "Input 2" give "Input 1 + 2". */
    static juce::String makeChannelPairName (const juce::String& name1, const juce::String& name2);

    /** A stored position kept inside a display's user area. */
    static juce::Point<int> clampIntoArea (juce::Rectangle<int> window, juce::Rectangle<int> userArea);

    /** The editor size that makes a too large window fit its display; nothing when it fits. */
    static std::optional<juce::Rectangle<int>> fitEditorSize (juce::Rectangle<int> window, juce::Rectangle<int> userArea,
                                                              juce::BorderSize<int> border, int titleHeight);

private:
    class MainContentComponent;
    class DecoratorConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit DecoratorConstrainer (Standalone_mainWindow& w) : window (w) {}
        void setMainContentComponent (MainContentComponent* c) noexcept { content = c; }
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right) override;

    private:
        Standalone_mainWindow& window;
        MainContentComponent* content = nullptr;
    };

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::AudioProcessorEditor* getEditor() const;
    juce::Rectangle<int> initialBounds() const;
    void fitEditorToDisplay();
    void leaveFullScreen();
    void createTitleBarWidgets (AppContext* context);

    std::unique_ptr<BVSStandalonePluginHolder> pluginHolder;
    DecoratorConstrainer decoratorConstrainer { *this };
    AppContext* appContext = nullptr;
    std::unique_ptr<BVSLabelComponent> labelConnectedStatus;
    std::unique_ptr<BVSLabelComponent> svgConnected;
    juce::String lastInputName;
    bool fitting = false;
    std::optional<juce::Rectangle<int>> boundsBeforeFullScreen; // set while the window fills its display

    JUCE_DECLARE_NON_COPYABLE (Standalone_mainWindow)
};
} // namespace kx
