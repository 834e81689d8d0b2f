// The one-time layout of the main editor from the skin's "KestrixDialog", "BubbleMsgProps",
// "AboutBox" and "CabPickerIcons" sections.
#include "editor/dialog/KestrixDialog.h"

#include "editor/controls/SlotControlBuilders.h"
#include "editor/controls/TextEditorEx.h"
#include "engine/context/AppContext.h"
#include "shell/KXCommandTarget.h"
#include "shell/KXWebAddresses.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/buttons/DrawableImageEx.h"
#include "skin/buttons/OpenerLinkButton.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/properties/GraphProperties.h"
#include "skin/properties/KnobProperties.h"
#include "skin/properties/LabelProperties.h"
#include "skin/properties/PaintedButtonProperties.h"
#include "skin/overlays/BVSProgressBar.h"
#include "skin/overlays/ParamValueBubble.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/shapes/BVSLine.h"
#include "skin/values/Z3RotaryKnob.h"

namespace kx
{
namespace
{
    // This is the horizontal step in pixels between repeated slot divider lines. Copy i is moved
    // right by 308 × i, so the third copy (i = 2) moves 616 px.
    constexpr int slotStripPitch = 308;
    // This is the character limit applied to the session notes editor once it is built.
    constexpr int notesMaxLength = 256;
    constexpr juce::uint32 progressForeground = 0x22909090;
    constexpr juce::uint32 progressBackground = 0xFF222222;

    // Hardware-only buttons are still built in the plugin, but there they get this tooltip in
    // place of their skin tooltip.
    const juce::String pluginHardwareTooltip = "This feature is not available in the plugin version of Kestrix 4. "
                                               "Please use the Standalone version for hardware integration.";

    // Each maker reads the widget's properties from the skin and passes them to a builder. A null
    // result is later treated by place() as "skip this widget".
    std::unique_ptr<BVSLine> makeLine (const SkinManager* skin, const juce::XmlElement& widget)
    {
        LineProperties properties;
        readLineProperties (skin, &widget, properties);
        return createLine (properties);
    }

    std::unique_ptr<Z3RotaryKnob> makeKnob (const SkinManager* skin, const juce::XmlElement& widget)
    {
        KnobProperties properties;
        readKnobProperties (skin, &widget, properties);
        return buildRotaryKnob (properties, widget.getStringAttribute ("text"));
    }

    std::unique_ptr<Z3GraphCtrl> makeGraph (const SkinManager* skin, const juce::XmlElement& widget)
    {
        GraphProperties properties;
        readGraphProperties (skin, &widget, properties);
        return buildGraphCtrl (properties);
    }

    /** Names the control after its widget, so it can be found by name. */
    template <typename Control>
    Control* named (const std::unique_ptr<Control>& control, const juce::String& name)
    {
        if (control != nullptr)
            control->setComponentID (name);
        return control.get();
    }
} // namespace

// Order matters here. Bubble font settings are read before the widgets are built, and a missing
// section is simply skipped. Graph widgets use the frequency and time labels as parents, and those
// labels are built in the same pass over the "KestrixDialog" section. So in the skin a label must
// come before its graph; otherwise the frame is null and the graph is added to the dialog itself.
void KestrixDialog::buildLayoutFromSkin()
{
    const auto* skin = appContext->skinManager.get();
    if (auto* section = findSkinSection (skin, "BubbleMsgProps"))
        readBubbleMessageProps (*section);
    if (auto* section = findSkinSection (skin, "KestrixDialog"))
        forEachWidget (section, [this] (const juce::String& name, const juce::XmlElement& widget) {
            buildDialogWidget (name, widget);
        });
    if (auto* section = findSkinSection (skin, "AboutBox"))
        buildAboutBox (*section);
    if (auto* section = findSkinSection (skin, "CabPickerIcons"))
        readCabPickerIcons (*section);
}

void KestrixDialog::readBubbleMessageProps (const juce::XmlElement& section)
{
    // The current members act as defaults, so attributes the skin omits keep the values already
    // set.
    bubbleFont = readSkinFont (appContext->skinManager.get(), section, "font", bubbleFont);
    bubbleFontSize = (float) section.getDoubleAttribute ("fontSize", bubbleFontSize);
    if (section.getIntAttribute ("fontBold") != 0)
        bubbleFont.setBold (true);
    // A positive fontSize sets the height, and zero or less keeps the font's current height. For
    // example, fontSize="14" gives height 14, while fontSize="0" leaves the height unchanged.
    bubbleFont.setHeight (bubbleFontSize > 0.0f ? bubbleFontSize : bubbleFont.getHeight());
    bubbleFontColour = juce::Colour (parseSkinColour (section.getStringAttribute ("fontColor")));
    bubbleBackgroundColour = juce::Colour (parseSkinColour (section.getStringAttribute ("backgroundColor")));
    bubblePopTime = section.getIntAttribute ("bubblePopTime", bubblePopTime);
}

// Controls are built according to the widget name, and names not matched below are ignored. Each
// helper lambda builds its control, then hands it to place(), which names it, adds it and sets
// whether it starts visible.
void KestrixDialog::buildDialogWidget (const juce::String& name, const juce::XmlElement& w)
{
    const auto* skin = appContext->skinManager.get();

    // Adds a widget (when its builder made one) with the common flags of the layout table.
    auto place = [this, &name] (auto& control, bool visible, bool onTop, juce::Component* parent = nullptr) {
        if (named (control, name) == nullptr)
            return false;
        if (onTop)
            control->setAlwaysOnTop (true);
        // Without a parent, the widget goes straight onto the dialog.
        auto& into = parent != nullptr ? *parent : static_cast<juce::Component&> (*this);
        into.addChildComponent (*control);
        control->setVisible (visible);
        return true;
    };
    auto textButton = [&] (std::unique_ptr<RectTextButton>& button, bool visible, bool hardwareOnly) {
        button = createRectTextButtonFromSkin (skin, &w);
        if (! place (button, visible, false))
            return;
        if (hardwareOnly && ! isStandalone)
            button->setTooltip (pluginHardwareTooltip);
        button->addListener (this);
    };
    auto label = [&] (std::unique_ptr<BVSLabelComponent>& control, bool visible) {
        control = buildLabelFromSkin (skin, w);
        place (control, visible, false);
    };
    auto line = [&] (std::unique_ptr<BVSLine>& control) {
        control = makeLine (skin, w);
        place (control, true, false);
    };
    auto knob = [&] (std::unique_ptr<Z3RotaryKnob>& control, bool visible) {
        control = makeKnob (skin, w);
        if (place (control, visible, false))
        {
            control->addChangeListener (this);
            control->addMouseListener (this, false); // for the value bubble
        }
    };
    auto graph = [&] (std::unique_ptr<Z3GraphCtrl>& control, BVSLabelComponent* frame) {
        control = makeGraph (skin, w);
        // Graphs sit on top inside their frame label. Their mouse listener includes child
        // components, unlike the knob listener.
        if (place (control, true, true, frame))
            control->addMouseListener (this, true);
    };
    auto textEditor = [&] (std::unique_ptr<TextEditorEx>& editor) {
        TextEditorProperties properties;
        readTextEditorProperties (skin, &w, properties);
        // Text editors are only created when a skin manager exists. Otherwise place() sees null
        // and the widget is skipped.
        editor = skin != nullptr ? createTextEditorEx (properties) : nullptr;
        if (place (editor, true, false))
        {
            // The editor's name is set to the widget name, in addition to the component ID that
            // place() already set.
            editor->setName (name);
            editor->addListener (this);
        }
    };

    if (name == "imgBackground")
    {
        // The attributes image1, image2, and so on fill backgroundImageNames, one per slot in that
        // array. The fourth name (index 3) picks the image shown first, looked up by its 64-bit
        // hash.
        for (int i = 0; i < (int) backgroundImageNames.size(); ++i)
            backgroundImageNames[(size_t) i] = w.getStringAttribute ("image" + juce::String (i + 1));
        backgroundImage = SkinManager::getImage (backgroundImageNames[3].hashCode64());
        auto image = std::make_unique<DrawableImageEx> (backgroundImage);
        image->setName ("KestrixDialog");
        image->setTopLeftPosition (w.getIntAttribute ("positionX"), w.getIntAttribute ("positionY"));
        // The background ignores the mouse so clicks pass through to controls above it.
        image->setInterceptsMouseClicks (false, false);
        imgBackground = std::move (image);
        named (imgBackground, name);
        // It is inserted at z-order 0, so it sits behind every other child whatever order the skin
        // lists widgets in.
        addAndMakeVisible (*imgBackground, 0);
    }
    else if (name == "imgSwoosh")
    {
        imgSwoosh = skin != nullptr ? skin->copyDrawable (w.getStringAttribute ("image")) : nullptr;
        if (place (imgSwoosh, true, false))
        {
            imgSwoosh->setInterceptsMouseClicks (false, false);
            // The drawable is stretched to the widget's bounds and may ignore its aspect ratio.
            imgSwoosh->setTransformToFit (readSkinBoundsWithFallback (w).toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    }
    else if (name == "imgSaveBG")
    {
        // This image is created even if the lookup finds nothing, so imgSaveBG is always non-null
        // after this branch.
        auto image = std::make_unique<juce::DrawableImage> (findSkinImage (w.getStringAttribute ("image")));
        image->setBoundingBox (readSkinBoundsWithFallback (w).toFloat());
        image->setInterceptsMouseClicks (false, false);
        imgSaveBG = std::move (image);
        place (imgSaveBG, true, false);
    }
    else if (name == "lineMixerDivider") line (lineMixerDivider);
    else if (name == "lineStatusTop") line (lineStatusTop);
    else if (name == "lineStatusBtm") line (lineStatusBtm);
    else if (name == "lineGraph") line (lineGraph);
    else if (name == "lineAuditionL") line (lineAuditionL);
    else if (name == "lineAuditionR") line (lineAuditionR);
    else if (name == "lineSaveL") line (lineSaveL);
    else if (name == "lineSaveR") line (lineSaveR);
    else if (name == "lineSlotL" || name == "lineSlotR")
    {
        auto& lines = name == "lineSlotL" ? lineSlotL : lineSlotR;
        // A single widget entry produces one line for each element of the array, each shifted
        // right by the strip pitch. Copy 0 stays in place and copy 1 moves 308 px.
        for (int i = 0; i < (int) lines.size(); ++i)
        {
            auto& each = lines[(size_t) i];
            each = makeLine (skin, w);
            if (place (each, true, false))
                each->setTopLeftPosition (each->getPosition().translated (slotStripPitch * i, 0));
        }
    }
    else if (name == "progressBar")
    {
        progressBar = std::make_unique<BVSProgressBar>();
        progressBar->setBounds (readSkinBoundsWithFallback (w));
        progressBar->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (progressForeground));
        progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colour (progressBackground));
        // The progress bar starts hidden and on top of the other children.
        place (progressBar, false, true);
    }
    else if (name == "labelLogo")
    {
        labelLogo = buildLabelFromSkin (skin, w);
        if (place (labelLogo, true, true))
        {
            // The logo is made clickable and reports clicks to the dialog through its change
            // listener.
            labelLogo->setClickable();
            labelLogo->addChangeListener (this);
        }
    }
    else if (name == "labelSaveExport") label (labelSaveExport, true);
    else if (name == "labelIRName") label (labelIRName, true);
    else if (name == "labelAudition") label (labelAudition, true);
    else if (name == "labelSave") label (labelSave, true);
    else if (name == "labelImgFreq") label (labelImgFreq, true);
    else if (name == "labelImgTime") label (labelImgTime, true);
    else if (name == "labelFreqPlot") label (labelFreqPlot, true);
    else if (name == "labelTimePlot") label (labelTimePlot, true);
    else if (name == "labelProcess") label (labelProcess, true);
    else if (name == "labelAuditionOff") label (labelAuditionOff, false);
    else if (name == "btnInfoSave" || name == "btnInfoSaveExport")
    {
        auto& button = name == "btnInfoSave" ? btnInfoSave : btnInfoSaveExport;
        // The builder returns a raw pointer, and reset takes ownership of it.
        button.reset (createDrawableButtonFromSkin (skin, &w, name));
        if (place (button, true, true))
            button->addListener (this);
    }
    else if (name == "graphFreq") graph (graphFreq, labelImgFreq.get());
    else if (name == "graphTime") graph (graphTime, labelImgTime.get());
    else if (name == "ParamValueBubble")
    {
        ParamValueBubbleProperties properties;
        readParamValueBubbleProperties (skin, &w, properties);
        paramValueBubble = ParamValueBubble::createFromProperties (properties);
        // The value bubble starts hidden, to be shown from knob mouse events.
        place (paramValueBubble, false, false);
    }
    else if (name == "editIRName") textEditor (editIRName);
    else if (name == "editSessionName") textEditor (editSessionName);
    else if (name == "editSessionNotes")
    {
        textEditor (editSessionNotes);
        // The length limit is applied only when the editor was actually built.
        if (editSessionNotes != nullptr)
            editSessionNotes->setInputRestrictions (notesMaxLength);
    }
    else if (name == "btnSetup") textButton (btnSetup, false, true);
    else if (name == "btnAuditionSend") textButton (btnAuditionSend, false, true);
    else if (name == "btnAuditionBypass") textButton (btnAuditionBypass, false, false);
    else if (name == "btnInputMute")
    {
        // In the plugin, the input mute button is not built at all.
        if (isStandalone)
            textButton (btnInputMute, false, false);
    }
    else if (name == "btnSendFiles") textButton (btnSendFiles, true, true);
    else if (name == "btnSaveFiles")
    {
        textButton (btnSaveFiles, true, false);
        if (btnSaveFiles != nullptr)
            btnSaveFiles->setAllStateTexts ("Save to PC");
    }
    else if (name == "btnViewMain" || name == "btnViewZoom" || name == "btnViewAlign")
    {
        auto& button = name == "btnViewMain" ? btnViewMain : name == "btnViewZoom" ? btnViewZoom : btnViewAlign;
        textButton (button, true, false);
        // Each view button has its keyboard shortcut for its command appended to its tooltip.
        const int command = name == "btnViewMain" ? 43 : name == "btnViewZoom" ? 45 : 44;
        if (button != nullptr)
            appendShortcutToTooltip (button.get(), command);
    }
    else if (name == "ddProcessFormat" || name == "ddProcessMode")
    {
        textButton (name == "ddProcessFormat" ? ddProcessFormat : ddProcessMode, true, false);
        // This runs after each of the two dropdowns is built, so it runs twice in one layout pass.
        refreshProcessingLabels();
    }
    else if (name == "ddAudition")
    {
        textButton (ddAudition, true, true);
        if (ddAudition != nullptr)
            ddAudition->setText ("Off");
    }
    else if (name == "knobMasterLevel") knob (knobMasterLevel, false);
    else if (name == "knobHPF" || name == "knobLPF")
    {
        auto& control = name == "knobHPF" ? knobHPF : knobLPF;
        knob (control, true);
        if (control != nullptr)
            control->setUnitsById (2);
    }
    else if (name == "ddLowSlope" || name == "ddHighSlope")
    {
        auto& button = name == "ddLowSlope" ? ddLowSlope : ddHighSlope;
        textButton (button, true, false);
        if (button != nullptr)
            button->setAlwaysOnTop (true);
    }
}

void KestrixDialog::buildAboutBox (const juce::XmlElement& section)
{
    const auto* skin = appContext->skinManager.get();
    // The About box is a Label used as a container. Only the five names handled below become
    // children; other widgets in the section are ignored.
    aboutBox = std::make_unique<juce::Label>();
    aboutBox->setBounds (readSkinBoundsWithFallback (section));
    aboutBox->setColour (juce::Label::backgroundColourId, juce::Colour (parseSkinColour (section.getStringAttribute ("bgColor"))));

    forEachWidget (&section, [this, skin] (const juce::String& name, const juce::XmlElement& w) {
        juce::Component* control = nullptr;
        if (name == "labelLogo")
            control = (aboutLogo = buildLabelFromSkin (skin, w)).get();
        else if (name == "labelVersion")
            control = (labelVersion = buildLabelFromSkin (skin, w)).get();
        else if (name == "labelCopyright")
            control = (labelCopyright = buildLabelFromSkin (skin, w)).get();
        else if (name == "btnUrl")
        {
            LabelProperties properties;
            readLabelProperties (skin, &w, properties);
            // The link target is fixed here, and the button text starts empty. showAboutBox fills
            // in the text and tooltip each time the box opens.
            btnUrl = std::make_unique<OpenerLinkButton> (juce::String(), juce::URL (web::siteUrl));
            btnUrl->setBounds (properties.x, properties.y, properties.width, properties.height);
            // The font height falls back to 13 when fontSize is zero or less, and the
            // justification falls back to centred when the skin gives 0.
            btnUrl->setFont (properties.font.withHeight (properties.fontSize > 0.0f ? properties.fontSize : 13.0f), false,
                             juce::Justification (properties.justification != 0 ? properties.justification
                                                                                 : juce::Justification::centred));
            btnUrl->setColour (juce::HyperlinkButton::textColourId, juce::Colour (properties.fontColour));
            control = btnUrl.get();
        }
        else if (name == "btnClose")
        {
            PaintedButtonProperties properties;
            readPaintedButtonProperties (skin, &w, properties);
            btnClose = buildPaintedButton (properties);
            if (btnClose != nullptr)
            {
                // The close button can take keyboard focus and reports presses to the dialog
                // through its change listener.
                btnClose->setWantsKeyboardFocus (true);
                btnClose->addChangeListener (this);
            }
            control = btnClose.get();
        }
        if (control != nullptr)
        {
            control->setComponentID (name);
            aboutBox->addAndMakeVisible (*control);
        }
    });
}

void KestrixDialog::readCabPickerIcons (const juce::XmlElement& section)
{
    const auto* skin = appContext->skinManager.get();
    // A missing iconWidth attribute gives 0.
    deviceCabList.iconWidth = section.getIntAttribute ("iconWidth");
    auto icon = [&] (const char* attribute) -> std::unique_ptr<juce::Drawable> {
        const auto entry = section.getStringAttribute (attribute);
        // An empty attribute, or no skin manager, leaves that icon null.
        return entry.isNotEmpty() && skin != nullptr ? skin->copyDrawable (entry) : nullptr;
    };
    deviceCabList.iconStandard = icon ("iconStandard");
    deviceCabList.iconMaxgrain = icon ("iconMaxgrain");
    deviceCabList.iconWidegrain = icon ("iconWidegrain");
}
} // namespace kx
