/*
 * Builds one slot strip from a named skin section and connects each control to the session through
 * the SessonControlHandler helpers. buildControl creates a control for each widget name and
 * registers the strip as its listener; button, slider and knob callbacks write into the session or
 * open menus. refreshNow, the periodic tick, compares the session's slot settings with the copy it
 * last showed and updates only the controls whose field changed. It then sets enabling from the
 * slot's loaded state and from the manager's busy flag, which managerJobChanged sets from another
 * thread through atomics. Loading a file runs an IRFileLoader, alerts on failure, asks for a
 * channel when the file is stereo, and only then stores the entry in the session.
 */
#include "editor/slots/IRSlotComponent.h"

#include "dynamic_cabinets/FluxaCaptureCtrl.h"
#include "editor/controls/SlotControlBuilders.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/loader/IRFileLoader.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/properties/LabelProperties.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/shapes/BVSLine.h"
#include "skin/values/LevelSlider.h"
#include "skin/values/Z3RotaryKnob.h"

namespace kx
{
namespace
{
/** Puts a newly built control in place of an older one of the same name (which goes) and
    adds it to the strip, shown or hidden. */
template <typename Control>
Control* place (juce::Component& strip, std::unique_ptr<Control>& member, std::unique_ptr<Control> built, bool visible,
                bool front = false)
{
    // Assigning destroys any earlier control held in the member, and a destroyed JUCE component
    // leaves its parent, so rebuilding a widget does not leave a stale child on the strip.
    member = std::move (built);
    if (member == nullptr)
        return nullptr;
    if (front)
        member->setAlwaysOnTop (true);
    // addChildComponent adds the control hidden, and the next line then sets the requested
    // visibility.
    strip.addChildComponent (*member);
    member->setVisible (visible);
    return member.get();
}



/** The alert text of an entry that did not load; one that reports no failure is still a file
    the loader could not read. */
juce::String loadFailureMessage (int status)
{
    // statusNone is reported as invalid data, so an entry that claims no failure still gets a real
    // message; "Unknown error." covers statuses that have no text.
    const auto message = IRFileLoader::getStatusMessage (status == LoadedIR::statusNone ? LoadedIR::statusInvalidData
                                                                                         : status);
    return message.isNotEmpty() ? message : juce::String ("Unknown error.");
}

/** While the stereo question shows, alerts are drawn by the look-and-feel, so that the
    window can offer its three buttons. */
struct NonNativeAlerts
{
    explicit NonNativeAlerts (juce::LookAndFeel* lookAndFeel) : lnf (lookAndFeel)
    {
        // A null look-and-feel turns both the constructor and the destructor into no-ops;
        // otherwise the destructor sets native alert windows back on when the scope ends.
        if (lnf != nullptr)
            lnf->setUsingNativeAlertWindows (false);
    }
    ~NonNativeAlerts()
    {
        if (lnf != nullptr)
            lnf->setUsingNativeAlertWindows (true);
    }
    juce::LookAndFeel* lnf;
};
} // namespace

IRSlotComponent::IRSlotComponent (int slotIndex, AppContext* context, const juce::String& sectionName)
    : SessonControlHandler (context), slot (slotIndex)
{
    setSize (stripWidth, stripHeight);
    // Build first, then set the source to None and select file mode, so showSourceCaption finds
    // ddVoxset and captions it "None".
    buildControls (sectionName);
    setSourceChoice (sourceNone);
    updateModeLabels (false);
    // The manager listener is added only once the controls exist, and the destructor removes it.
    if (auto* manager = getManager())
        manager->addListener (this);
}

IRSlotComponent::~IRSlotComponent()
{
    if (auto* manager = getManager())
        manager->removeListener (this);
}

FluxaCapture::Manager* IRSlotComponent::getManager() const
{
    return appContext != nullptr ? appContext->fluxaManager.get() : nullptr;
}

//==============================================================================
void IRSlotComponent::buildControls (const juce::String& sectionName)
{
    auto* skin = appContext != nullptr ? appContext->skinManager.get() : nullptr;
    forEachWidget (findSkinSection (skin, sectionName),
                   [this] (const juce::String& name, const juce::XmlElement& widget) { buildControl (name, widget); });
}

void IRSlotComponent::buildControl (const juce::String& name, const juce::XmlElement& w)
{
    auto* skin = appContext->skinManager.get();
    auto& c = controls;
    const auto label = [&] (std::unique_ptr<BVSLabelComponent>& member, bool visible, bool front = false)
    {
        LabelProperties properties;
        readLabelProperties (skin, &w, properties);
        if (name == "labelImgTabNumber")
        {
            // One numbered disc per slot: the attribute names the first slot's entry, and the
            // strip puts its own number in place of that one.
            juce::String first;
            if (readSkinText (w, "backgroundSvg", first))
            {
                // Example: "tab1.svg" becomes "tab1", which is then trimmed to "tab"; for slot 2
                // this loads "tab3.svg".
                const auto base = first.upToLastOccurrenceOf (".", false, false).trimCharactersAtEnd ("0123456789");
                properties.backgroundSvg = skin->getDrawable (base + juce::String (slot + 1) + ".svg");
            }
            // The disc's art is always placed in a fixed 27x27 area at the label's origin,
            // whatever the skin says.
            properties.backgroundPlacement = { 0, 0, 27, 27 };
        }
        auto built = std::make_unique<BVSLabelComponent>();
        applyLabelProperties (*built, properties);
        place (*this, member, std::move (built), visible, front);
    };
    const auto button = [&] (std::unique_ptr<RectTextButton>& member, std::unique_ptr<RectTextButton> built,
                             bool visible, bool front = false)
    {
        if (auto* b = place (*this, member, std::move (built), visible, front))
        {
            // Each button carries its slot index as its parameter id.
            b->setParameterId ((juce::uint16) slot);
            b->addListener (this);
        }
    };
    const auto knob = [&] (std::unique_ptr<Z3RotaryKnob>& member, bool visible, bool hertz)
    {
        if (auto* k = place (*this, member, createKnobFromSkin (skin, &w), visible))
        {
            k->setParameterId ((juce::uint16) slot);
            // Only the two cut-off knobs show Hz; the smoothing knob keeps its own units.
            if (hertz)
                k->setUnitsById (BVSEffectParam::unitsHz);
            k->addChangeListener (this);
        }
    };
    const auto picture = [&] (std::unique_ptr<RectTextButton>& frame, std::unique_ptr<juce::ImageComponent>& image)
    {
        image.reset();
        if (auto* f = place (*this, frame, createPictureFrameFromSkin (skin, &w), true))
        {
            image = std::make_unique<juce::ImageComponent>();
            image->setInterceptsMouseClicks (false, false);
            // A frame under 5 px on either side gets an empty image. Otherwise the image is inset
            // 2 px on each side: a 100x80 frame gives an image of 96x76 at (2,2).
            const bool room = f->getWidth() >= 5 && f->getHeight() >= 5;
            image->setBounds (2, 2, room ? f->getWidth() - 4 : 0, room ? f->getHeight() - 4 : 0);
            f->addAndMakeVisible (*image);
        }
    };

    // The Voxset-mode controls (speaker and microphone labels and drop-downs) and the smoothing
    // knob start hidden, while the tab number and the slope drop-downs stay on top of their
    // siblings.
    if (name == "labelImgTabNumber")    label (c.labelImgTabNumber, true, true);
    else if (name == "ddVoxset")        button (c.ddVoxset, createDropDownFromSkin (skin, &w), true);
    else if (name == "labelIR")         label (c.labelIR, true);
    else if (name == "editIR")
    {
        TextEditorProperties properties;
        readTextEditorProperties (skin, &w, properties);
        place (*this, c.editIR, std::unique_ptr<juce::TextEditor> (buildTextEditor (properties)), true);
    }
    else if (name == "btnBrowse")       button (c.btnBrowse, createButtonFromSkin (skin, &w, 6, 3, 0), true);
    else if (name == "btnRemove")       button (c.btnRemove, createButtonFromSkin (skin, &w, 6, 3, 0), true);
    else if (name == "labelSpeaker")    label (c.labelSpeaker, false);
    else if (name == "ddSpeaker")       button (c.ddSpeaker, createDropDownFromSkin (skin, &w), false);
    else if (name == "labelMicrophone") label (c.labelMicrophone, false);
    else if (name == "ddMicrophone")    button (c.ddMicrophone, createDropDownFromSkin (skin, &w), false);
    else if (name == "imageSpeaker")    picture (c.imageSpeaker, c.pictureSpeaker);
    else if (name == "imageMicrophone") picture (c.imageMicrophone, c.pictureMicrophone);
    else if (name == "fluxaMicCtrl")
        place (*this, c.fluxaMicCtrl, std::make_unique<FluxaCaptureCtrl> (slot, appContext, &w), true);
    else if (name == "lineControls")
    {
        LineProperties properties;
        readLineProperties (skin, &w, properties);
        place (*this, c.lineControls, createLine (properties), true);
    }
    else if (name == "btnInfoLevel")
    {
        // Only the first strip gets the level help button; other strips leave the member null.
        if (slot != 0)
            return;
        ImageButtonProperties properties;
        readImageButtonProperties (skin, &w, properties);
        if (auto* info = place (*this, c.btnInfoLevel, std::unique_ptr<BVSDrawableButton> (buildImageButton (properties)),
                                true, true))
            info->addListener (this);
    }
    else if (name == "sliderLevel")
    {
        if (auto* slider = place (*this, c.sliderLevel, createLevelSliderFromSkin (skin, &w), true))
            slider->addListener (this);
    }
    else if (name == "ddLowSlope")      button (c.ddLowSlope, createDropDownFromSkin (skin, &w), true, true);
    else if (name == "knobHPF")         knob (c.knobHPF, true, true);
    else if (name == "ddHighSlope")     button (c.ddHighSlope, createDropDownFromSkin (skin, &w), true, true);
    else if (name == "knobLPF")         knob (c.knobLPF, true, true);
    else if (name == "knobSmooth")      knob (c.knobSmooth, false, false);
    else if (name == "btnMute")         button (c.btnMute, createButtonFromSkin (skin, &w, 6, 3, 0), true);
    else if (name == "btnSolo")         button (c.btnSolo, createButtonFromSkin (skin, &w, 6, 3, 0), true);
    else if (name == "btnPhase")        button (c.btnPhase, createButtonFromSkin (skin, &w, 6, 3, 0), true);
    else if (name == "btnMore")         button (c.btnMore, createButtonFromSkin (skin, &w, 6, 3, 0), true);
}

//==============================================================================
juce::uint16 IRSlotComponent::getSourceChoice() const
{
    // With no pack drop-down, the strip reports "None".
    return controls.ddVoxset != nullptr ? controls.ddVoxset->getValue16() : sourceNone;
}

void IRSlotComponent::setSourceChoice (juce::uint16 value)
{
    if (controls.ddVoxset != nullptr)
        controls.ddVoxset->setRawValue (value);
}

void IRSlotComponent::showSourceCaption()
{
    const auto value = getSourceChoice();
    // A pack value leaves the caption as it is.
    if (value == sourceNone)
        setCaption (controls.ddVoxset.get(), "None");
    else if (value == sourceSingleIr)
        setCaption (controls.ddVoxset.get(), "Single IR Mode");
}

void IRSlotComponent::setCaption (RectTextButton* face, const juce::String& text)
{
    if (face != nullptr)
        face->setText (text);
}

void IRSlotComponent::resetSlotAndMarkModified()
{
    if (auto* session = getSession())
    {
        session->resetSlot (slot, true);
        session->setModified (true);
    }
}

void IRSlotComponent::updateModeLabels (bool voxset)
{
    voxsetMode = voxset;
    auto& c = controls;
    // Voxset controls are shown only in Voxset mode and the file controls only in file mode, and
    // the caption is refreshed between the two steps.
    for (auto* control : { (juce::Component*) c.labelSpeaker.get(), (juce::Component*) c.labelMicrophone.get(),
                           (juce::Component*) c.ddSpeaker.get(), (juce::Component*) c.ddMicrophone.get() })
        showIf (control, voxset);
    showSourceCaption();
    for (auto* control : { (juce::Component*) c.labelIR.get(), (juce::Component*) c.editIR.get(),
                           (juce::Component*) c.btnBrowse.get(), (juce::Component*) c.btnRemove.get() })
        showIf (control, ! voxset);
    // Browse is enabled only once a source other than "None" is chosen.
    enableIf (c.btnBrowse.get(), getSourceChoice() != sourceNone);
}

void IRSlotComponent::toggleMoreControls()
{
    auto& c = controls;
    if (c.btnMore == nullptr)
        return;
    // The button's state is flipped here without notification. When "more" is on, the four filter
    // controls hide and the smoothing knob shows, and the reverse when it is off.
    const bool more = ! c.btnMore->getToggleState();
    c.btnMore->setToggleState (more, juce::dontSendNotification);
    for (auto* control : { (juce::Component*) c.knobHPF.get(), (juce::Component*) c.knobLPF.get(),
                           (juce::Component*) c.ddLowSlope.get(), (juce::Component*) c.ddHighSlope.get() })
        showIf (control, ! more);
    showIf (c.knobSmooth.get(), more);
}

//==============================================================================
void IRSlotComponent::loadIrFile (const juce::String& path)
{
    // The loader carries a large resampling table: one per load, released at the end.
    auto loader = std::make_unique<IRFileLoader>();
    loader->setFile (path);
    loader->loadAll();
    // Only the first entry is used, and a file that yields no entries returns silently.
    juce::Array<LoadedIR*> entries;
    loader->getEntries (entries);
    if (entries.isEmpty())
        return;

    // Only an entry that really loaded replaces the slot's IR; the old one stays otherwise.
    auto& entry = *entries.getFirst();
    if (! entry.loaded)
    {
        PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4", loadFailureMessage (entry.status));
        return;
    }

    if (entry.stereo)
    {
        // The alert-style guard lives only in the inner block, so native alerts are back on before
        // the answer is acted on. Answer 0 (Left) selects the first channel and 1 (Right) the
        // second.
        int answer = -1;
        {
            const NonNativeAlerts drawn (appContext != nullptr ? appContext->lookAndFeel.get() : nullptr);
            answer = PromptService::get().askQuestion (
                PromptService::Icon::info, "Kestrix 4",
                "A stereo IR has been selected.\nUse the option below to choose which channel to include.",
                { "Left", "Right", "Cancel" });
        }
        if (answer == 0)
            entry.channel = LoadedIR::channelFirst;
        else if (answer == 1)
            entry.channel = LoadedIR::channelSecond;
        else
            return; // cancelled or dismissed: nothing stored, nothing said
    }

    // The entry lives in the loader, which is released when this function returns.
    if (auto* session = getSession())
        session->setSlotIR (slot, &entry, true);
}

void IRSlotComponent::browseForIr()
{
    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::openFile;
    request.title = "Select file(s)...";
    request.filters = "*.syx;*.wav;*.ir";
    auto* settings = appContext != nullptr ? appContext->settings.get() : nullptr;
    if (settings != nullptr)
        request.initial = juce::File::createFileWithoutCheckingPath (settings->MRU_DIR_EXPORT);

    const auto chosen = PromptService::get().chooseFiles (request);
    if (chosen.isEmpty())
        return;

    // Only the first chosen file is loaded.
    const auto path = chosen.getFirst().getFullPathName();
    loadIrFile (path);

    // The folder is remembered whether the file loaded or not.
    const auto folder = chosen.getFirst().getParentDirectory();
    // The folder is stored only when the path is non-empty and its parent exists as a directory.
    if (settings != nullptr && path.isNotEmpty() && folder.isDirectory())
        settings->MRU_DIR_EXPORT = folder.getFullPathName();
}

void IRSlotComponent::removeIr()
{
    // Clears the slot in the session, marks the session modified, then resets the Voxset selection
    // and pack names.
    resetSlotAndMarkModified();
    rebuildPackMenus();
}

void IRSlotComponent::switchToSingleIr()
{
    // The source is set first so that updateModeLabels captions "Single IR Mode" and enables
    // Browse.
    setSourceChoice (sourceSingleIr);
    resetSlotAndMarkModified();
    rebuildPackMenus();
    updateModeLabels (false);
}

//==============================================================================
void IRSlotComponent::refreshNow()
{
    // A restore that met a busy session list tries again.
    if (restorePending)
    {
        // The flag is cleared before the retry, so a flag raised during this retry carries on to
        // the next tick.
        restorePending = false;
        rebuildPackMenus();
        restoreFromSession();
    }

    auto& c = controls;
    if (auto* session = getSession())
    {
        const bool loaded = session->isSlotLoaded (slot);
        IRSlotSettings current;
        session->getSlotSettings (slot, false, current);
        // forceRefresh makes every field count as changed. The test uses only ==, so each field
        // type needs operator==, not operator!=.
        const auto changed = [&]<typename Field> (Field IRSlotSettings::*field)
        { return forceRefresh || ! (current.*field == shownSettings.*field); };

        // Texts are rewritten only when their value changed; enabling follows the slot every tick.
        if (c.editIR != nullptr && changed (&IRSlotSettings::displayName))
        {
            c.editIR->setText (current.displayName, false);
            c.editIR->setTooltip (current.displayName);
        }
        if (changed (&IRSlotSettings::level))         refreshLevel (slot, c.sliderLevel.get());
        if (changed (&IRSlotSettings::highCut))       refreshHighCut (slot, c.knobLPF.get());
        if (changed (&IRSlotSettings::lowCut))        refreshLowCut (slot, c.knobHPF.get());
        if (changed (&IRSlotSettings::lowSlope))      refreshLowSlope (slot, c.ddLowSlope.get());
        if (changed (&IRSlotSettings::highSlope))     refreshHighSlope (slot, c.ddHighSlope.get());
        if (changed (&IRSlotSettings::dephase))       refreshDephase (slot, c.knobSmooth.get());
        if (changed (&IRSlotSettings::soloed))        refreshSoloButton (slot, c.btnSolo.get());
        if (changed (&IRSlotSettings::muted))         refreshMuteButton (slot, c.btnMute.get());
        if (changed (&IRSlotSettings::phaseInverted)) refreshPhaseButton (slot, c.btnPhase.get());
        // The position is sent once when any of the three axes changed.
        if (c.fluxaMicCtrl != nullptr
            && (changed (&IRSlotSettings::x_normalized) || changed (&IRSlotSettings::y_normalized)
                || changed (&IRSlotSettings::z_normalized)))
            c.fluxaMicCtrl->setPosition (current.x_normalized, current.y_normalized, current.z_normalized, false);

        // Enabling is applied on every tick from whether the slot is loaded, whatever changed.
        for (auto* control : { (juce::Component*) c.sliderLevel.get(), (juce::Component*) c.knobLPF.get(),
                               (juce::Component*) c.knobHPF.get(), (juce::Component*) c.ddLowSlope.get(),
                               (juce::Component*) c.ddHighSlope.get(), (juce::Component*) c.knobSmooth.get(),
                               (juce::Component*) c.btnSolo.get(), (juce::Component*) c.btnMute.get(),
                               (juce::Component*) c.btnPhase.get(), (juce::Component*) c.btnRemove.get() })
            enableIf (control, loaded);

        // The snapshot becomes the baseline for the next tick, and a forced refresh lasts exactly
        // one pass.
        shownSettings = current;
        forceRefresh = false;
    }

    // Runs after the loaded-based enabling, so for controls in both lists the later call wins.
    // With a microphone session selected and the manager idle, the level slider is enabled even
    // when the slot is not loaded.
    refreshEnabledState();
    if (c.fluxaMicCtrl != nullptr)
        c.fluxaMicCtrl->refresh();
    // exchange reads and clears in one step, so a load that ends between the read and the clear is
    // not lost.
    if (sessionsLoadedPending.exchange (false))
        repaint();
}

void IRSlotComponent::refreshEnabledState()
{
    auto& c = controls;
    const bool idle = ! managerBusy;
    for (auto* control : { c.ddVoxset.get(), c.ddSpeaker.get(), c.ddMicrophone.get() })
        enableIf (control, idle);

    // sessionIndex -1 means no microphone session is selected; the slot controls then keep the
    // enabling refreshNow gave them.
    if (selection.sessionIndex == -1)
        return;
    for (auto* control : { (juce::Component*) c.fluxaMicCtrl.get(), (juce::Component*) c.btnSolo.get(),
                           (juce::Component*) c.btnMute.get(), (juce::Component*) c.btnPhase.get(),
                           (juce::Component*) c.btnMore.get(), (juce::Component*) c.knobSmooth.get(),
                           (juce::Component*) c.knobHPF.get(), (juce::Component*) c.knobLPF.get(),
                           (juce::Component*) c.ddLowSlope.get(), (juce::Component*) c.ddHighSlope.get(),
                           (juce::Component*) c.sliderLevel.get() })
        enableIf (control, idle);
}

//==============================================================================
void IRSlotComponent::buttonClicked (juce::Button* button)
{
    auto& c = controls;
    if (button == nullptr)
        return;
    // Each control is matched by pointer; a click from anything else does nothing.
    if (button == c.btnRemove.get())          removeIr();
    else if (button == c.btnBrowse.get())     browseForIr();
    else if (button == c.ddLowSlope.get())    chooseLowSlope (slot, c.ddLowSlope.get());
    else if (button == c.ddHighSlope.get())   chooseHighSlope (slot, c.ddHighSlope.get());
    else if (button == c.btnSolo.get())       toggleSolo (slot, c.btnSolo.get());
    else if (button == c.btnMute.get())       toggleMute (slot, c.btnMute.get());
    else if (button == c.btnPhase.get())      togglePhase (slot, c.btnPhase.get());
    else if (button == c.btnMore.get())       toggleMoreControls();
    else if (button == c.ddVoxset.get())      showPackMenu();
    else if (button == c.ddSpeaker.get())     showSpeakerMenu();
    else if (button == c.ddMicrophone.get())  showMicMenu();
    else if (button == c.btnInfoLevel.get())
    {
        // Help is shown only when the context and its command target both exist.
        if (appContext != nullptr && appContext->commandTarget != nullptr)
            appContext->commandTarget->showHelp (KXCommandTarget::helpLevelControls);
    }
}

void IRSlotComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider != nullptr && slider == controls.sliderLevel.get())
        levelSliderChanged (slot, controls.sliderLevel.get());
}

void IRSlotComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& c = controls;
    // The knob is compared as a ChangeBroadcaster pointer, because under multiple inheritance that
    // base's address can differ from the knob's own.
    const auto is = [source] (Z3RotaryKnob* knob)
    { return knob != nullptr && source == static_cast<juce::ChangeBroadcaster*> (knob); };

    if (is (c.knobHPF.get()))
        editLowCut (slot, c.knobHPF.get());
    else if (is (c.knobLPF.get()))
        editHighCut (slot, c.knobLPF.get());
    else if (is (c.knobSmooth.get()))
        editDephase (slot, c.knobSmooth.get());
}

// On the manager's thread: only the two flags change; the next tick reads them.
void IRSlotComponent::managerJobChanged (const int& job, bool started)
{
    // The scan and load jobs both drive the busy flag, and any other job is ignored; the end of a
    // load also asks the next tick for a repaint.
    if (job == FluxaCapture::Manager::scanJob)
    {
        managerBusy = started;
    }
    else if (job == FluxaCapture::Manager::loadJob)
    {
        managerBusy = started;
        if (! started)
            sessionsLoadedPending = true;
    }
}

//==============================================================================
bool IRSlotComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Drops are accepted only one file at a time and only in file mode.
    return files.size() == 1 && ! voxsetMode;
}

void IRSlotComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    // Repaints only on the first enter, because fileDragEnter may repeat while the drag is already
    // over the strip.
    if (! dragOver)
    {
        dragOver = true;
        repaint();
    }
}

void IRSlotComponent::fileDragMove (const juce::StringArray&, int, int) {}

void IRSlotComponent::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

// A drop in "None" (kept as the strip has always done it) first empties the slot and turns
// the strip to "Single IR Mode"; the file's kind is left to the loader.
void IRSlotComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // isInterestedInFileDrag admitted exactly one file, so index 0 is that file.
    const auto path = files[0];
    if (getSourceChoice() != sourceSingleIr)
        switchToSingleIr();
    loadIrFile (path);
    dragOver = false;
    repaint();
}

//==============================================================================
void IRSlotComponent::collectControls (juce::Array<BVSRotaryKnob*>& knobs)
{
    // Missing knobs are added as null pointers.
    knobs.add (controls.knobHPF.get(), controls.knobLPF.get(), controls.knobSmooth.get());
}

void IRSlotComponent::applyMouseWheelMode (int mode)
{
    SessonControlHandler::applyMouseWheelMode (mode);
    if (controls.fluxaMicCtrl != nullptr)
        controls.fluxaMicCtrl->applyMouseWheelMode (mode);
    // Only modes 1 to 3 touch the slider's wheel: 3 turns it off, 1 and 2 turn it on, and any
    // other mode leaves it as it was.
    if (controls.sliderLevel != nullptr && (mode == 1 || mode == 2 || mode == 3))
        controls.sliderLevel->setScrollWheelEnabled (mode != 3);
}

void IRSlotComponent::unitsChanged()
{
    if (controls.fluxaMicCtrl != nullptr)
        controls.fluxaMicCtrl->unitsChanged();
}

void IRSlotComponent::paint (juce::Graphics& g)
{
    if (! dragOver)
        return;

    juce::Rectangle<int> area;
    // The union of the non-empty bounds of the tab number, pack drop-down and level slider.
    // Example: (10,0,27,27) and (40,0,200,24) give (10,0,230,27).
    for (auto* control : { (juce::Component*) controls.labelImgTabNumber.get(), (juce::Component*) controls.ddVoxset.get(),
                           (juce::Component*) controls.sliderLevel.get() })
        if (control != nullptr && ! control->getBounds().isEmpty())
            area = area.isEmpty() ? control->getBounds() : area.getUnion (control->getBounds());
    if (area.isEmpty())
        return;

    juce::Path outline;
    // The outline is 2 px outside that area. Strokes of 1 px are cut into 3 px dashes with 3 px
    // gaps and filled as a path in opaque amber.
    outline.addRectangle (area.expanded (2).toFloat());
    juce::Path dashed;
    const float dashes[] = { 3.0f, 3.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (juce::Colour (0xFFFFBC00));
    g.fillPath (dashed);
}
} // namespace kx
