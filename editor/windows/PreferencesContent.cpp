/*
 * Builds the global preferences panel from the skin's "PreferencesGeneral" section and connects
 * its controls to the shared settings object and the command target. Each skin widget found by
 * name becomes a label, button, drop-down or read-only folder field. Buttons and drop-downs report
 * clicks to buttonClicked, which runs the browse, rescan, open-folder or chooseSetting step.
 * Setting values are reached through settingValue, and showCaption and refreshFromSettings redraw
 * the captions from them. scanRequested is set by a rescan and read by showScanReport on each
 * tick, so the report says the scan finished only after one was asked for.
 */
#include "editor/windows/PreferencesContent.h"

#include "dynamic_cabinets/Manager.h"
#include "editor/controls/PanelSkinParts.h"
#include "editor/controls/SlotControlBuilders.h"
#include "engine/PromptService.h"
#include "engine/SystemOpener.h"
#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/shapes/BVSLabelComponent.h"

namespace kx
{
namespace
{
// Command run on the command target to rescan the Voxset folder, both from the Rescan button and
// after a new folder is chosen.
constexpr int commandRescan = 38;
constexpr int firstSettingCommand = 39; // 39 knob mode, 40 wheel, 41 units, 42 align view

// Appended to the FluxaCapture name in the folder notes label.
const juce::String trademark = juce::String::charToString (0x2122);
} // namespace

PreferencesContent::PreferencesContent (AppContext& contextToUse)
    : SessonControlHandler (&contextToUse)
{
    setName ("PreferencesContent");
    // This also sets the panel's bounds from the skin; with no skin section the panel keeps zero
    // size and has no child controls, so every control getter returns null.
    buildFromSkin();
}

PreferencesContent::~PreferencesContent() = default;

// Rows are stored values, not row positions: the mouse-wheel rows store 1 and 3, and a setting is
// matched against these numbers. Any other setting gives no rows.
std::vector<PreferencesContent::Choice> PreferencesContent::getChoices (Setting setting)
{
    switch (setting)
    {
        case knobMode:   return { { 1, "Linear Knob Mode" }, { 2, "Circular Knob Mode" } };
        case mouseWheel: return { { 1, "Enabled mouse wheel/scroll action " }, { 3, "Disable mouse wheel/scroll action" } };
        case units:      return { { 1, "Centimeters" }, { 2, "Inches" } };
        case timeView:   return { { 1, "Standard Colors" }, { 2, "Monochrome" } };
        default:         return {};
    }
}

//==============================================================================
void PreferencesContent::buildFromSkin()
{
    using namespace panelparts;
    const auto* skin = appContext->skinManager.get();
    // A missing section leaves the panel empty, because nothing else in this class builds
    // controls.
    const auto* section = findSkinSection (skin, "PreferencesGeneral");
    if (section == nullptr)
        return;

    setBounds (0, 0, section->getIntAttribute ("width"), section->getIntAttribute ("height"));
    juce::uint32 colour = backgroundColour.getARGB();
    readSkinColour (*section, "bgColor", colour);
    backgroundColour = juce::Colour (colour);

    // Widgets are matched by name; a widget whose name is not listed below is skipped, and an
    // unmatched member stays null.
    forEachWidget (section, [&] (const juce::String& name, const juce::XmlElement& w) {
        const auto label = [&] (std::unique_ptr<BVSLabelComponent>& member) {
            member = makeLabel (skin, w);
            addTo (this, member, true);
        };
        // Drop-downs and plain buttons come from different factories. When the factory yields
        // nothing, addTo returns null and the ID and listener are skipped.
        const auto button = [&] (std::unique_ptr<RectTextButton>& member, bool dropDown) {
            member = dropDown ? createDropDownFromSkin (skin, &w) : createButtonFromSkin (skin, &w, 6, 3, 0);
            if (addTo (this, member, true) == nullptr)
                return;
            // The component ID is the widget name, which getButton searches for.
            member->setComponentID (name);
            member->addListener (this);
        };

        if (name == "labelFluxaCapture")
        {
            label (labelFluxaCapture);
            if (labelFluxaCapture != nullptr)
                labelFluxaCapture->setText (w.getStringAttribute ("string"), juce::dontSendNotification);
        }
        else if (name == "btnFluxaCaptureBrowse") button (btnFluxaCaptureBrowse, false);
        else if (name == "editFluxaCapture")
        {
            // The folder field only displays the path; the path changes only through the Browse
            // button, which stores it and refreshes the field.
            editFluxaCapture.reset (createTextEditorFromSkin (skin, &w, name));
            if (addTo (this, editFluxaCapture, true) != nullptr)
                editFluxaCapture->setReadOnly (true);
        }
        else if (name == "labelFluxaCaptureNotes")
        {
            label (labelFluxaCaptureNotes);
            if (labelFluxaCaptureNotes != nullptr)
                labelFluxaCaptureNotes->setText ("The root installation directory for all FluxaCapture" + trademark + " Voxsets.",
                                                 juce::dontSendNotification);
        }
        else if (name == "btnFluxaCaptureRescan") button (btnFluxaCaptureRescan, false);
        else if (name == "btnFluxaCaptureShow") button (btnFluxaCaptureShow, false);
        else if (name == "labelVoxsetStats")
        {
            // Placeholder text until showScanReport first overwrites it.
            label (labelVoxsetStats);
            if (labelVoxsetStats != nullptr)
                labelVoxsetStats->setText ("No Voxsets installed.", juce::dontSendNotification);
        }
        else if (name == "labelControls") label (labelControls);
        else if (name == "labelKnobControl") label (labelKnobControl);
        else if (name == "ddKnobControl") button (ddKnobControl, true);
        else if (name == "labelKnobNotes") label (labelKnobNotes);
        else if (name == "labelMouseWheel") label (labelMouseWheel);
        else if (name == "ddMouseWheel") button (ddMouseWheel, true);
        else if (name == "labelUnits") label (labelUnits);
        else if (name == "ddUnits") button (ddUnits, true);
        else if (name == "labelUnitsNotes") label (labelUnitsNotes);
        else if (name == "labelTimeView") label (labelTimeView);
        else if (name == "ddTimeView") button (ddTimeView, true);
        else if (name == "labelTimeViewNotes") label (labelTimeViewNotes);
        else if (name == "btnClose") button (btnClose, false);
    });
}

// Null when the skin had no such widget, and for numSettings.
RectTextButton* PreferencesContent::getDropDown (Setting setting) const noexcept
{
    switch (setting)
    {
        case knobMode:   return ddKnobControl.get();
        case mouseWheel: return ddMouseWheel.get();
        case units:      return ddUnits.get();
        case timeView:   return ddTimeView.get();
        default:         return nullptr;
    }
}

RectTextButton* PreferencesContent::getButton (const juce::String& widgetName) const
{
    // Only the four plain buttons are searched; drop-downs are reached through getDropDown.
    for (auto* button : { btnFluxaCaptureBrowse.get(), btnFluxaCaptureRescan.get(), btnFluxaCaptureShow.get(), btnClose.get() })
        if (button != nullptr && button->getComponentID() == widgetName)
            return button;
    return nullptr;
}

//==============================================================================
int& PreferencesContent::settingValue (Setting setting) const
{
    // Returns a reference into the settings so that chooseSetting can store into it. It
    // dereferences the settings pointer, so callers check that pointer first.
    auto& s = *appContext->settings;
    switch (setting)
    {
        case knobMode:   return s.KNOB_TRACKING;
        case mouseWheel: return s.MOUSE_SCROLLING;
        case units:      return s.UNITS;
        // Any other value, including numSettings, maps to the time-view setting.
        default:         return s.TIME_VIEW;
    }
}

void PreferencesContent::showCaption (Setting setting)
{
    auto* face = getDropDown (setting);
    if (face == nullptr || appContext->settings == nullptr)
        return;
    // A value no row names leaves the caption as it was.
    for (const auto& choice : getChoices (setting))
        if (choice.value == settingValue (setting))
            face->setText (choice.text);
}

void PreferencesContent::refreshFromSettings (bool clearScanRequest)
{
    if (appContext->settings != nullptr && editFluxaCapture != nullptr)
        editFluxaCapture->setText (appContext->settings->FLUXACAPTURE_ROOT, juce::dontSendNotification);
    // Every drop-down caption is rewritten from its stored value.
    for (int s = 0; s < numSettings; ++s)
        showCaption ((Setting) s);
    if (clearScanRequest)
        scanRequested = false;
}

void PreferencesContent::chooseSetting (Setting setting)
{
    auto* face = getDropDown (setting);
    if (face == nullptr || appContext->settings == nullptr)
        return;

    auto& value = settingValue (setting);
    juce::PopupMenu menu;
    for (const auto& choice : getChoices (setting))
        menu.addItem (choice.value, choice.text, true, choice.value == value);
    // showMenu returns the chosen item ID, which is the choice's stored value, or 0 when the menu
    // is dismissed; the current value's row is ticked. Example: choosing Inches returns 2, so
    // UNITS becomes 2 and command 41 (39 + units) runs.
    const int chosen = PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (face));
    if (chosen == 0)
        return;

    value = chosen;
    showCaption (setting);
    // Also for the value already set: the command puts the editor back in step with it.
    if (appContext->commandTarget != nullptr)
        appContext->commandTarget->invokeCommand (firstSettingCommand + (int) setting);
}

void PreferencesContent::browseFluxaRoot()
{
    auto* settings = appContext->settings.get();
    if (settings == nullptr)
        return;

    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::chooseFolder;
    request.title = "Choose FluxaCapture Installation Directory";
    // The chooser starts at the stored path, which is used without checking whether it exists.
    request.initial = juce::File::createFileWithoutCheckingPath (settings->FLUXACAPTURE_ROOT);
    const auto chosen = PromptService::get().chooseFiles (request);
    // A cancelled chooser leaves both the setting and the scan untouched.
    if (chosen.isEmpty())
        return;

    settings->FLUXACAPTURE_ROOT = chosen.getFirst().getFullPathName();
    // Passing false keeps scanRequested; rescanFluxa sets it right after, so the report will show
    // completion for the new folder.
    refreshFromSettings (false);
    rescanFluxa();
}

void PreferencesContent::rescanFluxa()
{
    // The scan runs only when there is a command target, but the request flag is set either way.
    if (appContext->commandTarget != nullptr)
        appContext->commandTarget->invokeCommand (commandRescan);
    scanRequested = true;
}

void PreferencesContent::openFluxaFolder()
{
    if (appContext->settings == nullptr)
        return;
    const auto& folder = appContext->settings->FLUXACAPTURE_ROOT;
    // Only an absolute path naming an existing directory is opened; an empty or relative setting
    // does nothing.
    if (juce::File::isAbsolutePath (folder) && juce::File (folder).isDirectory())
        SystemOpener::get().open (folder);
}

void PreferencesContent::showScanReport()
{
    auto* manager = appContext->fluxaManager.get();
    if (manager == nullptr || labelVoxsetStats == nullptr)
        return;

    // Example: with no scan running, 12 Voxsets and a scan requested earlier, the label reads
    // "SCAN COMPLETE" above "Voxsets Found: 12". With no request, only the count line is shown.
    const int job = manager->getCurrentJob();
    const int count = manager->getVoxsetCount();
    juce::String text = job == FluxaCapture::Manager::scanJob ? "Scanning Voxsets...\n"
                        : scanRequested                       ? "SCAN COMPLETE\n"
                                                              : "";
    text << "Voxsets Found: " << count;
    labelVoxsetStats->setText (text, juce::dontSendNotification);
}

//==============================================================================
void PreferencesContent::setBackgroundImage (const juce::Image& image)
{
    // The earlier image component is removed and destroyed first, so passing an invalid image just
    // clears the background.
    if (backgroundImage != nullptr)
        removeChildComponent (backgroundImage.get());
    backgroundImage.reset();
    if (! image.isValid())
        return;

    backgroundImage = std::make_unique<juce::ImageComponent>();
    // Only the part of the image under the panel is kept, placed at the top left without scaling.
    // Example: an 800x600 image on a 500x400 panel keeps its 500x400 top-left corner.
    backgroundImage->setImage (image.getClippedImage (getLocalBounds().getIntersection (image.getBounds())),
                               juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop
                                   | juce::RectanglePlacement::doNotResize);
    backgroundImage->setBounds (getLocalBounds());
    // The image lets clicks through to the controls, and index 0 puts it behind every other child.
    backgroundImage->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*backgroundImage, 0);
}

void PreferencesContent::paint (juce::Graphics& g)
{
    // The fill lies under the children, so it shows wherever the image is missing or smaller than
    // the panel.
    g.fillAll (backgroundColour);
}

// Plain buttons go to their steps, and Close asks the enclosing document window to close (outside
// one it does nothing). Any other button is compared with each drop-down and opens the matching
// setting's menu.
void PreferencesContent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == btnClose.get())
    {
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->closeButtonPressed();
    }
    else if (button == btnFluxaCaptureBrowse.get())
        browseFluxaRoot();
    else if (button == btnFluxaCaptureRescan.get())
        rescanFluxa();
    else if (button == btnFluxaCaptureShow.get())
        openFluxaFolder();
    else
        for (int s = 0; s < numSettings; ++s)
            if (button == getDropDown ((Setting) s))
                chooseSetting ((Setting) s);
}
} // namespace kx
