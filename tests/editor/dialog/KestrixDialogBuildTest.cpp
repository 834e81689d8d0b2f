// The main editor as a user meets it: built from the built-in skin, switching views, taking
// commands, following the pointer and showing its Help windows.
#include "editor/dialog/KestrixDialog.h"

#include "editor/panels/KestrixPanel.h"
#include "engine/MillisecondClock.h"
#include "tests/support/RecordingOpener.h"
#include "engine/context/AppContext.h"
#include "engine/mix/IRMixThread.h"
#include "engine/processor/Kestrix4AudioProcessor.h"
#include "engine/session/SessionModel.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/overlays/ParamValueBubble.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/BVSRotaryKnob.h"
#include "tests/skin/support/SkinTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
/** The child (at any depth) built from the skin widget of that name, or null. */
juce::Component* widget (juce::Component& root, const juce::String& name)
{
    // Searches depth first: each child is checked before its own descendants, and a whole earlier
    // subtree before any later sibling, so with a repeated ID such as "lineSlotL" the first one in
    // child order is returned. It matches the component ID, not the component name.
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == name)
            return child;
        if (auto* found = widget (*child, name))
            return found;
    }
    // Reached only when no descendant matches. The root itself is never compared, so asking for
    // the root's own ID finds nothing unless a descendant also carries it.
    return nullptr;
}

template <typename Type>
Type* widgetAs (juce::Component& root, const juce::String& name)
{
    // Null both when no widget has the name and when the first match is of another type. The
    // search does not go on to later widgets with the same ID.
    return dynamic_cast<Type*> (widget (root, name));
}

/** A dialog of its own, on a context of its own, shown in a window so focus and showing work. */
struct ShownDialog
{
    // The arguments choose the standalone build and the getting-started setting. The setting is
    // written before the dialog is made because the dialog picks its first panel at construction:
    // welcome when on, main view when off.
    explicit ShownDialog (bool standalone = false, bool gettingStarted = true) : context (standalone, nullptr)
    {
        tolerateXErrors();
        context.settings->GETTING_STARTED = gettingStarted;
        dialog = std::make_unique<KestrixDialog> (context);
        // Style flags of 0 give the dialog a plain native window of its own.
        dialog->addToDesktop (0);
        dialog->setVisible (true);
    }

    // The dialog goes first, then JUCE's default look is reset to its built-in one. Only after
    // that are the context, which owns a look-and-feel, and the other members destroyed, in
    // reverse order of declaration.
    ~ShownDialog()
    {
        dialog.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // These let tests write dialog->tick() and *dialog while still reaching home, prompts and
    // context as members.
    KestrixDialog& operator*() { return *dialog; }
    KestrixDialog* operator->() { return dialog.get(); }

    // Members are built in this order, so the temporary home and the scripted prompts exist before
    // the context is built, and both outlive it.
    TempHome home;
    ScriptedPrompts prompts;
    AppContext context;
    std::unique_ptr<KestrixDialog> dialog;
};

// Averages a sparse grid of pixels, every 16th in each direction from (0, 0). A 100 x 40 image
// samples x = 0, 16, ..., 96 (7 columns) and y = 0, 16, 32 (3 rows), so n = 21.
juce::Colour meanColour (const juce::Image& image)
{
    double r = 0, g = 0, b = 0;
    const int step = 16;
    int n = 0;
    for (int y = 0; y < image.getHeight(); y += step)
        for (int x = 0; x < image.getWidth(); x += step, ++n)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    // Each channel is the truncated mean, and alpha is ignored.
    return juce::Colour::fromRGB ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
}

// The exact tooltip the plug-in build puts on its hardware controls. The standalone test checks
// that its send button carries other text.
constexpr const char* hardwareTooltip = "This feature is not available in the plugin version of Kestrix 4. "
                                        "Please use the Standalone version for hardware integration.";
} // namespace

// The plug-in build's dialog, made by the processor without any editor window. The table gives
// every skin widget with its expected visibility; hidden widgets must still exist.
TEST (KestrixDialogBuild, BuildsEveryWidgetWithItsVisibilityAndPluginRules)
{
    TempHome home;
    ScriptedPrompts prompts;
    Kestrix4AudioProcessor processor;
    auto& dialog = *processor.getDialog();
    EXPECT_TRUE (prompts.alerts.empty());

    const std::pair<const char*, bool> widgets[] = {
        { "imgBackground", true }, { "imgSwoosh", true }, { "imgSaveBG", true }, { "lineMixerDivider", true },
        { "lineStatusTop", true }, { "lineStatusBtm", true }, { "lineSlotL", true }, { "lineSlotR", true },
        { "labelLogo", true }, { "btnViewMain", true }, { "btnViewZoom", true }, { "btnViewAlign", true },
        { "knobMasterLevel", false }, { "progressBar", false }, { "editSessionName", true },
        { "editSessionNotes", true }, { "btnInfoSave", true }, { "labelSaveExport", true },
        { "btnInfoSaveExport", true }, { "labelIRName", true }, { "editIRName", true }, { "labelProcess", true },
        { "ddProcessFormat", true }, { "ddProcessMode", true }, { "labelAudition", true }, { "ddAudition", true },
        { "btnSetup", false }, { "btnAuditionSend", false }, { "btnAuditionBypass", false },
        { "labelAuditionOff", false }, { "labelSave", true }, { "btnSendFiles", true }, { "btnSaveFiles", true },
        { "labelImgTime", true }, { "graphTime", true }, { "labelTimePlot", true }, { "labelImgFreq", true },
        { "graphFreq", true }, { "labelFreqPlot", true }, { "lineGraph", true }, { "knobHPF", true },
        { "knobLPF", true }, { "ddLowSlope", true }, { "ddHighSlope", true }, { "ParamValueBubble", false },
    };
    // ASSERT stops at the first missing widget so nothing is dereferenced; the name is streamed to
    // identify which one failed.
    for (const auto& [name, visible] : widgets)
    {
        auto* control = widget (dialog, name);
        ASSERT_NE (control, nullptr) << name;
        EXPECT_EQ (control->isVisible(), visible) << name;
    }

    // The small graphs sit inside their frames; the three strip edges repeat 308 px apart.
    EXPECT_EQ (widget (dialog, "graphFreq")->getParentComponent(), widget (dialog, "labelImgFreq"));
    // Only direct children of the dialog are counted, because widget() would stop at the first of
    // the three edges that share this ID.
    int slotEdges = 0;
    for (auto* child : dialog.getChildren())
        slotEdges += child->getComponentID() == "lineSlotL" ? 1 : 0;
    EXPECT_EQ (slotEdges, 3);

    // A plug-in has no input mute, and the hardware controls say why they do nothing.
    EXPECT_EQ (widget (dialog, "btnInputMute"), nullptr);
    for (auto* name : { "btnSetup", "btnAuditionSend", "btnSendFiles", "ddAudition" })
        EXPECT_EQ (widgetAs<juce::Button> (dialog, name)->getTooltip(), hardwareTooltip) << name;

    // All five appearances of the button (indices 0 to 4) must carry the same text, so no state
    // shows a different label.
    auto* saveFiles = widgetAs<RectTextButton> (dialog, "btnSaveFiles");
    for (int appearance = 0; appearance < 5; ++appearance)
        EXPECT_EQ (saveFiles->getAppearance (appearance).text.text, "Save to PC");
    EXPECT_EQ (widgetAs<RectTextButton> (dialog, "ddAudition")->getMasterLabel().text, "Off");

    // The plug-in is heard through its host at once.
    EXPECT_TRUE (dialog.getMixThread().getAuditionState().auditionOn);
    // With getting started on by default, the welcome panel is only scheduled here; nothing has
    // ticked yet, so nothing is shown.
    EXPECT_TRUE (dialog.getDevices().isEmpty());
    EXPECT_EQ (dialog.getScheduledPanelId(), KestrixDialog::welcomePanel);
}

TEST (KestrixDialogBuild, StandaloneRegistersTheDevicesAndKeepsTheHardwareControlsPlain)
{
    ShownDialog dialog (true, false);
    // The port entries are compared as an ordered array, so the order in which devices are
    // registered matters as well as the count.
    EXPECT_EQ (dialog->getDevices().size(), 5);
    juce::Array<int> models;
    for (const auto& entry : dialog->getPortEntries())
        models.add (entry.model);
    EXPECT_EQ (models, juce::Array<int> ({ 16, 17, 18, 20, 21 }));

    // The standalone build creates the input mute, but it starts hidden.
    auto* inputMute = widget (*dialog, "btnInputMute");
    ASSERT_NE (inputMute, nullptr);
    EXPECT_FALSE (inputMute->isVisible());
    EXPECT_NE (widgetAs<juce::Button> (*dialog, "btnSendFiles")->getTooltip(), hardwareTooltip);
    // Unlike the plug-in, the standalone build starts with audition off.
    EXPECT_FALSE (dialog->getMixThread().getAuditionState().auditionOn);

    // Without the getting-started setting the first tick on screen shows the main view.
    EXPECT_EQ (dialog->getScheduledPanelId(), KestrixDialog::mainView);
    // Scheduling and showing are separate: the scheduled panel appears only on the tick.
    dialog->tick();
    EXPECT_EQ (dialog->getShownPanelId(), KestrixDialog::mainView);
}

TEST (KestrixDialogBuild, WithoutASkinItStillBuildsItsPanelsAndTicks)
{
    TempHome home;
    ScriptedPrompts prompts;
    AppContext context (false, nullptr);
    // The skin manager is dropped before the dialog is built, so construction runs with no skin
    // and creates none of the skinned widgets.
    context.skinManager.reset();
    KestrixDialog dialog (context);
    EXPECT_EQ (widget (dialog, "knobHPF"), nullptr);
    EXPECT_EQ (widget (dialog, "imgBackground"), nullptr);
    dialog.tick();
    dialog.setBackgroundShade (2);
    dialog.showAboutBox();
    // requestPanel switches at once, with no tick in between. None of these calls may raise an
    // alert without a skin.
    dialog.requestPanel (KestrixDialog::frequencyView);
    EXPECT_EQ (dialog.getShownPanelId(), KestrixDialog::frequencyView);
    EXPECT_TRUE (prompts.alerts.empty());
}

// Upper-case names and a TrueType font stored under an .OTF name check that files are recognised
// by their bytes, not their extensions.
TEST (KestrixDialogBuild, ResourcesAreRecognisedByContentAndFontsWhateverTheCase)
{
    TempHome home;
    ScriptedPrompts prompts;
    AppContext context (false, nullptr);
    KestrixDialog dialog (context);
    const auto archive = makeArchive ({ { "_layout.xml", textBytes (layoutText()) },
                                        { "X.PNG", pngBytes (3, 2, juce::Colours::red) },
                                        { "F.OTF", ttfBytes() } });
    ASSERT_TRUE (dialog.loadApplicationResources (archive.getData(), archive.getSize()));
    // A width of 3 shows the PNG was decoded from its content and stored under its name as given.
    EXPECT_EQ (findSkinImage ("X.PNG").getWidth(), 3);
    EXPECT_NE (context.skinManager->findTypeface ("F.OTF"), nullptr);
}

TEST (KestrixDialogBuild, SwitchesViewsThroughRequestPanel)
{
    // Default arguments: the plug-in build with getting started on.
    ShownDialog dialog;

    // The first tick on screen shows the welcome screen (getting started is on by default).
    dialog->tick();
    EXPECT_EQ (dialog->getShownPanelId(), KestrixDialog::welcomePanel);

    // IR capture needs a connected Zentor III: the alert, and nothing changes.
    dialog->requestPanel (KestrixDialog::irCapturePanel);
    // Exactly one alert. The refused request leaves the welcome screen up as an overlay.
    ASSERT_EQ (dialog.prompts.alerts.size(), 1u);
    EXPECT_EQ (dialog.prompts.alerts[0].message, "IR Capture is only available when Kestrix is connected to the Zentor III.");
    EXPECT_EQ (dialog->getShownPanelId(), KestrixDialog::welcomePanel);
    EXPECT_TRUE (dialog->isOverlayPanelShowing());

    // The frequency view, then the welcome screen over it: closing the welcome screen goes
    // back to the frequency view, not to the mixer.
    dialog->requestPanel (KestrixDialog::frequencyView);
    // The frequency view is a main view, so showing it clears the overlay.
    EXPECT_FALSE (dialog->isOverlayPanelShowing());
    dialog->requestPanel (KestrixDialog::welcomePanel);
    EXPECT_TRUE (dialog->isOverlayPanelShowing());
    EXPECT_EQ (dialog->getMainViewId(), KestrixDialog::frequencyView);
    // A command message is delivered asynchronously, so the message loop must be pumped before the
    // switch back can be seen.
    dialog->postCommandMessage (KestrixPanel::returnToMainViewMessage);
    ASSERT_TRUE (pumpUntil ([&] { return dialog->getShownPanelId() == KestrixDialog::frequencyView; }));
    EXPECT_FALSE (dialog->isOverlayPanelShowing());

    // Asking for the view already shown without a panel to show leaves the overlays alone.
    dialog->requestPanel (KestrixDialog::mainView);
    dialog->toggleAuditionPanel();
    ASSERT_TRUE (dialog->isOverlayPanelShowing());
    const auto shown = dialog->getShownPanelId();
    // Requesting the panel already shown is a no-op here, so the audition overlay stays up.
    dialog->requestPanel (shown);
    EXPECT_TRUE (dialog->isOverlayPanelShowing());
    dialog->toggleAuditionPanel(); // hides it and asks for the main view
    EXPECT_FALSE (dialog->isOverlayPanelShowing());
}

TEST (KestrixDialogBuild, ScalesTheEditorWindowAndRoundsHalvesToEven)
{
    TempHome home;
    ScriptedPrompts prompts;
    tolerateXErrors();
    Kestrix4AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto& dialog = *processor.getDialog();

    // 1536 x 923 is the full size, and scales above 1 give the same size as 1. At 0.75, 923 x 0.75
    // = 692.25 gives 692; at 0.5, 461.5 rounds to the even 462. A negative scale collapses to 0 x
    // 0.
    const std::tuple<double, int, int> cases[] = {
        { 2.0, 1536, 923 }, { 1.0, 1536, 923 }, { 0.75, 1152, 692 }, { 0.5, 768, 462 }, { -1.0, 0, 0 },
    };
    for (const auto& [scale, width, height] : cases)
    {
        dialog.setEditorScale (scale);
        EXPECT_EQ (editor->getWidth(), width) << scale;
        EXPECT_EQ (editor->getHeight(), height) << scale;
    }
    // The processor is told before the unique_ptr deletes the editor at the end of scope. The
    // editor was declared after the processor, so it is destroyed before it.
    processor.editorBeingDeleted (editor.get());
}

TEST (KestrixDialogBuild, BackgroundShadesPickTheirImagesAndStoreTheIndex)
{
    ShownDialog dialog;
    auto& settings = *dialog.context.settings;
    // Index 7 is out of range for the four shades. It shows the same image as index 1, yet 7
    // itself is what gets stored in the setting.
    const std::pair<int, const char*> cases[] = {
        { 0, "bg/bg_shade4.png" }, { 1, "bg/bg_shade2.png" }, { 2, "bg/bg_shade3.png" },
        { 3, "bg/bg_shade1.png" }, { 7, "bg/bg_shade2.png" },
    };
    std::map<int, juce::Colour> means;
    for (const auto& [index, name] : cases)
    {
        dialog->setBackgroundShade (index);
        EXPECT_EQ (settings.BACKGROUND_INDEX, index);
        const auto image = dialog->getBackgroundImage();
        EXPECT_TRUE (image.isValid());
        // Equal pixel-data pointers mean the background shares the skin image's pixels rather than
        // holding a separate decoded copy.
        EXPECT_EQ (image.getPixelData(), findSkinImage (name).getPixelData()) << index;
        means[index] = meanColour (image);
    }

    // Lighter is the brightest of the four; medium cool the bluest.
    for (int other : { 1, 2, 3 })
        EXPECT_GT (means[0].getPerceivedBrightness(), means[other].getPerceivedBrightness()) << other;
    // Blue minus red as signed ints, so a reddish shade scores below zero instead of wrapping.
    auto blueness = [] (juce::Colour c) { return (int) c.getBlue() - (int) c.getRed(); };
    for (int other : { 0, 1, 3 })
        EXPECT_GT (blueness (means[2]), blueness (means[other])) << other;
}

TEST (KestrixDialogBuild, ProcessingMenusAndNameEditors)
{
    ShownDialog dialog;
    auto& session = *dialog.context.sessionModel;
    auto* format = widgetAs<RectTextButton> (*dialog, "ddProcessFormat");
    auto* mode = widgetAs<RectTextButton> (*dialog, "ddProcessMode");
    ASSERT_NE (format, nullptr);
    ASSERT_NE (mode, nullptr);
    session.setOutputFormat (1);
    // The labels are refreshed explicitly, because setting the format on the session alone does
    // not show here that the menu text follows.
    dialog->refreshProcessingLabels();
    EXPECT_EQ (format->getMasterLabel().text, "Standard");
    EXPECT_EQ (mode->getMasterLabel().text, "No Trim");

    // A chosen format is stored and shown with its trade mark sign; a dismissed menu changes nothing.
    session.setModified (false);
    // Answers are used in turn: the first call picks 2, and the second call gets 0, a dismissed
    // menu, which must leave both the format and the modified flag alone.
    dialog.prompts.menuAnswers = { 2, 0 };
    dialog->chooseOutputFormat();
    EXPECT_EQ (session.getOutputFormat(), 2);
    EXPECT_EQ (format->getMasterLabel().text, juce::String (juce::CharPointer_UTF8 ("Maxgrain\xe2\x84\xa2")));
    session.setModified (false);
    dialog->chooseOutputFormat();
    EXPECT_EQ (session.getOutputFormat(), 2);
    EXPECT_FALSE (session.isModified());

    dialog.prompts.menuAnswers = { 3 };
    dialog->chooseProcessingMode();
    EXPECT_EQ (mode->getMasterLabel().text, "Min Phase");
    EXPECT_EQ (session.getGlobalProcessingMode(), 3);

    // The IR name is no unsaved change; the session's name is.
    session.setModified (false);
    auto* irName = widgetAs<juce::TextEditor> (*dialog, "editIRName");
    auto* sessionName = widgetAs<juce::TextEditor> (*dialog, "editSessionName");
    // Sending the change notification makes the editor push the text to the session, which happens
    // asynchronously, hence the pumping.
    irName->setText ("Mix A", true);
    EXPECT_TRUE (pumpUntil ([&] { return session.getIRName() == "Mix A"; }));
    EXPECT_FALSE (session.isModified());
    sessionName->setText ("Session B", true);
    EXPECT_TRUE (pumpUntil ([&] { return session.getName() == "Session B"; }));
    EXPECT_TRUE (session.isModified());

    // Return and Escape end typing in a name field.
    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        irName->grabKeyboardFocus();
        ASSERT_TRUE (irName->hasKeyboardFocus (true));
        // The key is fed straight to the editor; the focus may be lost only after later messages,
        // so the check pumps.
        irName->keyPressed (juce::KeyPress (key));
        EXPECT_TRUE (pumpUntil ([&] { return ! irName->hasKeyboardFocus (true); })) << key;
    }
}

TEST (KestrixDialogBuild, DoubleClicksOnTheSmallGraphsOpenTheirViews)
{
    ShownDialog dialog;
    // The clicks start from the mixer. Cases run in order against the shown panel, so the last
    // single click leaves the frequency view opened by the case before it.
    dialog->requestPanel (KestrixDialog::mainView);
    auto clickOn = [&] (const char* name, int clicks) {
        auto* c = widget (*dialog, name);
        const auto now = juce::Time::getCurrentTime();
        // A synthetic mouse-up at (0, 0) with the widget as both event and originating component.
        // Only the click count differs between cases.
        dialog->mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f,
                           0.0f, 0.0f, 0.0f, c, c, now, {}, now, clicks, false });
        return dialog->getShownPanelId();
    };
    const std::tuple<const char*, int, int> cases[] = {
        { "graphFreq", 1, KestrixDialog::mainView }, { "graphFreq", 2, KestrixDialog::frequencyView },
        { "graphTime", 3, KestrixDialog::timeAlignmentView }, { "labelFreqPlot", 2, KestrixDialog::frequencyView },
        { "labelTimePlot", 1, KestrixDialog::frequencyView },
    };
    for (const auto& [name, clicks, expected] : cases)
        EXPECT_EQ (clickOn (name, clicks), expected) << name << " x" << clicks;
}

TEST (KestrixDialogBuild, TheValueBubbleFollowsEnabledKnobsOnly)
{
    ShownDialog dialog;
    // A manual clock lets the show delay pass only when the test advances it.
    MillisecondClock::useManual (1000);
    auto* knob = widgetAs<BVSRotaryKnob> (*dialog, "knobHPF");
    auto* bubble = widgetAs<ParamValueBubble> (*dialog, "ParamValueBubble");
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (bubble, nullptr);
    knob->setNormalisedValueAndText (0.5f, "120");

    auto settle = [&] {
        // Advancing past the delay and calling the timer callback directly stands in for a real
        // timer firing.
        MillisecondClock::advanceManual (ParamValueBubble::showDelayMs + 10);
        bubble->timerCallback();
        return bubble->isVisible();
    };

    dialog->showParamValueBubble (true, knob);
    EXPECT_TRUE (bubble->isShowPending());
    EXPECT_TRUE (settle());
    // The bubble sits directly above the knob, centred on it horizontally.
    EXPECT_EQ (bubble->getBottom(), knob->getY());
    EXPECT_EQ (bubble->getX() + bubble->getWidth() / 2, knob->getX() + knob->getWidth() / 2);

    // A disabled knob arms the bubble hidden.
    knob->setEnabled (false);
    dialog->showParamValueBubble (true, knob);
    EXPECT_TRUE (bubble->isShowPending());
    // A disabled knob still arms the bubble, but the bubble stays hidden once the delay passes.
    EXPECT_FALSE (settle());
    // Later tests in the same process read real time again.
    MillisecondClock::useSystem();
}

TEST (KestrixDialogBuild, HelpWindowsAndTheEndOfAnUpdateDownload)
{
    ShownDialog dialog;
    dialog->showAboutBox();
    auto* about = dialog->getAboutBox();
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (widgetAs<juce::Label> (*about, "labelVersion")->getText(), "Version 1.02.00");
    EXPECT_TRUE (widgetAs<juce::Label> (*about, "labelCopyright")->getText().contains (
        "-" + juce::String (juce::Time::getCurrentTime().getYear()) + " Brelvin Audio"));
    EXPECT_TRUE (widgetAs<juce::HyperlinkButton> (*about, "btnUrl")->getURL().toString (false).startsWith ("https://"));

    dialog->showReleaseNotes();
    auto* notes = dialog->getReleaseNotesEditor();
    ASSERT_NE (notes, nullptr);
    const auto text = notes->getText();
    EXPECT_TRUE (text.isNotEmpty());
    notes->setText ("changed", false);
    dialog->showReleaseNotes();
    EXPECT_EQ (dialog->getReleaseNotesEditor(), notes);
    // The second request brings back the same editor without reloading its text.
    EXPECT_EQ (notes->getText(), "changed"); // reused, not reloaded

    // The plug-in points to the web site instead of updating itself.
    dialog->showUpdateCheckResult();
    // The plug-in build answers an update check with an alert pointing to a web page.
    ASSERT_FALSE (dialog.prompts.alerts.empty());
    EXPECT_TRUE (dialog.prompts.alerts.back().message.startsWith ("Please visit the Kestrix 4 product page at https://"));

    // A verified download only opens its folder; nothing downloaded is run.
    RecordingOpener opener;
    const auto download = dialog.home.path().getChildFile ("Kestrix4Setup.bin");
    // The download must exist for state 1 to count as success.
    ASSERT_TRUE (download.replaceWithText ("x"));
    dialog.prompts.alerts.clear();
    dialog->finishUpdateDownload (1, download);
    // Only the containing folder, the temporary home, is opened; the downloaded file itself is
    // never opened.
    EXPECT_EQ (opener.launched, juce::StringArray ("xdg-open|" + dialog.home.path().getFullPathName()));
    EXPECT_TRUE (dialog.prompts.alerts.empty());

    const auto missing = dialog.home.path().getChildFile ("missing.bin");
    // State 2 is a cancel and 3 an error. State 1 with a missing file is treated as an error too.
    const std::tuple<int, juce::File, const char*> failures[] = {
        { 2, download, "Update canceled." }, { 3, download, "Download error." }, { 1, missing, "Download error." },
    };
    for (const auto& [state, file, message] : failures)
    {
        dialog->finishUpdateDownload (state, file);
        ASSERT_FALSE (dialog.prompts.alerts.empty());
        EXPECT_EQ (dialog.prompts.alerts.back().title, "Software Update");
        EXPECT_EQ (dialog.prompts.alerts.back().message, message);
    }
    // Still one launch: none of the failures opened anything.
    EXPECT_EQ (opener.launched.size(), 1);
}

TEST (KestrixDialogBuild, TheSystemOpenerTakesOnlyWebAddressesAndFolders)
{
    TempHome home;
    // Only https addresses and existing folders pass. Plain http, text with trailing shell syntax,
    // a missing path, a file: URL and the empty string are all refused.
    const std::pair<juce::String, bool> cases[] = {
        { "https://www.brelvin-audio.example", true }, { home.path().getFullPathName(), true },
        { "http://www.brelvin-audio.example", false }, { "https://x.example; rm -rf ~", false },
        { home.path().getChildFile ("missing").getFullPathName(), false }, { "file:///etc", false }, { "", false },
    };
    for (const auto& [target, accepted] : cases)
        EXPECT_EQ (SystemOpener::isOpenable (target), accepted) << target;
}

TEST (KestrixDialogBuild, QuittingWithoutAReadyLinkReturnsAtOnce)
{
    // With the clock frozen, a wait measured by it could never run out, so the test finishes only
    // if shutdown returns without such a wait.
    MillisecondClock::useManual (5000);
    {
        ShownDialog dialog (true, false);
        dialog->shutdownDeviceLink(); // no transport: nothing to wait for
    }
    MillisecondClock::useSystem();
}

// Each plug-in instance has its own look; closing one must not take the others' look away.
TEST (KestrixDialogBuild, DeletingOnePluginKeepsTheOthersLook)
{
    TempHome home;
    ScriptedPrompts prompts;
    auto first = std::make_unique<Kestrix4AudioProcessor>();
    auto second = std::make_unique<Kestrix4AudioProcessor>();
    // Each processor's context owns its own look-and-feel.
    auto* firstLook = first->getDialog()->getAppContext()->lookAndFeel.get();
    auto* secondLook = second->getDialog()->getAppContext()->lookAndFeel.get();
    EXPECT_EQ (&first->getDialog()->getLookAndFeel(), firstLook);
    // Creating the second instance must not install its look as JUCE's global default.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), secondLook);

    second.reset();
    EXPECT_EQ (&first->getDialog()->getLookAndFeel(), firstLook);
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), firstLook);
    // Painting after the second instance is gone checks that the first still draws with a
    // look-and-feel that exists.
    auto image = paintToImage (*first->getDialog());
    EXPECT_TRUE (image.isValid());
}
} // namespace kx::test
