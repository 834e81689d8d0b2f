/*
 * Builds and runs the standalone program's top-level window. The constructor creates the plugin
 * holder, wraps the processor's editor in a content component, places the window at its stored or
 * centred position through the decorator constrainer and, when the program's own editor dialog
 * exists, builds the skinned title-bar widgets and hooks up the key mappings. The content
 * component and the constrainer keep window and editor sizes in step: an editor resize flows up
 * into the window, a window resize flows down into the editor, and the constrainer applies the
 * editor's own limits to the area inside the window border. Full screen exists only as
 * boundsBeforeFullScreen being set. The destructor stores the position, detaches from the shared
 * context and deletes the content before the holder.
 */
#include "shell/Standalone_mainWindow.h"

#include "editor/dialog/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "engine/processor/Kestrix4AudioProcessorEditor.h"
#include "shell/KXCommandTarget.h"
#include "shell/SessionFileAssociation.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/core/SkinManager.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/properties/LabelProperties.h"
#include "skin/shapes/BVSLabelComponent.h"

namespace kx
{
namespace
{
// Command IDs handed to the context's command target when the compact-view and pause title-bar
// buttons are clicked.
constexpr int compactViewCommand = 15;
constexpr int pauseCommand = 48;

// The user area of the display that holds most of bounds; when no display matches, for example
// when headless, the bounds are returned unchanged.
juce::Rectangle<int> userAreaFor (juce::Rectangle<int> bounds)
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds))
        return display->userArea;
    return bounds;
}
} // namespace

//==============================================================================
/** Holds the processor's editor and follows its size. */
class Standalone_mainWindow::MainContentComponent : public juce::Component, private juce::ComponentListener
{
public:
    // The holder must already exist, because the processor is read from it. The processor's own
    // editor is used when it has one, otherwise a generic parameter editor, and the content then
    // takes the editor's size so the window can wrap it.
    explicit MainContentComponent (Standalone_mainWindow& w) : owner (w)
    {
        auto& processor = *owner.getPluginHolder()->processor;
        editor.reset (processor.hasEditor() ? processor.createEditorIfNeeded()
                                            : new juce::GenericAudioProcessorEditor (processor));
        editor->addComponentListener (this);
        addAndMakeVisible (*editor);
        followEditor();
    }

    // The listener comes off first, so no callback reaches this component during teardown; the
    // processor is told before the editor is destroyed, so it drops its active-editor pointer.
    ~MainContentComponent() override
    {
        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            owner.getPluginHolder()->processor->editorBeingDeleted (editor.get());
            editor = nullptr;
        }
    }

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    void resized() override
    {
        if (owner.isFilledByEditor())
        {
            // The editor keeps the design's proportions: as large as the screen allows, centred.
            const juce::ScopedValueSetter<bool> guard (placingEditor, true);
            editor->setBounds (fitInside (getLocalBounds()));
            return;
        }
        // Outside full screen the editor sits at the origin and takes the content's area through
        // its own constrainer.
        editor->setTopLeftPosition (0, 0);
        // This flag is true only inside followEditor. In that case the content has just been sized
        // from the editor, and pushing a constrained size back would start a resize loop.
        if (! preventResizingEditor)
            editor->setBoundsConstrained (editor->getLocalArea (this, getLocalBounds()));
    }

private:
    // Called whenever the editor moves or resizes. It is ignored while resized() itself places the
    // editor in full screen.
    void componentMovedOrResized (juce::Component&, bool, bool) override
    {
        if (placingEditor)
            return;
        // Someone else sized the editor (Normal Size): the window gives up the screen.
        if (owner.isFilledByEditor())
        {
            owner.leaveFullScreen();
            return;
        }
        followEditor();
    }

    // Sizes the content to the editor's bounds as seen in this component's coordinates, so any
    // editor transform counts. The window wraps its content, so it follows.
    void followEditor()
    {
        const juce::ScopedValueSetter<bool> guard (preventResizingEditor, true);
        const auto area = getLocalArea (editor.get(), editor->getLocalBounds());
        setSize (area.getWidth(), area.getHeight());
    }

    // Largest rectangle with the editor's proportions inside area, centred in it. Example with
    // 1920x1040: width = min(1920, round(1040*1.664)=1731) = 1731, height = min(1040,
    // round(1731/1.664)=1040) = 1040, which leaves about 94 px on each side.
    static juce::Rectangle<int> fitInside (juce::Rectangle<int> area)
    {
        const int width = juce::jmin (area.getWidth(), juce::roundToInt (area.getHeight() * editorAspectRatio));
        const int height = juce::jmin (area.getHeight(), juce::roundToInt (width / editorAspectRatio));
        return area.withSizeKeepingCentre (width, height);
    }

    Standalone_mainWindow& owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // Set while followEditor sizes the content, so resized() leaves the editor as it is.
    bool preventResizingEditor = false;
    // Set while resized() places the editor in full screen, so its own move callback is not taken
    // for an outside resize.
    bool placingEditor = false;
};

//==============================================================================
void Standalone_mainWindow::DecoratorConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                               const juce::Rectangle<int>& previous,
                                                               const juce::Rectangle<int>& limits, bool top,
                                                               bool left, bool bottom, bool right)
{
    // When there is no editor, or the editor has no constrainer, the base class limits apply.
    auto* editorConstrainer = content != nullptr && content->getEditor() != nullptr
                                  ? content->getEditor()->getConstrainer()
                                  : nullptr;
    if (editorConstrainer == nullptr)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
        return;
    }

    // The editor's limits apply to the content area. The frame and title bar are taken off both
    // the requested and the previous bounds, the result is checked, and the frame is added back.
    const auto border = window.getContentComponentBorder();
    const auto requested = bounds;
    auto inner = border.subtractedFrom (bounds);
    editorConstrainer->checkBounds (inner, border.subtractedFrom (previous), limits, top, left, bottom, right);
    // The position is reset to the requested one; the lines below then re-anchor the edge that is
    // not being dragged.
    bounds = border.addedTo (inner).withPosition (requested.getPosition());

    // Dragging only the top edge keeps the bottom fixed. For example, previous bottom 800 and
    // checked height 500 give y 300; the other three cases work the same way.
    if (top && ! bottom)
        bounds = bounds.withY (previous.getBottom() - bounds.getHeight());
    if (bottom && ! top)
        bounds = bounds.withY (previous.getY());
    if (left && ! right)
        bounds = bounds.withX (previous.getRight() - bounds.getWidth());
    if (right && ! left)
        bounds = bounds.withX (previous.getX());
}

//==============================================================================
Standalone_mainWindow::Standalone_mainWindow (const juce::String& title, juce::Colour background,
                                              juce::PropertySet* settings, const juce::String& preferredDeviceName,
                                              const juce::Array<juce::StandalonePluginHolder::PluginInOuts>& channels)
    : juce::DocumentWindow (title, background, juce::DocumentWindow::allButtons, true)
{
    // Installed before any sizing, so the setBoundsConstrained call below already goes through it.
    setConstrainer (&decoratorConstrainer);
    // The window draws all its title-bar buttons itself, on the right side.
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
    setTitleBarHeight (titleBarHeight);

    // Created before the content component, which reads the processor from the holder.
    pluginHolder = std::make_unique<BVSStandalonePluginHolder> (settings, preferredDeviceName, channels);
    pluginHolder->deviceManager.addChangeListener (this);

    juce::String channel;
    // Records the input device present at start, so changeListenerCallback mutes only when the
    // device really changes. The channel name is not used.
    getCurrentAudioInputName (true, lastInputName, channel);

    auto content = std::make_unique<MainContentComponent> (*this);
    // The constrainer keeps a non-owning pointer; the window owns the content until
    // clearContentComponent runs in the destructor.
    decoratorConstrainer.setMainContentComponent (content.get());
    setContentOwned (content.release(), true);

    // Either the stored position or the centre of the primary display, passed through the
    // constrainer.
    setBoundsConstrained (initialBounds());

    // Resizing follows the editor's own setting; false means borders instead of a corner resizer.
    if (auto* editor = getEditor())
        setResizable (editor->isResizable(), false);

    // Title-bar widgets, command routing and key mappings need the program's own editor. With a
    // generic editor getDialog is null and the window stays plain.
    if (auto* dialog = getDialog())
    {
        createTitleBarWidgets (dialog->getAppContext());
        if (appContext != nullptr && appContext->commandTarget != nullptr)
        {
            appContext->commandTarget->setMainWindow (this);
            if (auto* mappings = appContext->commandManager.getKeyMappings())
            {
                // Default mappings are restored each time a window is built, then attached so
                // keystrokes on the window reach the command manager.
                mappings->resetToDefaultMappings();
                addKeyListener (mappings);
            }
        }
        // The dialog's input-mute control and the holder's mute are one value.
        dialog->referToInputMute (pluginHolder->shouldMuteInput);
    }

    // Lets the desktop open ".kxs" files with this program; a failure only loses that.
    SessionFileAssociation::registerForCurrentUser (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

Standalone_mainWindow::~Standalone_mainWindow()
{
    if (auto* settings = pluginHolder->settings.get())
    {
        // Full screen is a passing state: the window's own place is where it was before.
        const auto place = boundsBeforeFullScreen.value_or (getBounds()).getPosition();
        settings->setValue ("windowX", place.x);
        settings->setValue ("windowY", place.y);
    }

    // The command target is cleared only if it still points at this window.
    if (appContext != nullptr && appContext->commandTarget != nullptr
        && appContext->commandTarget->getMainWindow() == this)
        appContext->commandTarget->setMainWindow (nullptr);
    if (appContext != nullptr && appContext->commandManager.getKeyMappings() != nullptr)
        removeKeyListener (appContext->commandManager.getKeyMappings());
    // The look-and-feel buttons are only parented here, so they come off before the window's
    // children go.
    removeLookAndFeelButtons();

    // Listening and audio stop before the editor is deleted with the content. The content goes
    // before the holder because its destructor still calls the holder's processor.
    pluginHolder->deviceManager.removeChangeListener (this);
    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder = nullptr;
    svgConnected = nullptr;
    labelConnectedStatus = nullptr;
}

juce::AudioProcessorEditor* Standalone_mainWindow::getEditor() const
{
    auto* content = dynamic_cast<MainContentComponent*> (getContentComponent());
    return content != nullptr ? content->getEditor() : nullptr;
}

// Null unless the holder's processor is a Kestrix4AudioProcessor whose active editor is the
// program's own editor, so callers never reach a dialog while a generic editor is shown.
KestrixDialog* Standalone_mainWindow::getDialog() const
{
    if (pluginHolder == nullptr || pluginHolder->processor == nullptr)
        return nullptr;
    auto* processor = dynamic_cast<Kestrix4AudioProcessor*> (pluginHolder->processor.get());
    if (processor == nullptr
        || dynamic_cast<Kestrix4AudioProcessorEditor*> (processor->getActiveEditor()) == nullptr)
        return nullptr;
    return processor->getDialog();
}

//==============================================================================
juce::Point<int> Standalone_mainWindow::clampIntoArea (juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    // The upper bound never drops below the area's start. Example: area 0..1920 with an 800-wide
    // window at x 1500 gives x 1120; a 2000-wide window gives max(0, -80) = 0, so its left edge
    // stays visible.
    const int x = juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - window.getWidth()), window.getX());
    const int y = juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - window.getHeight()), window.getY());
    return { x, y };
}

juce::Rectangle<int> Standalone_mainWindow::initialBounds() const
{
    auto bounds = getBounds();
    const auto* settings = pluginHolder->settings.get();
    // A position is used only if both keys are stored; a missing key reads as unsetPosition.
    const int x = settings != nullptr ? settings->getIntValue ("windowX", unsetPosition) : unsetPosition;
    const int y = settings != nullptr ? settings->getIntValue ("windowY", unsetPosition) : unsetPosition;

    if (x != unsetPosition && y != unsetPosition)
    {
        bounds.setPosition (x, y);
        // The stored place is pulled inside the user area found for it.
        return bounds.withPosition (clampIntoArea (bounds, userAreaFor (bounds)));
    }

    const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (primary == nullptr) // no display at all (headless): leave the window where it is
        return bounds;
    const auto centre = primary->userArea.getCentre();
    // Example: user area centre (960, 520) and a window 800x500 give the top-left (560, 270).
    return bounds.withPosition (centre.x - bounds.getWidth() / 2, centre.y - bounds.getHeight() / 2);
}

std::optional<juce::Rectangle<int>> Standalone_mainWindow::fitEditorSize (juce::Rectangle<int> window,
                                                                          juce::Rectangle<int> area,
                                                                          juce::BorderSize<int> border, int titleHeight)
{
    // Width is checked first. A window wider than the area gets an editor as wide as the area
    // minus the side borders, with height from the aspect ratio: an area 1280 wide with border 1
    // gives 1278 x round(1278/1.664) = 768.
    if (area.getWidth() < window.getWidth())
    {
        int w = area.getWidth() - border.getRight() - border.getLeft();
        if (w < 0)
            w = 1;
        return juce::Rectangle<int> (w, juce::roundToInt (w / editorAspectRatio));
    }
    // Otherwise the height is limited, and the title bar is also taken off. An area 900 high with
    // border 1 and title 28 gives h = 870 and width round(870*1.664) = 1448.
    if (area.getHeight() < window.getHeight())
    {
        int h = area.getHeight() - border.getBottom() - border.getTop() - titleHeight;
        if (h < 0)
            h = 1;
        return juce::Rectangle<int> (juce::roundToInt (h * editorAspectRatio), h);
    }
    return std::nullopt;
}

void Standalone_mainWindow::fitEditorToDisplay()
{
    // fitting blocks re-entry from the setBounds below, which calls resized() again. Full screen
    // is skipped because fitInside sizes the editor there.
    if (fitting || isFilledByEditor())
        return;
    const juce::ScopedValueSetter<bool> guard (fitting, true);

    // The title bar counts only when this window draws it, and at most as the window height less
    // 4.
    const int titleHeight = isUsingNativeTitleBar() ? 0 : juce::jmin (titleBarHeight, getHeight() - 4);
    const auto size = fitEditorSize (getBounds(), userAreaFor (getScreenBounds()), getBorderThickness(), titleHeight);
    if (! size.has_value())
        return;

    // The editor gets the fitting size; that resize flows through followEditor into the content
    // and then the window.
    if (auto* editor = getEditor())
        editor->setBoundsConstrained (*size);
    // The window is then moved to the screen origin at the size it now has.
    setBounds (0, 0, getWidth(), getHeight());
}

void Standalone_mainWindow::resized()
{
    const auto border = getBorderThickness();
    // The compact-view button keeps its offset from the content's right edge. In full screen the
    // offset counts from the window's left edge instead.
    const int contentWidth = isFullScreen() ? 0 : getWidth() - border.getLeftAndRight();
    if (appContext != nullptr && appContext->lookAndFeel != nullptr)
        if (auto* compact = appContext->lookAndFeel->getCompactViewButton())
            compact->setBounds (compact->getBounds().withX (contentWidth + appContext->lookAndFeel->getCompactViewButtonX()));

    juce::DocumentWindow::resized();
    // Once the base class has laid out the content, a window larger than its display is shrunk to
    // fit.
    fitEditorToDisplay();
}

juce::BorderSize<int> Standalone_mainWindow::getBorderThickness()
{
    // The window's own frame is 1 pixel; the native title bar and kiosk mode have none.
    if (isUsingNativeTitleBar() || isKioskMode())
        return {};
    return juce::BorderSize<int> (1);
}

void Standalone_mainWindow::maximiseButtonPressed()
{
    // The window covers its display and the editor grows inside it, without entering any
    // maximised state of the system's, so a second press is the same.
    if (getEditor() == nullptr)
        return;
    const auto area = userAreaFor (getScreenBounds());
    // Only the first press stores the bounds to restore, so a second press cannot overwrite them
    // with the full-screen bounds.
    if (! boundsBeforeFullScreen.has_value())
        boundsBeforeFullScreen = getBounds();
    setBounds (area);
}

void Standalone_mainWindow::leaveFullScreen()
{
    if (! boundsBeforeFullScreen.has_value())
        return;
    const auto previous = *boundsBeforeFullScreen;
    // Cleared before setBounds, so the resize it causes runs in normal mode and the editor takes
    // the content area again.
    boundsBeforeFullScreen.reset();
    setBounds (previous);
}

void Standalone_mainWindow::closeButtonPressed()
{
    // The processor's state is stored base64-encoded under "filterState", but only when the holder
    // has both settings and a processor.
    if (auto* settings = pluginHolder->settings.get(); settings != nullptr && pluginHolder->processor != nullptr)
    {
        juce::MemoryBlock state;
        pluginHolder->processor->getStateInformation (state);
        settings->setValue ("filterState", state.toBase64Encoding());
    }
    // The application's quit sequence decides whether the program actually closes.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

//==============================================================================
void Standalone_mainWindow::createTitleBarWidgets (AppContext* context)
{
    appContext = context;
    if (appContext == nullptr)
        return;

    // Only the two widget names known here are built from the skin's TitlebarSkin section; all
    // other names are skipped, and a repeated name replaces the earlier label.
    if (appContext->skinManager != nullptr)
        if (auto* layout = appContext->skinManager->getLayoutXml())
            if (auto* section = layout->getChildByName ("TitlebarSkin"))
                for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
                {
                    const auto name = widget->getStringAttribute ("name");
                    auto* slot = name == "labelConnectedStatus" ? &labelConnectedStatus
                                 : name == "svgConnected"       ? &svgConnected
                                                                : nullptr;
                    if (slot == nullptr)
                        continue;

                    LabelProperties properties;
                    readLabelProperties (appContext->skinManager.get(), widget, properties);
                    auto label = std::make_unique<BVSLabelComponent>();
                    applyLabelProperties (*label, properties);
                    // The labels float above the title bar and take neither focus nor clicks, so
                    // clicks on them go to the window beneath.
                    label->setAlwaysOnTop (true);
                    label->setMouseClickGrabsKeyboardFocus (false);
                    label->setWantsKeyboardFocus (false);
                    label->setInterceptsMouseClicks (false, false);
                    *slot = std::move (label);
                    // Called as Component:: so the label becomes a direct child of the window,
                    // beside the content component.
                    Component::addAndMakeVisible (slot->get());
                }

    if (appContext->lookAndFeel != nullptr)
        for (juce::Button* button : { (juce::Button*) appContext->lookAndFeel->getCompactViewButton(),
                                      (juce::Button*) appContext->lookAndFeel->getPauseButton() })
            if (button != nullptr)
            {
                // The window both listens to the buttons and parents them;
                // removeLookAndFeelButtons undoes both.
                button->addListener (this);
                Component::addAndMakeVisible (button);
            }
}

void Standalone_mainWindow::removeLookAndFeelButtons()
{
    if (appContext == nullptr || appContext->lookAndFeel == nullptr)
        return;
    for (juce::Button* button : { (juce::Button*) appContext->lookAndFeel->getCompactViewButton(),
                                  (juce::Button*) appContext->lookAndFeel->getPauseButton() })
        if (button != nullptr && button->getParentComponent() == this)
        {
            button->removeListener (this);
            Component::removeChildComponent (button);
        }
}

void Standalone_mainWindow::setConnectedStatusText (const juce::String& text)
{
    if (labelConnectedStatus != nullptr)
        labelConnectedStatus->setText (text, juce::dontSendNotification);
    if (svgConnected != nullptr)
        svgConnected->setVisible (text.isNotEmpty());
}

void Standalone_mainWindow::buttonClicked (juce::Button* button)
{
    if (appContext == nullptr || appContext->lookAndFeel == nullptr || appContext->commandTarget == nullptr)
        return;
    // Buttons are matched by identity against the look-and-feel's current ones.
    if (button == appContext->lookAndFeel->getCompactViewButton())
        appContext->commandTarget->invokeCommand (compactViewCommand);
    else if (button == appContext->lookAndFeel->getPauseButton())
        appContext->commandTarget->invokeCommand (pauseCommand);
}

//==============================================================================
juce::String Standalone_mainWindow::makeChannelPairName (const juce::String& name1, const juce::String& name2)
{
    juce::String prefix;
    // Finds the longest common prefix, ignoring case, that is shorter than name1. For example,
    // "Mic10" and "Mic11" share "Mic1", and "Input 1" and "Input 2" share "Input ".
    for (int length = name1.length() - 1; length > 0; --length)
    {
        const auto start = name1.substring (0, length);
        if (start.equalsIgnoreCase (name2.substring (0, length)))
        {
            prefix = start;
            break;
        }
    }
    // The prefix is cut back to end at whitespace, so only whole words are dropped from name2.
    // "Input " already ends in a space; "Mic1" shrinks to nothing, giving "Mic10 + Mic11".
    while (prefix.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (prefix.getLastCharacter()))
        prefix = prefix.dropLastCharacters (1);

    return name1.trim() + " + " + name2.substring (prefix.length()).trim();
}

bool Standalone_mainWindow::getCurrentAudioInputName (bool isInput, juce::String& deviceName,
                                                      juce::String& channelName) const
{
    auto& manager = pluginHolder->deviceManager;
    const auto setup = manager.getAudioDeviceSetup();
    deviceName = setup.inputDeviceName.trim();
    if (deviceName.isEmpty())
        deviceName = setup.outputDeviceName.trim();

    channelName = {};
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr)
        return false;

    const auto names = isInput ? device->getInputChannelNames() : device->getOutputChannelNames();
    const auto& active = isInput ? setup.inputChannels : setup.outputChannels;
    // Channels go in pairs 0/1, 2/3 and so on; the first pair with either channel active names the
    // result. An odd last channel is named alone, and when nothing is active the channel name
    // stays empty.
    for (int pair = 0; 2 * pair < names.size(); ++pair)
    {
        if (! active[2 * pair] && ! active[2 * pair + 1])
            continue;
        channelName = 2 * pair + 1 < names.size() ? makeChannelPairName (names[2 * pair], names[2 * pair + 1])
                                                  : names[2 * pair].trim();
        break;
    }
    return false;
}

void Standalone_mainWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &pluginHolder->deviceManager)
        return;
    juce::String device, channel;
    getCurrentAudioInputName (true, device, channel);
    // Only a change of device name mutes the input; changes to channels or other settings on the
    // same device do not.
    if (device != lastInputName)
    {
        lastInputName = device;
        pluginHolder->shouldMuteInput = true;
    }
}
} // namespace kx
