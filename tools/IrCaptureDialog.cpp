/*
 * Drives the IR capture panel. It builds fields, buttons, graphs, help buttons and parameter
 * controls from the skin, and it keeps those controls in step with the device's global capture
 * parameters through a Gen3DeviceComm message layer. It runs at most one IrCaptureThread job at a
 * time: reading the string table, a test sweep, or a capture. refresh polls that worker, forwards
 * its status to listeners, draws graphs, and collects the capture data or string table once the
 * worker stops, then drops it. With no worker, refresh polls parameters instead. Replies, clicks
 * and changes find their entry in paramControls by block and parameter id, by button, or by
 * broadcaster.
 */
#include "tools/IrCaptureDialog.h"

#include "device/gen3/Gen3DeviceComm.h"
#include "editor/controls/SlotControlBuilders.h"
#include "editor/controls/TextEditorEx.h"
#include "engine/MillisecondClock.h"
#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/irformats/LittleEndian.h"
#include "shell/KXWebAddresses.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/OpenerLinkButton.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/graphs/BVSGraphDisplay.h"
#include "skin/graphs/Z3GraphCtrl.h"
#include "skin/properties/GraphProperties.h"
#include "skin/properties/LabelProperties.h"
#include "skin/shapes/BVSCircle.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/Z3RotaryKnob.h"
#include "tools/ToolDialogParts.h"

#include <bit>
#include <cmath>

namespace kx
{
namespace
{
    // Parameter id of an unbound control; polling and sending both skip it.
    constexpr juce::uint16 noParameter = 0xFFFF;
    // A shown model with this number drops the message layer in showPanel.
    constexpr juce::uint8 disconnectedModel = 254;
    // Graphs are redrawn at most every 34 ms, and parameters are polled only after more than 100
    // ms.
    constexpr juce::uint32 graphPeriodMs = 34, pollPeriodMs = 100;

    struct NamedParameter
    {
        const char* name;
        int id;
    };
    // Maps a skin parameterName to the parameter id in block 1, the block that the capture
    // controls are looked up in.
    constexpr NamedParameter globalParameters[] = {
        { "GLOBAL_IRCAPTURE_METHOD", IrCaptureDialog::methodParameter },
        { "GLOBAL_IRCAPTURE_DECONV", IrCaptureDialog::deconvolutionParameter },
        { "GLOBAL_IRCAPTURE_PROCESS", IrCaptureDialog::processingParameter },
        { "GLOBAL_IRCAPTURE_MODE", IrCaptureDialog::typeParameter },
        { "GLOBAL_IRCAPTURE_DELAY", IrCaptureDialog::delayParameter },
    };

    /** Binds a control to the global block's parameter its skin element names; other blocks
        and unknown names leave it unbound (never asked for nor sent). */
    void bindParameter (BVSEffectParam& param, const juce::XmlElement& element)
    {
        // Every control starts unbound, so an element naming another block, or an unknown
        // parameter, stays unbound.
        param.setParameterId (noParameter);
        if (element.getStringAttribute ("effectName") != "ID_GLOBAL")
            return;
        param.setEffectId (1);
        for (const auto& p : globalParameters)
            if (element.getStringAttribute ("parameterName") == p.name)
                param.setParameterId ((juce::uint16) p.id);
    }

    // Pairs of help button name and alert text. The diagram button's text is empty because
    // showHelp picks its text from the method value.
    const char* const helpTexts[][2] = {
        { "btnHelpMethod", "CAPTURE METHOD\n\nTwo different methods are available. Each requires a different setup with at least one mic/preamp. The \"Mic Only\" setup requires a flat, full-range power amp -- typically a solid state, pro-audio amp. The \"Mic + DI\" setup requires a special speaker-level DI box, but this allows the use of ANY power amp -- even a regular guitar amp." },
        { "btnHelpType", "IR TYPE\n\nSelects whether IRs will be saved in Maxgrain\xe2\x84\xa2 or Standard format. Maxgrain IRs have better spectral resolution, making this the usual choice. In any case, you can save raw capture data files to your computer, where IR type can be changed later using Zentor-Edit or Kestrix." },
        { "btnHelpProcessing", "IR PROCESSING\n\nThe default setting of \"Minimum-Phase\" creates IRs that are perfectly phase aligned with other min phase IRs (including all factory content and most 3rd party IRs). \"Auto-Trim\" detects and trims leading silence with no other processing. \"None\" captures raw data with no processing or trimming. In any case, you can save raw capture data to your computer, where it can be re-processed later to create various different types of IRs.\n" },
        { "btnHelpDeconv", "DECONVOLUTION\n\nSelects between \"Conventional\" and \"Reverse Filter\" techniques. Conventional is usually the best choice, but the \"Reverse Filter\" method is better if the signal-to-noise ratio in your capture system is poor." },
        { "btnHelpDelay", "DELAY COMPENSATION\n\nThis allows you to trim leading silence caused by the latency of equipment or mic distance. To adjust, do a \"Test\" sweep and refer to the \"TIME\" graph, increasing compensation until leading silence is minimized. Note that the IR Capture Utility automatically compensates for latency up to approximately 20 ms." },
        { "btnHelpDiagram", "" },
        { "btnHelpPlotFreq", "FREQUENCY PLOT\n\nThis graph shows the frequency response of the most recent test or capture. If the capture sounds \"wrong\" and you see excessive high end here, this might indicate that the capture is distorting. Check levels and try again." },
        { "btnHelpPlotTime", "TIME PLOT\n\nThe Time Domain graph helps to reveal latency in your capture setup and is useful when adjusting Delay Compensation." },
        { "btnHelpName", "IR NAME\n\nBefore you can test or capture an IR, you need to provide a NAME in this field (up to 31 characters)." },
        { "btnHelpTest", "TEST\n\nThe TEST button runs a test sweep so that you can check wiring and set levels. Please check all input and output levels carefully and adjust according to product documentation. The Zentor OUT 2 level knob (or OUT 4, optionally) controls sweep signal level.  If required, you can trim Zentor Input 2 levels under SETUP: I/O : Input." },
        { "btnHelpCapture", "CAPTURE\n\nWith a name entered and levels set correctly, press the CAPTURE button and wait for the process to complete. The last captured IR is automatically sent to \"SCRATCHPAD 1\" on the Zentor. TIP: Set the cab block of the current Zentor preset to use Scratchpad #1 (and no other IRs) before capturing and you will be able to audition results immediately before saving." },
        { "btnHelpSave", "SAVE CAB TO ZENTOR\n\nKestrix 4 can save a captured IR directly to any internal User Cab memory of the Zentor." },
        { "btnHelpExport", "SAVE FILES TO COMPUTER\n\nKestrix 4 can save a captured IR directly to your computer. This creates a \".SYX\" file which can be sent to the Zentor using Manage Cabs or Brelvin-Bot. A second \".IR\" file containing raw data is also saved for re-processing or mixing using Kestrix." },
    };
    const char* const micOnlyHelp = "MIC ONLY\n\nThe \"Mic Only\" setup requires a microphone, a preamp, and a full-range \"flat\" power amp. This will typically be a solid-state amp designed for pro-audio applications rather than a guitar-oriented power amp, which adds unwanted tonal coloration.";
    const char* const micAndDiHelp = "MIC + DI\n\nThe \"Mic + DI\" setup requires a microphone, a preamp, a special SPEAKER LEVEL DI Box such as the Brelvin Audio Loadra (IMPORTANT: Do not use a regular line level DI box or serious damage could occur) and a power amp. A neutral or \"flat\" power amp is preferable, but even a regular guitar amp can be used. When using a guitar amp, connect to the Effects Return if it has one. If not, even the front input of a \"clean\" guitar amp can be used to produce very accurate IRs using this method.";

    std::unique_ptr<BVSControlField> makeField (const SkinManager* skin, const juce::XmlElement& widget)
    {
        FieldProperties properties;
        readFieldProperties (skin, &widget, properties);
        auto field = createControlField (properties);
        // Fields take keyboard focus, so key presses such as Escape can reach the panel through
        // them.
        field->setWantsKeyboardFocus (true);
        return field;
    }

    /** Graph part bytes as 128 little-endian floats. */
    void graphPoints (const std::array<juce::uint8, IrCaptureThread::graphBytes>& bytes, float* points)
    {
        // Each group of 4 bytes is read little-endian and reinterpreted as float bits; for
        // example, bytes 00 00 80 3F give 1.0f.
        for (int i = 0; i < IrCaptureThread::graphBytes / 4; ++i)
            points[i] = std::bit_cast<float> ((juce::uint32) readLittleEndian32 (bytes.data() + 4 * i));
    }
} // namespace

//==============================================================================
IrCaptureDialog::IrCaptureDialog (AppContext& contextToUse)
    : SessonControlHandler (&contextToUse), context (contextToUse), transport (contextToUse.midiProcessing)
{
    // The panel is built hidden; showPanel makes it visible.
    setName ("IrCaptureDialog");
    setSize (1536, 923);
    buildFromSkin();
    setVisible (false);
}

IrCaptureDialog::~IrCaptureDialog()
{
    if (picker != nullptr)
        picker->removeChangeListener (this); // an answer in flight must not reach a deleted panel
    // Signalling first lets the job wind down while the rest is torn down; the reset below then
    // waits for it.
    if (worker != nullptr)
        worker->signalThreadShouldExit();
    // paramControls only holds raw pointers to controls that other members own.
    paramControls.clear();
    messageLayer.reset();
    worker.reset(); // waits for the job to end
}

//==============================================================================
void IrCaptureDialog::buildFromSkin()
{
    const auto* skin = context.skinManager.get();
    auto* section = findSkinSection (skin, "IrCaptureDialog");
    if (section == nullptr)
        return;

    // Where a control goes: its group field, or the background field.
    const auto parentFor = [this] (const juce::String& name) -> juce::Component* {
        if (name.endsWith ("-field")) return fieldBackground.get();
        if (name.startsWith ("config-") && configField != nullptr) return configField.get();
        if ((name.startsWith ("capture-") || name == "labelName" || name == "editName" || name == "btnTest"
             || name == "btnCapture") && captureField != nullptr)
            return captureField.get();
        if ((name.startsWith ("save-") || name == "btnSave" || name == "btnExport") && saveField != nullptr)
            return saveField.get();
        if (name == "knobDelay" && configField != nullptr) return configField.get();
        return fieldBackground.get();
    };

    forEachWidget (section, [&] (const juce::String& name, const juce::XmlElement& w) {
        juce::Component* control = nullptr;
        bool hidden = false;

        if (name == "fieldBackground")
        {
            fieldBackground = makeField (skin, w);
            fieldBackground->setComponentID (name);
            addAndMakeVisible (*fieldBackground);
            return;
        }
        // Only widgets after fieldBackground in the skin section are built; any that come earlier
        // are skipped.
        if (fieldBackground == nullptr)
            return; // everything else lives on the background field

        if (name == "config-field" || name == "capture-field" || name == "save-field")
        {
            auto& field = name == "config-field" ? configField : name == "capture-field" ? captureField : saveField;
            control = (field = makeField (skin, w)).get();
        }
        else if (name.endsWith ("-circle"))
        {
            // Index 0 is config, 1 is capture, and any other prefix is 2, used for the save group.
            const int i = name.startsWith ("config") ? 0 : name.startsWith ("capture") ? 1 : 2;
            CircleProperties properties;
            readCircleProperties (&w, properties);
            circles[(size_t) i] = std::make_unique<BVSCircle>();
            applyCircleProperties (*circles[(size_t) i], properties);
            control = circles[(size_t) i].get();
        }
        else if (name.endsWith ("-labelCircle"))
        {
            const int i = name.startsWith ("config") ? 0 : name.startsWith ("capture") ? 1 : 2;
            control = (circleLabels[(size_t) i] = tooldlg::makeLabel (skin, w)).get();
        }
        else if (name == "labelHelp") control = (labelHelp = tooldlg::makeLabel (skin, w)).get();
        else if (name == "labelName") control = (labelName = tooldlg::makeLabel (skin, w)).get();
        else if (name == "imageMethod0" || name == "imageMethod1")
        {
            control = ((name == "imageMethod0" ? imageMethod0 : imageMethod1) = tooldlg::makeLabel (skin, w)).get();
            // Both method images start hidden; paramReplyReceived shows the one that matches the
            // current method.
            hidden = true;
        }
        else if (name == "urlHelp")
        {
            LabelProperties p;
            readLabelProperties (skin, &w, p);
            urlHelp = std::make_unique<OpenerLinkButton> (p.text, juce::URL (web::ownersManualUrl));
            urlHelp->setBounds (p.x, p.y, p.width, p.height);
            // A zero font size or justification in the skin falls back to 13 and to centred-left.
            urlHelp->setFont (p.font.withHeight (p.fontSize > 0.0f ? p.fontSize : 13.0f), false,
                              juce::Justification (p.justification != 0 ? p.justification : juce::Justification::centredLeft));
            urlHelp->setColour (juce::HyperlinkButton::textColourId, juce::Colour (p.fontColour));
            // urlHelp is left out of the button listener below, so a click only opens its link.
            urlHelp->setAlwaysOnTop (true);
            control = urlHelp.get();
        }
        else if (name == "btnClose")
        {
            btnClose.reset (createDrawableButtonFromSkin (skin, &w, name));
            control = btnClose.get();
        }
        else if (name == "editName")
        {
            TextEditorProperties p;
            readTextEditorProperties (skin, &w, p);
            editName = createTextEditorEx (p);
            juce::String printable;
            // Builds the printable ASCII characters 32 to 126; a name is limited to 31 of them.
            for (juce::juce_wchar c = 32; c < 127; ++c)
                printable += juce::String::charToString (c);
            editName->setInputRestrictions (31, printable);
            editName->addListener (this);
            control = editName.get();
        }
        else if (name == "btnTest" || name == "btnCapture" || name == "btnSave" || name == "btnExport")
        {
            auto& button = name == "btnTest" ? btnTest : name == "btnCapture" ? btnCapture : name == "btnSave" ? btnSave : btnExport;
            button = createButtonFromSkin (skin, &w, 6.0f, 3.0f, 0.0f);
            button->setWantsKeyboardFocus (true);
            control = button.get();
        }
        else if (name == "graphFreq" || name == "graphTime" || name == "graphTimeWidegrain")
        {
            auto& graph = name == "graphFreq" ? graphFreq : name == "graphTime" ? graphTime : graphTimeWidegrain;
            GraphProperties p;
            readGraphProperties (skin, &w, p);
            graph = buildGraphCtrl (p);
            control = graph.get();
        }
        else if (name.startsWith ("btnHelp"))
        {
            // Only names listed in helpTexts make a button. If a button cannot be created, the
            // rest of this widget is skipped.
            for (const auto& help : helpTexts)
                if (name == help[0])
                {
                    std::unique_ptr<BVSDrawableButton> button (createDrawableButtonFromSkin (skin, &w, name));
                    if (button == nullptr)
                        return;
                    if (name == "btnHelpName") btnHelpName = button.get();
                    if (name == "btnHelpDiagram") btnHelpDiagram = button.get();
                    if (name == "btnHelpDiagram" || name == "btnHelpPlotFreq" || name == "btnHelpPlotTime")
                        button->setAlwaysOnTop (true);
                    control = button.get();
                    // helpButtons owns the button from here, and control keeps the raw pointer,
                    // which stays valid after the move.
                    helpButtons.emplace_back (std::move (button), juce::String::fromUTF8 (help[1]));
                }
        }
        else if (name == "knobDelay")
        {
            knobDelay = createKnobFromSkin (skin, &w);
            if (knobDelay == nullptr)
                return;
            bindParameter (*knobDelay, w);
            knobDelay->addChangeListener (this);
            // The knob is entered in paramControls as a knob-kind control with no drop-down and a
            // display scale of 1.
            paramControls.push_back ({ knobDelay.get(), knobDelay.get(), knobDelay.get(), nullptr, {}, 1.0f });
            control = knobDelay.get();
        }

        if (control == nullptr)
            return;
        // Every built button except urlHelp reports its clicks to buttonClicked.
        if (auto* button = dynamic_cast<juce::Button*> (control); button != nullptr && button != urlHelp.get())
            button->addListener (this);
        control->setComponentID (name);
        auto* parent = parentFor (name);
        // Hidden controls become children of their parent but stay invisible until shown.
        if (hidden)
            parent->addChildComponent (*control);
        else
            parent->addAndMakeVisible (*control);
    });

    // The offset carries over: a ParamCtrl-DD element without a position reuses the previous one,
    // so after "10,20" the next element is also shifted by (10,20).
    juce::Point<int> offset;
    for (auto* element : section->getChildWithTagNameIterator ("ParamCtrl-DD"))
    {
        if (element->hasAttribute ("position"))
        {
            const auto xy = juce::StringArray::fromTokens (element->getStringAttribute ("position"), ",", "");
            // A missing coordinate token reads as 0.
            offset = { xy[0].getIntValue(), xy[1].getIntValue() };
        }
        buildParamDropDown (*element, offset);
    }
}

void IrCaptureDialog::buildParamDropDown (const juce::XmlElement& element, juce::Point<int> offset)
{
    // Drop-downs go on the config field, or else on the background field; with neither, the
    // element is skipped.
    auto* parent = configField != nullptr ? configField.get() : fieldBackground.get();
    if (parent == nullptr)
        return;
    const auto* skin = context.skinManager.get();

    if (const auto* labelWidget = findWidget (&element, "label"))
    {
        auto label = tooldlg::makeLabel (skin, *labelWidget);
        // The skin gives positions within the element group, and the group offset moves them.
        label->setBounds (label->getBounds() + offset);
        label->setText (element.getStringAttribute ("text"), juce::dontSendNotification);
        parent->addAndMakeVisible (*label);
        dropDownLabels.push_back (std::move (label));
    }
    if (const auto* faceWidget = findWidget (&element, "ddRect"))
    {
        auto face = createDropDownFromSkin (skin, faceWidget);
        face->setBounds (face->getBounds() + offset);
        // The block and parameter names are read from the ParamCtrl-DD element itself, not from
        // its ddRect child.
        bindParameter (*face, element);
        face->setComponentID (element.getStringAttribute ("parameterName"));
        face->addListener (this); // a click opens the value menu; the face posts nothing else
        parent->addAndMakeVisible (*face);
        // The face is both the parameter and the drop-down of this entry, and it has no knob.
        paramControls.push_back ({ face.get(), face.get(), nullptr, face.get(), {}, 1.0f });
        paramDropDowns.push_back (std::move (face));
    }
}

//==============================================================================
void IrCaptureDialog::showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo&, PickerWindowV2* pickerToUse)
{
    // Each show with this model builds a new message layer. Other models keep whatever layer
    // exists, and the disconnected model drops it.
    if (version.model == flagshipModel)
    {
        // Every show with the device starts a new parameter conversation.
        messageLayer = std::make_unique<Gen3DeviceComm> (transport, flagshipModel);
        messageLayer->addListener (this);
    }
    else if (version.model == disconnectedModel)
    {
        messageLayer.reset();
    }

    // Resets the poll clock, so the poll period is measured from zero again.
    lastParameterPoll = 0;
    showWithFocus (version, pickerToUse);
    // The names are read only once. If a worker is busy, they are asked again at the next show
    // while stringTableLoaded stays false.
    if (! stringTableLoaded)
        readDeviceStrings();
}

void IrCaptureDialog::hidePanel (bool returnToMainView)
{
    if (! isVisible())
        return;
    // The picker answers its listener only while it is lent to a shown panel.
    if (picker != nullptr && pickerWanted)
        picker->close();
    pickerWanted = false;
    // Only a panel that closes itself sends the editor back to its main view: when the editor
    // switches to another panel, that message would arrive late and hide the new one.
    hideAndReleaseFocus (returnToMainView); // a running worker goes on
}

void IrCaptureDialog::setBackgroundImage (const juce::Image& image)
{
    // The image is clipped to the panel's bounds, and an invalid image is passed on as it is.
    showBackgroundImage (image.isValid() ? image.getClippedImage (getLocalBounds()) : image);
}

void IrCaptureDialog::readDeviceStrings()
{
    if (worker != nullptr)
        return;
    StringTable table;
    // The table asks for the five global capture parameters.
    for (int parameter : { methodParameter, typeParameter, processingParameter, deconvolutionParameter, delayParameter })
        table.emplace_back (parameter);
    worker = std::make_unique<IrCaptureThread> (transport, deviceVersion);
    workerJob = IrCaptureThread::stringTableJob;
    worker->startReadStringTable (table);
}

//==============================================================================
bool IrCaptureDialog::reportWorkerStatus (bool running)
{
    // Returns false when a listener deleted this panel during the call, so callers must return
    // without touching members.
    worker->getStatus (status);
    // A stopped worker sends empty text, which clears the listeners' status line.
    const auto message = running ? status.text : juce::String();
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&message] (Listener& l) { l.captureStatusChanged (message); });
    return ! checker.shouldBailOut();
}

void IrCaptureDialog::refresh()
{
    if (isVisible())
    {
        const auto now = MillisecondClock::now();
        bool running = false;
        if (worker != nullptr)
        {
            running = worker->isThreadRunning();
            if (! reportWorkerStatus (running))
                return;

            if (workerJob == IrCaptureThread::captureJob || workerJob == IrCaptureThread::testJob)
            {
                // Capture data is copied out once the job has stopped, before the worker is
                // released below.
                if (! running)
                    worker->getCaptureData (irData, cabData);
                updateGraphs (now);
            }
            else if (workerJob == IrCaptureThread::stringTableJob && ! running)
            {
                applyStringTable();
            }
            // A finished worker is released once its results are taken, which frees the slot for
            // the next job.
            if (! running)
                worker.reset();
        }
        else
        {
            // Parameters are polled only while no job runs.
            pollParameters (now);
        }
        updateEnables (running);
    }
    else if (worker != nullptr)
    {
        // A worker goes on while the panel is hidden and is collected at the next show; the
        // status line meanwhile follows it, so it does not keep a finished capture's text.
        if (! reportWorkerStatus (worker->isThreadRunning()))
            return;
    }

    // Pending device replies are processed on every refresh, whether the panel is shown or hidden.
    if (messageLayer != nullptr)
        messageLayer->processReplies();
}

void IrCaptureDialog::updateGraphs (juce::uint32 now)
{
    if (MillisecondClock::elapsed (lastGraphUpdate, now) < graphPeriodMs)
        return;
    // The clock moves even when no graph is ready, so an early tick still waits a full period.
    lastGraphUpdate = now;
    if (! status.graphReady)
        return;

    float points[IrCaptureThread::graphBytes / 4];
    if (graphFreq != nullptr && worker->getGraphData (0, graphBuffer.data()))
    {
        graphPoints (graphBuffer, points);
        graphFreq->setLineData (0, points, (int) std::size (points));
    }
    // Both time graphs get the same data; applyIrType shows only one of them.
    if (worker->getGraphData (1, graphBuffer.data()))
    {
        graphPoints (graphBuffer, points);
        for (auto* graph : { graphTime.get(), graphTimeWidegrain.get() })
            if (graph != nullptr)
                graph->setLineData (0, points, (int) std::size (points));
    }
}

void IrCaptureDialog::pollParameters (juce::uint32 now)
{
    if (! stringTableLoaded || messageLayer == nullptr)
        return;
    // Strictly more than 100 ms must pass between polls.
    if (MillisecondClock::elapsed (lastParameterPoll, now) <= pollPeriodMs)
        return;
    lastParameterPoll = now;

    for (auto& control : paramControls)
    {
        auto& param = *control.param;
        // Unbound controls are skipped, and so are controls whose hold timer still runs; a reply
        // clears its active flag.
        if (param.getParameterId() == noParameter || param.holdTimers[0].isHolding())
            continue;
        // Drop-downs ask for their value; the knob asks for its label, whose reply carries both
        // value and text.
        if (control.dropDown != nullptr)
            messageLayer->requestParamValue (param.getEffectId(), param.getParameterId());
        else
            messageLayer->requestParamLabel (param.getEffectId(), param.getParameterId());
        param.holdTimers[0].start();
    }
}

void IrCaptureDialog::updateEnables (bool running)
{
    for (auto* button : { btnTest.get(), btnCapture.get() })
        if (button != nullptr)
            button->setEnabled (! running);
    for (auto& control : paramControls)
        control.component->setEnabled (! running);
    // Save needs IR data, and export also needs cab data; both stay off during a job.
    if (btnSave != nullptr)
        btnSave->setEnabled (! running && irData.getSize() > 0);
    if (btnExport != nullptr)
        btnExport->setEnabled (! running && irData.getSize() > 0 && cabData.getSize() > 0);
}

//==============================================================================
void IrCaptureDialog::startSweep (bool capture)
{
    if (worker != nullptr)
        return;

    // The previous results are cleared, so save and export stay disabled until this job delivers
    // new data.
    irData.reset();
    cabData.reset();
    const auto name = editName != nullptr ? editName->getText().trim() : juce::String();
    if (name.isEmpty())
    {
        // An empty name starts nothing and opens the name's help text instead.
        if (btnHelpName != nullptr)
            btnHelpName->triggerClick();
        return;
    }

    worker = std::make_unique<IrCaptureThread> (transport, deviceVersion);
    workerJob = capture ? IrCaptureThread::captureJob : IrCaptureThread::testJob;
    // longIr comes from the last IR type reply.
    worker->startSweep (capture, longIr, name);
    for (auto* graph : { graphFreq.get(), graphTime.get(), graphTimeWidegrain.get() })
        if (graph != nullptr && graph->getDisplay() != nullptr)
            graph->getDisplay()->clearTraces();
}

void IrCaptureDialog::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == btnClose.get())
    {
        // Close is ignored while any control is edited in place.
        if (! anyControlBeingEdited())
            hidePanel (true);
    }
    else if (button == btnTest.get()) startSweep (false);
    else if (button == btnCapture.get()) startSweep (true);
    else if (button == btnSave.get()) chooseUserCabSlot();
    else if (button == btnExport.get()) saveToFiles();
    else if (auto* control = findControl (button))
    {
        focusControl (*control);
        sendControlValue (*control);
    }
    else
        showHelp (button);
}

void IrCaptureDialog::showHelp (juce::Button* button)
{
    for (const auto& [help, text] : helpButtons)
    {
        if (help.get() != button)
            continue;
        auto message = text;
        if (button == btnHelpDiagram)
        {
            // Method 0, or no method control, gives the mic-only text; any other value gives the
            // mic-and-DI text.
            const auto* method = findControl (1, methodParameter);
            message = method != nullptr && method->param->getValue16() != 0 ? micAndDiHelp : micOnlyHelp;
        }
        PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4", message);
        return;
    }
}

bool IrCaptureDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    // Escape is always consumed, even when an edit blocks the close.
    if (! anyControlBeingEdited())
        hidePanel (true);
    return true;
}

void IrCaptureDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x7F000000));
}

// Return or Escape only leaves the name editor; the text is kept.
void IrCaptureDialog::textEditorReturnKeyPressed (juce::TextEditor& editor) { editor.giveAwayKeyboardFocus(); }
void IrCaptureDialog::textEditorEscapeKeyPressed (juce::TextEditor& editor) { editor.giveAwayKeyboardFocus(); }

void IrCaptureDialog::collectControls (juce::Array<BVSRotaryKnob*>& controls)
{
    // The delay knob is the only knob this panel reports.
    if (knobDelay != nullptr)
        controls.add (knobDelay.get());
}

bool IrCaptureDialog::anyControlBeingEdited()
{
    for (auto& control : paramControls)
        if (control.param->isBeingEdited())
            return true;
    return false;
}

IrCaptureDialog::ParamControl* IrCaptureDialog::findControl (int block, int parameter)
{
    for (auto& control : paramControls)
        if (control.param->getEffectId() == block && control.param->getParameterId() == parameter)
            return &control;
    return nullptr;
}

IrCaptureDialog::ParamControl* IrCaptureDialog::findControl (const juce::Button* button)
{
    for (auto& control : paramControls)
        if (control.dropDown != nullptr && button == control.dropDown)
            return &control;
    return nullptr;
}

IrCaptureDialog::ParamControl* IrCaptureDialog::findControl (const juce::ChangeBroadcaster* source)
{
    for (auto& control : paramControls)
        if (source == static_cast<const juce::ChangeBroadcaster*> (control.param))
            return &control;
    return nullptr;
}

//==============================================================================
void IrCaptureDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The picker's answer is handled before any control lookup.
    if (source != nullptr && picker != nullptr && source == static_cast<juce::ChangeBroadcaster*> (picker))
    {
        handlePickerResult();
        return;
    }

    auto* control = findControl (source);
    if (control == nullptr)
        return;
    focusControl (*control);
    // An unbound control still takes focus, but nothing is sent for it.
    if (control->param->getParameterId() == noParameter)
        return;

    switch (control->param->getLastEventCode())
    {
        // Event codes map to device commands. Reset and typed values go out at once; steps and
        // plain changes go through the request queue.
        case ControlEvent::buttonPressed:
        case ControlEvent::valueChanged: sendControlValue (*control); break;
        case ControlEvent::stepUpCoarse: sendParamRequest (*control, 10, 0.0f, false); break;
        case ControlEvent::stepUpFine: sendParamRequest (*control, 12, 0.0f, false); break;
        case ControlEvent::stepDownCoarse: sendParamRequest (*control, 11, 0.0f, false); break;
        case ControlEvent::stepDownFine: sendParamRequest (*control, 13, 0.0f, false); break;
        case ControlEvent::resetToDefault: sendParamRequest (*control, 15, 0.0f, true); break;
        case ControlEvent::valueTyped:
        {
            const auto typed = control->param->getFloatValue();
            // A typed value is divided back by the display scale; for example, scale 1000 with 20
            // typed sends 0.02. A scale of 0 sends the value as typed.
            sendParamRequest (*control, 9, control->displayScale != 0.0f ? typed / control->displayScale : typed, true);
            break;
        }
        default: break;
    }
}

void IrCaptureDialog::focusControl (ParamControl& control)
{
    if (control.component == focusedControl.getComponent())
        return;

    // While a control is edited in place, the focus stays with the one being edited.
    auto* candidate = control.component;
    bool editing = false;
    // While any control is edited in place, focus goes to that one rather than to the clicked one.
    for (auto& other : paramControls)
        if (other.param->isBeingEdited())
        {
            candidate = other.component;
            editing = true;
            break;
        }
    if (candidate == focusedControl.getComponent())
        return;

    focusedControl = candidate;
    const bool pickerHasFocus = picker != nullptr && picker->isVisible() && picker->hasKeyboardFocus (true);
    // Keyboard focus is not taken during an edit, or from a picker that holds focus; the repaint
    // still shows the new focused control.
    if (! editing && ! pickerHasFocus && candidate->isShowing())
        candidate->grabKeyboardFocus();
    repaint();
}

void IrCaptureDialog::sendControlValue (ParamControl& control)
{
    if (control.param->getParameterId() == noParameter)
        return;
    if (control.knob != nullptr)
    {
        // A knob sends its normalised value.
        sendParamRequest (control, gen3::paramText82, control.knob->getNormalisedValue(), false);
        return;
    }
    if (control.dropDown != nullptr)
    {
        juce::PopupMenu menu;
        const int current = control.param->getValue16();
        // Menu ids start at 1, because 0 means dismissed; choosing id 3 sends value 2. The current
        // value is ticked.
        for (int i = 0; i < control.valueNames.size(); ++i)
            menu.addItem (i + 1, control.valueNames[i], true, i == current);
        const int chosen = PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (control.dropDown));
        if (chosen > 0)
            sendParamRequest (control, gen3::setParameter, (float) (chosen - 1), false);
        return;
    }
    // Other controls send their raw 16-bit value.
    sendParamRequest (control, gen3::setParameter, (float) control.param->getValue16(), false);
}

void IrCaptureDialog::sendParamRequest (const ParamControl& control, int command, float value, bool atOnce)
{
    if (messageLayer == nullptr)
        return;
    const int block = control.param->getEffectId(), parameter = control.param->getParameterId();
    // An at-once request is built and sent directly; anything else goes through requestParam.
    if (atOnce)
    {
        juce::MidiMessage message;
        messageLayer->buildRequest (message, block, parameter, command, value);
        messageLayer->sendMessage (message);
        return;
    }
    messageLayer->requestParam (DeviceParamValue::request (block, parameter, command, value), true);
}

//==============================================================================
void IrCaptureDialog::applyStringTable()
{
    StringTable table;
    worker->getStringTable (table);
    for (const auto& entry : table)
        if (auto* control = findControl (entry.effectId, entry.parameterId))
        {
            control->param->setValueKind (entry.valueType());
            control->displayScale = entry.displayScale();
            control->valueNames = entry.valueNames;
        }
    // Also when nothing could be read: the names are asked once. A read stopped half-way (the
    // device went away) is asked again at the next show, or its drop-downs would stay empty.
    stringTableLoaded = ! worker->threadShouldExit();
}

int IrCaptureDialog::unitIdOfLabel (const juce::String& label)
{
    // In the unit table's order, so "msec" finds "sec" before "ms".
    for (auto* unit : { "dB", "Hz", "sec", "ms", "%", "deg", "ct", "pF", "cm", "SAMPLES" })
        if (label.contains (unit))
            return BVSEffectParam::findUnitIdByName (unit);
    return 0;
}

void IrCaptureDialog::paramReplyReceived (const DeviceParamValue& reply, bool valueReply)
{
    auto* control = findControl (reply.blockId, reply.paramId);
    if (control == nullptr)
        return;

    auto& param = *control->param;
    // The reply ends the hold, so the next poll may ask for this control again.
    param.holdTimers[0].active = false;
    param.setUnitsById (unitIdOfLabel (reply.label));

    // Every reply carries the value as a float: a value reply in its raw word.
    const float floatValue = valueReply ? std::bit_cast<float> (reply.replyValue) : reply.requestValue;
    // Non-finite values become 0; others are clamped to ±65536 and truncated, so 2.7 gives 2.
    const int intValue = std::isfinite (floatValue) ? (int) juce::jlimit (-65536.0f, 65536.0f, floatValue) : 0;

    if (control->knob != nullptr)
        control->knob->setNormalisedValueAndText (floatValue, reply.label);
    if (control->dropDown != nullptr)
    {
        // An index outside the names leaves the face blank, but the raw value is still stored.
        control->dropDown->setText (juce::isPositiveAndBelow (intValue, control->valueNames.size()) ? control->valueNames[intValue]
                                                                                                : juce::String());
        param.setRawValue ((juce::uint16) intValue);
    }

    if (reply.blockId == 1 && reply.paramId == typeParameter)
        applyIrType (intValue == 2);
    if (reply.blockId == 1 && reply.paramId == methodParameter)
    {
        // Method 0 shows the first image; any other method shows the second.
        if (imageMethod0 != nullptr)
            imageMethod0->setVisible (intValue == 0);
        if (imageMethod1 != nullptr)
            imageMethod1->setVisible (intValue != 0);
    }
}

void IrCaptureDialog::applyIrType (bool longIrNow)
{
    longIr = longIrNow;
    // Bit 0x40 is ignored in the major version: 0x51 (81) becomes 0x11 (17) and qualifies, while
    // 16 does not.
    if ((deviceVersion.major & ~0x40) >= 17)
        if (auto* processing = findControl (1, processingParameter); processing != nullptr && processing->dropDown != nullptr)
        {
            // A long IR cannot be made minimum-phase on the device; a face already showing it keeps it.
            processing->valueNames = { "None", "Auto-Trim" };
            // A long IR offers two processing names and a short IR offers three.
            if (! longIr)
                processing->valueNames.add ("Minimum-Phase");
            const int current = processing->param->getValue16();
            if (current < processing->valueNames.size())
            {
                processing->dropDown->setText (processing->valueNames[current]);
                processing->param->setRawValue ((juce::uint16) current);
            }
        }
    // Only one time graph is visible at a time, chosen by the IR length.
    if (graphTime != nullptr)
        graphTime->setVisible (! longIr);
    if (graphTimeWidegrain != nullptr)
        graphTimeWidegrain->setVisible (longIr);
}
} // namespace kx
