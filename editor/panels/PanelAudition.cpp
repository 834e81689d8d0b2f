/*
 * Builds the audition overlay from the skin's PanelAudition section as two pages, a software page
 * and a hardware page, and shows one of them at a time. deviceChanged picks a device comm and the
 * block icons for the connected model. refresh then polls that comm through hold timers, and the
 * reply callbacks store the latest values in the timers' userValue fields for later formatting.
 * Preset choice goes through the editor's shared picker. When no names are loaded yet, the panel
 * requests them and reopens the picker from setPresetNames, using the reopenPickerWhenNamesArrive
 * flag.
 */
#include "editor/panels/PanelAudition.h"

#include "device/block/Ostra4DeviceComm.h"
#include "device/block/Pell4DeviceComm.h"
#include "device/gen3/Gen3DeviceComm.h"
#include "editor/windows/PickerWindowV2.h"
#include "editor/controls/SlotControlBuilders.h"
#include "engine/MillisecondClock.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/irformats/TextUtilities.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/properties/LabelProperties.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/shapes/BVSLine.h"

namespace kx
{
namespace
{
// Command ids passed to the editor's command target: one opens the audio settings, the other asks
// for the device's preset names again.
constexpr int commandAudioSettings = 13;
constexpr int commandRefreshPresetNames = 47;

// Put in front of the note texts on both pages, so they all share the same warning.
const juce::String saveNote ("Note: Kestrix NEVER saves the temporary preset changes that it makes. Be careful not to "
                             "accidentally save them manually!");
} // namespace

PanelAudition::PanelAudition (AppContext& contextToUse)
    : SessonControlHandler (&contextToUse), context (contextToUse), transport (contextToUse.midiProcessing)
{
    // These bounds are the default; buildFromSkin replaces them when the skin section has a
    // "bounds" rectangle.
    setName ("PanelAudition");
    setBounds (306, 45, 1230, 839);
    buildFromSkin();
    // setMode dereferences both mode buttons, so it must come after buildFromSkin has created
    // them.
    setMode (true);
}

PanelAudition::~PanelAudition()
{
    // The page fields are hidden first, so nothing is drawn while the children are being torn
    // down.
    if (software.field != nullptr)
        software.field->setVisible (false);
    if (hardware.field != nullptr)
        hardware.field->setVisible (false);
    if (comm != nullptr)
    {
        // Queued requests are dropped, and replies already received are handled while the panel is
        // still whole and still a listener. Only then does it stop listening, before the comm is
        // destroyed at the end.
        comm->cancelQueued();
        comm->processReplies();
        comm->removeListener (this);
    }
    // The buttons are released before ownedControls, and the comm is released last, after it no
    // longer has this panel as a listener.
    btnClose.reset();
    btnModeHW.reset();
    btnModeSW.reset();
    ownedControls.clear();
    comm.reset();
}

//==============================================================================
juce::Component& PanelAudition::own (std::unique_ptr<juce::Component> component)
{
    // Each control is owned by a unique_ptr inside the vector, so the returned reference stays
    // valid even when the vector reallocates.
    return *ownedControls.emplace_back (std::move (component));
}

// A missing PanelAudition section leaves the constructor's bounds and builds no pages, but the two
// mode buttons are still requested.
void PanelAudition::buildFromSkin()
{
    const auto* skin = context.skinManager.get();
    const auto* section = findSkinSection (skin, "PanelAudition");
    if (section != nullptr)
    {
        juce::Rectangle<int> bounds;
        if (readSkinRectangle (*section, "bounds", bounds))
            setBounds (bounds);
    }

    // Both mode buttons are built the same way and report their clicks to this panel.
    auto textButton = [&] (const juce::XmlElement* widget)
    {
        auto made = createButtonFromSkin (skin, widget, 6.0f, 3.0f, 0.0f);
        made->addListener (this);
        addAndMakeVisible (*made);
        return made;
    };
    btnModeHW = textButton (findWidget (section, "btnModeHW"));
    btnModeHW->setName ("btnModeHW");
    btnModeSW = textButton (findWidget (section, "btnModeSW"));
    btnModeSW->setName ("btnModeSW");

    // Only the groups named MODE_SOFTWARE and MODE_HW_MANUAL become pages; any other child of the
    // section is ignored. Only the software page recolours its icons.
    if (section != nullptr)
        for (auto* group : section->getChildIterator())
        {
            if (group->getStringAttribute ("name") == "MODE_SOFTWARE")
                buildPage (software, *group, true);
            else if (group->getStringAttribute ("name") == "MODE_HW_MANUAL")
                buildPage (hardware, *group, false);
        }

    // The close button is optional: there is none when the skin has no btnClose widget or when
    // buildImageButton returns null. It stays on top so the page fields never cover it.
    if (const auto* widget = findWidget (section, "btnClose"))
    {
        ImageButtonProperties properties;
        readImageButtonProperties (skin, widget, properties);
        btnClose.reset (buildImageButton (properties));
        if (btnClose != nullptr)
        {
            btnClose->setName ("btnClose");
            btnClose->setAlwaysOnTop (true);
            btnClose->addListener (this);
            addAndMakeVisible (*btnClose);
        }
    }

    // The texts the panel writes itself, so the notes read the same in every skin.
    if (auto* note = software.get<juce::Label> ("label3Note"))
        note->setText (saveNote + "\n\n"
                           "Note: Enabling Software auditioning \"hijacks\" a connected Brelvin Audio device, routing its output to Kestrix\n"
                           "instead of to the onboard hardware outputs. Processed audio from Kestrix is then routed back to those out-\n"
                           "puts so you can listen through your usual monitors or headphones. To resume normal output operation, you\n"
                           "can exit Live Mode, or quit Kestrix gracefully, or reboot your Brelvin Audio hardware device.",
                       juce::dontSendNotification);
    // Each text is written only when the page's skin defines that label.
    if (auto* description = hardware.get<juce::Label> ("labelDescription"))
        description->setText ("Hardware Auditioning uses the temporary \"Scratchpad\" memory in your connected Brelvin Audio device.\n"
                              "A Wizard below prepares your selected preset for use in Kestrix. A simple preset with one cab block is recommended.",
                              juce::dontSendNotification);
    if (auto* note = hardware.get<juce::Label> ("label2Note"))
        note->setText (saveNote + "\nOnce setup is complete, do not change the Cab block Channel manually or through a scene change.",
                       juce::dontSendNotification);
}

// The page's fieldBackground becomes page.field, the parent of every other widget in the group. It
// is registered under the group's name, so getPageControl can find it too.
void PanelAudition::buildPage (Page& page, const juce::XmlElement& group, bool recolourIcons)
{
    auto field = std::make_unique<BVSControlField>();
    FieldProperties properties;
    readFieldProperties (context.skinManager.get(), findWidget (&group, "fieldBackground"), properties);
    applyFieldProperties (*field, properties);
    field->setName (group.getStringAttribute ("name"));
    page.field = field.get();
    page.controls[field->getName()] = field.get();
    addAndMakeVisible (own (std::move (field)));

    forEachWidget (&group, [&] (const juce::String& name, const juce::XmlElement& widget)
    {
        if (name != "fieldBackground")
            buildWidget (page, *page.field, widget, recolourIcons);
    });
    // These lookups give null when the skin lacks the button, and deviceChanged and buttonClicked
    // allow for that.
    page.btnPresets = page.get<RectTextButton> ("btnPresets");
    page.btnScenes = page.get<RectTextButton> ("btnScenes");
    page.btnDoIt = page.get<RectTextButton> ("btnDoIt");
}

// The widget kind is chosen by name prefix, and the order of the tests matters. "fieldBlockIcon"
// and "field…Cover" must be tested before the plain "field" case, and a name that matches no
// prefix builds nothing.
void PanelAudition::buildWidget (Page& page, juce::Component& parent, const juce::XmlElement& w, bool recolourIcons)
{
    const auto* skin = context.skinManager.get();
    const auto name = w.getStringAttribute ("name");
    juce::Component* made = nullptr;

    if (name.startsWith ("fieldBlockIcon"))
    {
        // The hardware page's block icons keep their own colours.
        buildImageField (page, parent, w, recolourIcons || name.endsWith ("Pell4") || name.endsWith ("Ostra4"));
        return;
    }
    if (name.startsWith ("field") && name.endsWith ("Cover"))
    {
        // A cover is an empty component that lets clicks pass through; it is named and added to
        // the parent below.
        made = &own (std::make_unique<juce::Component>());
        made->setBounds (readSkinBoundsWithFallback (w));
        made->setInterceptsMouseClicks (false, false);
    }
    else if (name.startsWith ("field"))
    {
        // A nested field is added and registered before its children are built, so they can use it
        // as their parent. It returns early because it is already placed.
        auto frame = std::make_unique<BVSControlField>();
        FieldProperties properties;
        readFieldProperties (skin, &w, properties);
        applyFieldProperties (*frame, properties);
        made = &own (std::move (frame));
        made->setName (name);
        parent.addAndMakeVisible (*made);
        page.controls[name] = made;
        forEachWidget (&w, [&] (const juce::String& childName, const juce::XmlElement& child)
        {
            // These children are skipped rather than built; every other child is built recursively
            // with the same page and recolour setting.
            if (childName != "field_control" && childName != "label" && childName != "label2")
                buildWidget (page, *made, child, recolourIcons);
        });
        return;
    }
    else if (name.startsWith ("btn"))
    {
        auto button = createButtonFromSkin (skin, &w, 6.0f, 3.0f, 0.0f);
        button->addListener (this);
        made = &own (std::move (button));
    }
    else if (name.startsWith ("editBlockNames"))
    {
        // The block name boxes only display text: they cannot be edited, have no caret and keep
        // the normal cursor.
        std::unique_ptr<juce::TextEditor> editor (createTextEditorFromSkin (skin, &w, name));
        editor->setReadOnly (true);
        editor->setMultiLine (true);
        editor->setCaretVisible (false);
        editor->setMouseCursor (juce::MouseCursor::NormalCursor);
        made = &own (std::move (editor));
    }
    else if (name.startsWith ("line"))
    {
        LineProperties properties;
        readLineProperties (skin, &w, properties);
        made = &own (createLine (properties));
        // Only line4A and line4B are kept above their sibling controls.
        made->setAlwaysOnTop (name == "line4A" || name == "line4B");
    }
    else if (name.startsWith ("img"))
    {
        auto image = skin != nullptr ? skin->copyDrawable (w.getStringAttribute ("image")) : nullptr;
        // A widget whose drawable the skin cannot supply is skipped. It is then not registered
        // either, so lookups for it return null.
        if (image == nullptr)
            return;
        juce::Rectangle<float> bounds;
        readSkinRectangle (w, "bounds", bounds);
        // The drawable is scaled to fit the skin bounds, centred and with its proportions kept.
        image->setTransformToFit (bounds, juce::RectanglePlacement::centred);
        made = &own (std::move (image));
    }
    else if (name.startsWith ("label"))
    {
        LabelProperties properties;
        readLabelProperties (skin, &w, properties);
        auto label = createLabelComponent (properties);
        if (label == nullptr)
            return;
        made = &own (std::move (label));
    }
    if (made == nullptr)
        return;

    made->setName (name);
    // This prefix also matches label2Important2. Both start hidden, and deviceChanged shows them
    // only while no device is connected.
    if (name.startsWith ("label2Important"))
        parent.addChildComponent (*made);
    else
        parent.addAndMakeVisible (*made);
    page.controls[name] = made;
}

// Builds a block icon as a field frame with an optional background image and an optional overlay
// drawable, both placed at boundsImage. The frame starts hidden; deviceChanged shows the icons
// that fit the connected model.
void PanelAudition::buildImageField (Page& page, juce::Component& parent, const juce::XmlElement& w, bool recolour)
{
    const auto* skin = context.skinManager.get();
    auto frame = std::make_unique<BVSControlField>();
    FieldProperties properties;
    readFieldProperties (skin, &w, properties);
    applyFieldProperties (*frame, properties);
    frame->setName (w.getStringAttribute ("name"));

    ImageField icon;
    icon.field = frame.get();
    juce::Rectangle<int> imageBounds;
    readSkinRectangle (w, "boundsImage", imageBounds);

    const auto backgroundName = w.getStringAttribute ("background");
    // With no background attribute, or with no skin, the icon has no image and icon.image stays
    // unset.
    if (backgroundName.isNotEmpty() && skin != nullptr)
    {
        auto image = std::make_unique<juce::ImageComponent>();
        image->setImage (findSkinImage (backgroundName));
        image->setBounds (imageBounds);
        image->setInterceptsMouseClicks (false, false);
        icon.image = image.get();
        frame->addAndMakeVisible (own (std::move (image)));
    }

    if (auto drawable = skin != nullptr ? skin->copyDrawable (w.getStringAttribute ("overlay")) : nullptr)
    {
        // Black in the drawable becomes the field's second gradient colour; icons that keep their
        // own colours skip this.
        if (recolour)
            drawable->replaceColour (juce::Colours::black, juce::Colour (properties.shape.gradientColour2));
        auto overlay = std::make_unique<juce::DrawableComposite>();
        overlay->addAndMakeVisible (drawable.release());
        overlay->setBoundingBox (juce::Parallelogram<float> (imageBounds.toFloat()));
        overlay->setInterceptsMouseClicks (false, false);
        icon.overlay = overlay.get();
        frame->addAndMakeVisible (own (std::move (overlay)));
    }

    page.controls[frame->getName()] = frame.get();
    // An icon is listed both among the controls and among the icons, and deviceChanged uses the
    // icons list to show and hide it.
    page.icons[frame->getName()] = icon;
    parent.addChildComponent (own (std::move (frame)));
}

juce::Component* PanelAudition::getPageControl (bool hardwarePage, const juce::String& name) const
{
    // Returns null when the chosen page has no control of that name.
    const auto& page = hardwarePage ? hardware : software;
    const auto it = page.controls.find (name);
    return it != page.controls.end() ? it->second : nullptr;
}

juce::Component* PanelAudition::getControl (const juce::String& name) const
{
    // Only the three buttons outside the pages can be found here; page controls are found through
    // getPageControl.
    if (name == "btnModeHW")
        return btnModeHW.get();
    if (name == "btnModeSW")
        return btnModeSW.get();
    if (name == "btnClose")
        return btnClose.get();
    return nullptr;
}

//==============================================================================
void PanelAudition::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* pickerToUse)
{
    // The picker must be set before deviceChanged, because that call may later lead to code that
    // uses the picker.
    picker = pickerToUse;
    deviceChanged (version, status);
    setMode (auditionMode != 2);
    // A value of 2 shows the software page and any other value shows the hardware page; the choice
    // is made after deviceChanged has run.
    showWithFocus (version, pickerToUse);
}

void PanelAudition::hidePanel (bool returnToMainView)
{
    if (isVisible())
    {
        // The picker is closed here, before hideAndReleaseFocus clears the pointer. Any pending
        // reopen is dropped, so names that arrive later do not bring the picker back.
        if (picker != nullptr)
            picker->close();
        reopenPickerWhenNamesArrive = false;
    }
    hideAndReleaseFocus (returnToMainView);
    // Queued requests are cancelled even when the panel was already hidden.
    if (comm != nullptr)
        comm->cancelQueued();
}

void PanelAudition::setBackgroundImage (const juce::Image& image)
{
    // A valid image is cut down to the panel's own area. An invalid one is passed on unchanged, so
    // the base class removes the background.
    showBackgroundImage (image.isValid() ? image.getClippedImage (getLocalBounds()) : image);
}

void PanelAudition::setMode (bool hardwarePage)
{
    // Exactly one page's field is shown. The toggle states change without notification, so no
    // button listener is called.
    if (hardware.field != nullptr)
        hardware.field->setVisible (hardwarePage);
    if (software.field != nullptr)
        software.field->setVisible (! hardwarePage);
    btnModeHW->setToggleState (hardwarePage, juce::dontSendNotification);
    btnModeSW->setToggleState (! hardwarePage, juce::dontSendNotification);
}

bool PanelAudition::keyPressed (const juce::KeyPress& key)
{
    // Escape closes the panel and returns to the main view; every other key is left for the
    // parents.
    if (key == juce::KeyPress::escapeKey)
    {
        hidePanel (true);
        return true;
    }
    return false;
}

//==============================================================================
void PanelAudition::refresh()
{
    // A single clock reading serves both throttles below.
    const auto now = MillisecondClock::now();
    if (isVisible())
    {
        // The audio device labels update at most once a second, and only while the software page
        // is shown. For example, with the last update at 10000 ms, a refresh at 10900 skips (900
        // is not over 1000) and one at 11001 updates.
        if (software.field != nullptr && software.field->isVisible()
            && MillisecondClock::elapsed (lastLabelUpdateMs, now) > 1000)
        {
            lastLabelUpdateMs = now;
            for (auto [input, labelName] : { std::pair { true, "label1InputValue" }, std::pair { false, "label1OutputValue" } })
            {
                juce::String device, channels;
                if (context.commandTarget != nullptr)
                    context.commandTarget->getCurrentAudioInputName (input, device, channels);
                if (auto* label = software.get<juce::Label> (labelName))
                    label->setText (device.isNotEmpty() && channels.isNotEmpty() ? device + ", " + channels : juce::String(),
                                    juce::dontSendNotification);
            }
        }

        if (model != noDevice && comm != nullptr && MillisecondClock::elapsed (lastPollMs, now) > pollIntervalMs)
        {
            lastPollMs = now;
            poll();
        }
    }
    // Replies are handled even while the panel is hidden, so answers to requests already sent
    // still reach the timers and labels.
    if (comm != nullptr)
        comm->processReplies();
}

void PanelAudition::poll()
{
    // A request is skipped while its timer is still holding. Otherwise the timer starts before the
    // request is sent, and the reply callbacks later clear its active flag.
    auto ask = [] (HoldTimer& timer, const std::function<void()>& request)
    {
        if (timer.isHolding())
            return;
        timer.start();
        request();
    };
    ask (systemValueTimer, [this] { comm->requestSystemValue(); });
    ask (presetTimer, [this] { comm->requestPresetNames(); });
    // Gen3 models poll two block states, models 20 and 21 poll one, and any other model polls only
    // the system value and the preset names.
    if (isGen3 (model))
    {
        ask (block1Timer, [this] { comm->requestBlockState (62); });
        ask (block2Timer, [this] { comm->requestBlockState (63); });
    }
    else if (model == 20)
        ask (block1Timer, [this] { comm->requestBlockState (195); });
    else if (model == 21)
        ask (block1Timer, [this] { comm->requestBlockState (58); });
}

void PanelAudition::deviceChanged (const DeviceVersionInfo& version, const DeviceStatusInfo& status)
{
    // Preset names are kept when the same model reconnects and dropped only when the model
    // changes.
    if (version.model != model)
        presetNames.clear();
    versionInfo = version;
    statusInfo = status;
    model = version.model;
    // Until the next preset reply arrives, the scene menu shows nothing.
    presetInfoValid = false;

    // All icons and the second block name box are hidden first; only the ones for this model are
    // shown below.
    for (auto* page : { &software, &hardware })
        for (auto& [name, icon] : page->icons)
            icon.field->setVisible (false);
    if (auto* second = hardware.get<juce::Component> ("editBlockNames2"))
        second->setVisible (false);
    btnModeHW->setEnabled (true);

    auto showIcons = [this] (std::initializer_list<std::pair<Page*, const char*>> names)
    {
        for (auto [page, name] : names)
            if (const auto it = page->icons.find (name); it != page->icons.end())
                it->second.field->setVisible (true);
    };

    // The old comm stops reporting to this panel before it is destroyed. A model that matches none
    // of the cases below keeps its current comm.
    auto replaceComm = [this] (std::unique_ptr<kxDeviceComm> next)
    {
        if (comm != nullptr)
            comm->removeListener (this);
        comm = std::move (next);
    };
    if (isGen3 (model))
    {
        replaceComm (std::make_unique<Gen3DeviceComm>());
        showIcons ({ { &software, "fieldBlockIcon" }, { &hardware, "fieldBlockIcon1" }, { &hardware, "fieldBlockIcon2" } });
        if (auto* second = hardware.get<juce::Component> ("editBlockNames2"))
            second->setVisible (true);
    }
    else if (model == 20)
    {
        replaceComm (std::make_unique<Pell4DeviceComm>());
        showIcons ({ { &software, "fieldBlockIconPell4" }, { &hardware, "fieldBlockIconPell4" } });
    }
    else if (model == 21)
    {
        replaceComm (std::make_unique<Ostra4DeviceComm>());
        showIcons ({ { &software, "fieldBlockIconOstra4" }, { &hardware, "fieldBlockIconOstra4" } });
    }
    else if (model == noDevice)
    {
        replaceComm (nullptr);
    }
    // The hardware page button is disabled for block models.
    if (isBlockModel (model))
    {
        // These models are auditioned in software only.
        setMode (false);
        btnModeHW->setEnabled (false);
    }

    if (comm != nullptr)
    {
        comm->setModel (model);
        comm->setTransport (transport);
        comm->addListener (this);
    }

    // Bit 0x40 is cleared from the major version before the firmware is compared. For example,
    // 0x56 gives 0x16, which is 22 and meets the model 16 threshold.
    const auto firmware = version.major & ~0x40;
    cabModeParam = {};
    // Any other model that is neither model 20 nor Gen3 has its wizard texts cleared and keeps an
    // empty cabModeParam.
    if ((model == 16 && firmware >= 22) || (model == 17 && firmware >= 7) || (model == 18 && firmware >= 5))
        cabModeParam = { true, 62, 31 };
    else if (model == 21)
        cabModeParam = { true, 62, 24 };
    else if (model != 20 && ! isGen3 (model))
        clearWizardTexts();

    // Without a device, the preset, scene and setup buttons are disabled and the important labels
    // are shown; the preset and scene labels are always cleared.
    const bool connected = model != noDevice;
    for (auto* page : { &software, &hardware })
    {
        for (auto* button : { page->btnPresets, page->btnScenes, page->btnDoIt })
            if (button != nullptr)
                button->setEnabled (connected);
        for (auto* name : { "label2Preset", "label2Scene" })
            if (auto* label = page->get<juce::Label> (name))
                label->setText ({}, juce::dontSendNotification);
        for (auto* name : { "label2Important", "label2Important2" })
            if (auto* label = page->get<juce::Component> (name))
                label->setVisible (! connected);
    }
    block1Present = block2Present = false;
}

//==============================================================================
void PanelAudition::systemValueReceived (const DeviceParamValue& value)
{
    // userValue1 holds the latest reply, userValue2 the one before it, and userValue3 counts the
    // replies. userValue1 is added to preset numbers when they are shown and when the picker list
    // is numbered.
    systemValueTimer.userValue2 = systemValueTimer.userValue1;
    systemValueTimer.userValue1 = (juce::int32) value.replyValue;
    ++systemValueTimer.userValue3;
    systemValueTimer.active = false;
}

void PanelAudition::presetNamesReceived (const DevicePresetInfo& info)
{
    presetInfo = info;
    presetInfoValid = true;

    // A scene index outside 0 to 7 names no scene (a negative one would read before the names).
    const bool hasScene = juce::isPositiveAndBelow (info.sceneIndex, 8);
    // Without a valid scene, the preset number becomes -1 and both names are empty.
    const int number = hasScene ? info.presetNumber : -1;
    const int scene = hasScene ? info.sceneIndex : -1;
    const auto name = hasScene ? info.presetName : juce::String();
    const auto sceneName = hasScene ? info.sceneNames[scene] : juce::String();

    presetTimer.userValue2 = presetTimer.userValue1;
    presetTimer.userValue1 = number;
    ++presetTimer.userValue3;
    presetTimer.active = false;

    // For example, preset 41 with a system value of 1 shows as "042" when status5 is at most 999,
    // and as "0042" otherwise. A scene index of 2 shows as "S3".
    const auto shown = number + systemValueTimer.userValue1;
    const auto presetText = juce::String::formatted (statusInfo.status5 <= 999 ? "%03d" : "%04d", shown);
    const auto sceneText = scene >= 0 ? "S" + juce::String (scene + 1) : juce::String();
    setPresetLabels (presetText + ": " + name.trim(), sceneText + ": " + sceneName.trim());
}

void PanelAudition::setPresetLabels (const juce::String& preset, const juce::String& scene)
{
    // Both pages show the same preset and scene text, whichever page is visible.
    for (auto* page : { &software, &hardware })
    {
        if (auto* label = page->get<juce::Label> ("label2Preset"))
            label->setText (preset, juce::dontSendNotification);
        if (auto* label = page->get<juce::Label> ("label2Scene"))
            label->setText (scene, juce::dontSendNotification);
    }
}

//==============================================================================
void PanelAudition::buttonClicked (juce::Button* button)
{
    // Buttons are matched by identity. btnIOSettings exists only on the software page, and each
    // page's Do It button runs its own setup.
    if (button == btnClose.get())
        hidePanel (true);
    else if (button == btnModeHW.get())
        setMode (true);
    else if (button == btnModeSW.get())
        setMode (false);
    else if (button == software.get<juce::Button> ("btnIOSettings"))
    {
        if (context.commandTarget != nullptr)
            context.commandTarget->invokeCommand (commandAudioSettings);
    }
    else if (button == software.btnPresets || button == hardware.btnPresets)
        choosePreset();
    else if (button == software.btnScenes || button == hardware.btnScenes)
        showSceneMenu (button);
    else if (button == software.btnDoIt)
        applySoftwareSetup();
    else if (button == hardware.btnDoIt)
        applySetup();
}

void PanelAudition::showSceneMenu (juce::Component* button)
{
    // The scene names come from the last preset reply, so the menu does nothing until one has
    // arrived.
    if (! presetInfoValid)
        return;
    const int count = isGen3 (model) ? 8 : 4;
    juce::PopupMenu menu;
    // Item ids start at 1 because a result of 0 means the menu was dismissed. The current scene is
    // ticked, and choosing item 3, for example, selects scene index 2.
    for (int item = 1; item <= count; ++item)
        menu.addItem (item, juce::String::formatted ("Scene %d: ", item) + presetInfo.sceneNames[item - 1].trim(), true,
                      item - 1 == presetInfo.sceneIndex);

    const auto chosen = PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (button));
    if (chosen > 0 && comm != nullptr)
        comm->selectScene (chosen - 1);
}

void PanelAudition::choosePreset()
{
    // With no names, the picker is closed and the names are requested. The flag makes
    // setPresetNames reopen the picker once they arrive; without a command target, nothing
    // happens.
    if (presetNames.isEmpty())
    {
        if (context.commandTarget != nullptr)
        {
            if (picker != nullptr)
                picker->close();
            context.commandTarget->invokeCommand (commandRefreshPresetNames);
            reopenPickerWhenNamesArrive = true;
        }
        return;
    }

    juce::StringArray numbers;
    // Only Gen3 and block models get number texts. For any other model, numbers stays empty and
    // numbers[i] gives an empty string.
    if (isGen3 (model))
        makeNumberedName (systemValueTimer.userValue1, presetNames.size(), {}, "  ", numbers);
    else if (isBlockModel (model))
        buildPresetNameList (presetNames.size(), {}, "  ", numbers);

    std::vector<ListItemRecord> items ((size_t) presetNames.size());
    for (int i = 0; i < presetNames.size(); ++i)
    {
        auto& item = items[(size_t) i];
        // Each item's id is its index in presetNames, and changeListenerCallback passes that id to
        // selectPreset.
        item.id = i;
        item.numberText = numbers[i];
        item.nameText = presetNames[i].trim();
        if (isBlockModel (model))
        {
            // Groups of four presets alternate their shade, as the device shows its A1-A4 rows.
            item.hasOverlay = (i / 4) % 2 == 0;
            item.overlayColour = juce::Colour (0xff292929);
        }
    }

    if (picker == nullptr)
        return;
    picker->setNowSaving ({}, {});
    picker->setDescription ("Select a Starting Preset");
    picker->setSaveCaption ("Select");
    if (isBlockModel (model))
        picker->setListLayout (2, 24);
    else
        picker->setListLayout (0, 1);
    // The last reported preset number is passed along with the list.
    picker->show (this, items, {}, presetTimer.userValue1, {});
}

void PanelAudition::setPresetNames (const juce::StringArray& names)
{
    presetNames = names;
    if (reopenPickerWhenNamesArrive)
    {
        // The flag is cleared before the picker reopens, so each request reopens the picker only
        // once.
        reopenPickerWhenNamesArrive = false;
        choosePreset();
    }
}

void PanelAudition::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Change messages from any broadcaster other than the current picker are ignored.
    if (picker == nullptr || source != picker)
        return;

    int code = 0;
    // A committed result gives the chosen item's id, which is the preset index.
    const bool committed = picker->getResult (code);
    const auto kind = picker->getResultKind();
    if (kind == PickerResult::cancelled)
    {
        picker->close();
    }
    else if (committed)
    {
        picker->close();
        if (comm != nullptr)
            comm->selectPreset (code);
    }
    else if (kind == PickerResult::refreshRequested && context.commandTarget != nullptr)
    {
        // As in choosePreset, the picker closes while the names are fetched and reopens from
        // setPresetNames.
        picker->close();
        context.commandTarget->invokeCommand (commandRefreshPresetNames);
        reopenPickerWhenNamesArrive = true;
    }
}
} // namespace kx
