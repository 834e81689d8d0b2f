/*
 * Builds a full-screen welcome card from the skin section "WelcomeScreen" and keeps its "don't
 * show" box and "Getting Started" button in step with the global settings. buildFromSkin creates
 * one member for each widget the section names: fieldOuter goes on the screen, fieldInner inside
 * it, and every other control inside fieldInner. showPanel reads the settings into the controls
 * before showing the screen. buttonClicked then writes the box back to GETTING_STARTED, hides the
 * screen on Close or OK, or opens the address found in the user settings.
 */
#include "editor/panels/WelcomeScreen.h"

#include "editor/controls/PanelSkinParts.h"
#include "editor/controls/SlotControlBuilders.h"
#include "engine/SystemOpener.h"
#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/BVSCheckBox.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"

namespace kx
{
namespace
{
// The fixed texts that buildFromSkin puts into the labels of the same meaning.
const char* const leftSideText =
    "For decades, artists, producers and engineers have artfully positioned and mixed mics on guitar speaker cabs "
    "in the pursuit of great tone. Kestrix 4 replicates this process so you can hear the results in real-time and "
    "then save them to your computer or Brelvin Audio hardware.";
const char* const gettingStartedText =
    "If this is the first time you are using Kestrix 4, please review the Getting Started PDF or Video.";
// The explicit newline breaks the label at a chosen point instead of leaving the break to the
// label's width.
const char* const okText = "If you're already familiar with\nVoxsets and want to skip the above steps, simply close this window.";
} // namespace

WelcomeScreen::WelcomeScreen (AppContext& contextToUse)
    : SessonControlHandler (&contextToUse)
{
    setName ("WelcomeScreen");
}

WelcomeScreen::~WelcomeScreen() = default;

void WelcomeScreen::buildFromSkin()
{
    using namespace panelparts;
    const auto* skin = appContext->skinManager.get();
    forEachWidget (findSkinSection (skin, "WelcomeScreen"), [&] (const juce::String& name, const juce::XmlElement& w) {
        // Read again for each widget, so a control gets the inner field only when fieldInner was
        // listed earlier in the section.
        auto* inner = fieldInner.get();
        const auto label = [&] (std::unique_ptr<BVSLabelComponent>& member, const char* text) {
            // The text is set only when the label was actually added, and image passes nullptr so
            // it keeps whatever the skin gave it.
            member = makeLabel (skin, w);
            if (addTo (inner, member, true) != nullptr && text != nullptr)
                member->setText (text, juce::dontSendNotification);
        };
        const auto button = [&] (std::unique_ptr<RectTextButton>& member) {
            member = createButtonFromSkin (skin, &w, 6, 3, 0);
            if (addTo (inner, member, true) != nullptr)
                member->addListener (this);
        };

        if (name == "fieldOuter")
        {
            fieldOuter = makeField (skin, w);
            // The card is centred in the size the screen has at build time: for an 1200x800
            // screen, x = 600 - 317 = 283 and y = 400 - 298 = 102 (integer halves).
            if (addTo (this, fieldOuter, true) != nullptr)
                fieldOuter->setBounds (getWidth() / 2 - cardWidth / 2, getHeight() / 2 - cardHeight / 2, cardWidth, cardHeight);
        }
        else if (name == "fieldInner")
        {
            fieldInner = makeField (skin, w);
            addTo (fieldOuter.get(), fieldInner, true);
        }
        else if (name == "image")
            label (image, nullptr);
        else if (name == "btnClose")
        {
            btnClose = makeImageButton (skin, w);
            if (addTo (inner, btnClose, true) != nullptr)
                btnClose->addListener (this);
        }
        else if (name == "labelLeftSide")
            label (labelLeftSide, leftSideText);
        else if (name == "labelGettingStarted")
            label (labelGettingStarted, gettingStartedText);
        else if (name == "btnGettingStarted")
        {
            button (btnGettingStarted);
            // Disabled when there is no page to open: its bright face fades too, at the skin's
            // disabled alpha of controls, so that it does not look clickable.
            if (btnGettingStarted != nullptr)
                btnGettingStarted->setAlphaLevels (1.0f, (float) w.getDoubleAttribute ("alphaDisabled", 0.66));
        }
        else if (name == "labelOk")
            label (labelOk, okText);
        else if (name == "btnOk")
            button (btnOk);
        else if (name == "checkDontShow")
        {
            CheckBoxProperties properties;
            readCheckBoxProperties (skin, &w, properties);
            // buildCheckBox hands back a raw pointer, and the unique_ptr takes ownership of it
            // here.
            checkDontShow.reset (buildCheckBox (properties));
            if (addTo (inner, checkDontShow, true) != nullptr)
                checkDontShow->addListener (this);
        }
    });
}

void WelcomeScreen::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    // A ticked box means the welcome is off, so it shows the inverse of GETTING_STARTED;
    // dontSendNotification keeps buttonClicked from writing the value straight back.
    if (checkDontShow != nullptr && appContext->settings != nullptr)
        checkDontShow->setToggleState (! appContext->settings->GETTING_STARTED, juce::dontSendNotification);
    // Greyed out rather than hidden: the card keeps its layout, and its text still points at a
    // button, which then plainly says that this build has no page to open.
    if (btnGettingStarted != nullptr)
        btnGettingStarted->setEnabled (getGettingStartedAddress().isNotEmpty());
    showWithFocus (version, pickerToUse);
}

void WelcomeScreen::hidePanel (bool returnToMainView)
{
    hideAndReleaseFocus (returnToMainView);
}

void WelcomeScreen::paint (juce::Graphics& g)
{
    // ARGB colour with alpha 0x7F: about half-opaque black, so the editor stays visible behind the
    // card.
    g.fillAll (juce::Colour (0x7F000000));
}

void WelcomeScreen::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Close and OK act alike and return to the main view.
    if (button == btnClose.get() || button == btnOk.get())
        hidePanel (true);
    else if (button == checkDontShow.get())
    {
        if (appContext->settings != nullptr)
            appContext->settings->GETTING_STARTED = ! checkDontShow->getToggleState();
    }
    else if (button == btnGettingStarted.get())
        openGettingStarted();
}

juce::String WelcomeScreen::getGettingStartedAddress() const
{
    auto* settings = appContext->settings.get();
    auto* file = settings != nullptr ? settings->getUserSettings() : nullptr;
    // A missing settings object, user file or key gives an empty string, and surrounding spaces
    // are dropped before the check.
    const auto address = file != nullptr ? file->getValue (gettingStartedUrlKey).trim() : juce::String();
    // Only a web page: a setting that names a file or a folder is not followed.
    return address.startsWithIgnoreCase ("https://") ? address : juce::String();
}

void WelcomeScreen::openGettingStarted()
{
    // Read again at click time instead of reusing the value from showPanel, so a setting cleared
    // in between opens nothing.
    const auto address = getGettingStartedAddress();
    if (address.isNotEmpty())
        SystemOpener::get().open (address);
}
} // namespace kx
