// Every drop-down, readout and value label that the built-in skin builds, showing each text it
// can show (for names, a long one at their length limit), painted through a renderer
// that notes where its ink lands. Each text must be drawn whole (no ellipsis, no lost or
// squeezed letters), inside the box it sits in and a few pixels clear of that box's sides and of
// any mark beside it, such as the drop-down's arrow.
#include "editor/controls/SessonControlHandler.h"
#include "editor/dialog/KestrixDialog.h"
#include "editor/panels/PanelAudition.h"
#include "editor/panels/PanelDeviceEditor.h"
#include "editor/panels/PanelFreqGraph.h"
#include "editor/panels/PanelTimeGraph.h"
#include "editor/slots/IRSlotComponent.h"
#include "editor/windows/PickerWindowV2.h"
#include "editor/windows/PreferencesContent.h"
#include "dynamic_cabinets/FluxaCaptureCtrl.h"
#include "engine/context/AppContext.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinManager.h"
#include "skin/lists/DropDownCtrl.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/overlays/ParamValueBubble.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/CabNumReadout.h"
#include "skin/values/LevelSlider.h"
#include "skin/values/SessionControlMappings.h"
#include "skin/values/Z3RotaryKnob.h"
#include "skin/values/ZentorReadout.h"
#include "tests/editor/PanelTestSupport.h"
#include "tests/skin/support/InkRecorder.h"
#include "tools/ConversionToolDlg.h"
#include "tools/CopyFileNameToIRDlg.h"
#include "tools/IrCaptureDialog.h"
#include "tools/ToolDialogParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace kx::test
{
namespace
{
/** Pixels a text keeps from the sides of its box and from any other mark on its line. */
constexpr float minimumGap = 3.0f;

/** An IR name as long as an IR record holds (31 characters), and a long preset name. */
const juce::String longestIrName = "Greenback 4x12 SM57 Cap Edge 2B";
const juce::String longestPresetName = "Plexi Lead + Delay (Stereo Wide)";

/** A control showing a value, and the text it says it shows. */
struct Shown
{
    juce::Component* control = nullptr;
    juce::String text;
};

struct ValueCase
{
    juce::String where;
    std::function<Shown (const juce::String&)> show;
    juce::StringArray values;
};

/** The glyphs the typeface draws for the text: blanks draw nothing and are left out. */
std::vector<int> inkedGlyphs (juce::Typeface& typeface, const juce::String& text)
{
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (text, numbers, offsets);
    std::vector<int> inked;
    auto character = text.getCharPointer();
    for (int i = 0; i < numbers.size() && ! character.isEmpty(); ++i)
        if (! juce::CharacterFunctions::isWhitespace (character.getAndAdvance()))
            inked.push_back (numbers[i]);
    return inked;
}

/** Where the text's glyphs are drawn one after another in one typeface, complete and in
    order; the glyph count when they are not. */
size_t findRun (const std::vector<InkRecorder::Glyph>& glyphs, const juce::String& text)
{
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const auto expected = inkedGlyphs (*glyphs[i].typeface, text);
        bool same = ! expected.empty() && i + expected.size() <= glyphs.size();
        for (size_t k = 0; k < expected.size() && same; ++k)
            same = glyphs[i + k].typeface == glyphs[i].typeface && glyphs[i + k].number == expected[k];
        if (same)
            return i;
    }
    return glyphs.size();
}

juce::String describeArea (juce::Rectangle<float> r)
{
    return "(" + juce::String (r.getX(), 1) + ".." + juce::String (r.getRight(), 1) + ", " + juce::String (r.getY(), 1)
           + ".." + juce::String (r.getBottom(), 1) + ")";
}

/** What is wrong with how the control draws the text; empty when it is drawn whole and clear. */
juce::String checkDrawnWhole (juce::Component& control, const juce::String& text)
{
    if (text.trim().isEmpty())
        return "shows no text";

    juce::Image image (juce::Image::ARGB, juce::jmax (1, control.getWidth()), juce::jmax (1, control.getHeight()), true);
    InkRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        control.paintEntireComponent (g, false);
    }
    const auto& glyphs = recorder.glyphs;

    const auto first = findRun (glyphs, text);
    if (first == glyphs.size())
        return "is not drawn whole (" + juce::String ((int) glyphs.size()) + " glyphs drawn)";
    const auto end = first + inkedGlyphs (*glyphs[first].typeface, text).size();

    juce::Rectangle<float> ink = glyphs[first].ink;
    for (size_t k = first; k < end; ++k)
    {
        const auto& glyph = glyphs[k];
        if (glyph.horizontalScale < 0.99f)
            return "is squeezed to " + juce::String (juce::roundToInt (glyph.horizontalScale * 100.0f)) + " %";
        if (! glyph.clip.toFloat().contains (glyph.ink))
            return "is cut at the edge of " + describeArea (glyph.clip.toFloat());
        ink = ink.getUnion (glyph.ink);
    }

    // The box the text sits in is the smallest fill around it; a text drawn on no fill of its
    // own needs only to stay inside the control.
    std::optional<juce::Rectangle<float>> fillAround;
    const auto size = [] (juce::Rectangle<float> r) { return r.getWidth() * r.getHeight(); };
    for (const auto& fill : recorder.fills)
        if (fill.contains (ink) && (! fillAround || size (fill) < size (*fillAround)))
            fillAround = fill;
    const auto box = fillAround.value_or (control.getLocalBounds().toFloat());
    const auto sideGap = fillAround ? minimumGap : 0.0f;
    if (! box.contains (ink) || ink.getX() - box.getX() < sideGap || box.getRight() - ink.getRight() < sideGap)
        return "ink " + describeArea (ink) + " is not " + juce::String (sideGap, 0) + " px inside its box " + describeArea (box);

    // Every other mark on the text's line keeps its distance: other glyphs (the arrow glyph)
    // and fills that do not hold the text (the arrow shape, a frame's side).
    const auto tooClose = [&] (juce::Rectangle<float> mark) {
        const bool sameLine = mark.getY() < ink.getBottom() && ink.getY() < mark.getBottom();
        return sameLine && juce::jmax (mark.getX() - ink.getRight(), ink.getX() - mark.getRight()) < minimumGap;
    };
    for (size_t k = 0; k < glyphs.size(); ++k)
        if ((k < first || k >= end) && tooClose (glyphs[k].ink))
            return "ink " + describeArea (ink) + " is within " + juce::String (minimumGap, 0) + " px of a glyph at "
                   + describeArea (glyphs[k].ink);
    for (const auto& fill : recorder.fills)
        if (! fill.contains (ink) && tooClose (fill))
            return "ink " + describeArea (ink) + " is within " + juce::String (minimumGap, 0) + " px of a mark at "
                   + describeArea (fill);
    return {};
}

//==============================================================================
Shown onFace (RectTextButton* face, const juce::String& text)
{
    if (face == nullptr)
        return {};
    face->setText (text);
    return { face, face->getMasterLabel().text };
}

Shown onReadout (ZentorReadout* readout, const juce::String& text)
{
    if (readout == nullptr)
        return {};
    readout->setValueText (text);
    return { readout, readout->getText() };
}

/** The knob shows the text in its readout as the panels make it show a value. */
Shown onKnob (BVSRotaryKnob* knob, const juce::String& text)
{
    if (knob == nullptr)
        return {};
    knob->setNormalisedValueAndText (0.5f, text);
    return { knob->getValueReadout(), knob->getValueReadout() != nullptr ? knob->getValueReadout()->getText() : juce::String() };
}

Shown onLabel (juce::Label* label, const juce::String& text)
{
    if (label == nullptr)
        return {};
    label->setText (text, juce::dontSendNotification);
    return { label, label->getText() };
}

Shown onDropDown (BVSPaintedDropDown* dropDown, const juce::String& text)
{
    if (dropDown == nullptr)
        return {};
    dropDown->updateText (text);
    return { dropDown, dropDown->getValueLabel()->getText() };
}

/** A drop-down with items of its own: the value is the item id. */
Shown onItem (BVSPaintedDropDown* dropDown, const juce::String& id)
{
    if (dropDown == nullptr)
        return {};
    dropDown->setSelectedId (id.getIntValue());
    juce::String text;
    dropDown->getItemText (text);
    return { dropDown, text };
}

/** A length shown in a display unit, the unit word set as the microphone panel sets it. */
Shown onLength (ZentorReadout* readout, const juce::String& text)
{
    if (readout == nullptr)
        return {};
    readout->setUnitsText (text.fromFirstOccurrenceOf (" ", false, false));
    return onReadout (readout, text.upToFirstOccurrenceOf (" ", false, false));
}

Shown onBubble (ParamValueBubble* bubble, const juce::String& text)
{
    if (bubble == nullptr)
        return {};
    bubble->setValueText (text);
    return { bubble, bubble->getValueText() };
}

/** The child of that skin widget name inside the parent, or null. */
template <typename Control = juce::Component>
Control* childWidget (juce::Component* parent, const juce::String& name)
{
    return parent != nullptr ? dynamic_cast<Control*> (parent->findChildWithID (name)) : nullptr;
}

juce::StringArray slopeNames()
{
    juce::StringArray names;
    for (const auto& row : SessonControlHandler::slopeTable)
        names.add (row.name);
    return names;
}

juce::StringArray choiceTexts (PreferencesContent::Setting setting)
{
    juce::StringArray texts;
    for (const auto& choice : PreferencesContent::getChoices (setting))
        texts.add (choice.text);
    return texts;
}

juce::StringArray itemIds (const BVSPaintedDropDown* dropDown)
{
    juce::StringArray ids;
    for (int i = 1; dropDown != nullptr && i <= dropDown->getNumItems(); ++i)
        ids.add (juce::String (i));
    return ids;
}

juce::StringArray knobTexts (const mapping::KnobQuantity& quantity)
{
    return { quantity.text (quantity.minimum), quantity.text (quantity.maximum) };
}

/** The built-in skin as the default look, with the editor (and the panels it makes) and the
    tool windows it opens built from it. */
struct SkinnedWindows : StripFixture
{
    SkinnedWindows()
    {
        context.lookAndFeel->applySkin (context.skinManager.get());
        juce::LookAndFeel::setDefaultLookAndFeel (context.lookAndFeel.get());
        dialog = std::make_unique<KestrixDialog> (context);
        preferences = std::make_unique<PreferencesContent> (context);
        conversion = std::make_unique<ConversionToolDlg> (context);
        copyFileName = std::make_unique<CopyFileNameToIRDlg> (context);
    }

    ~SkinnedWindows()
    {
        copyFileName.reset();
        conversion.reset();
        preferences.reset();
        dialog.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** One of the editor's overlay panels (or the picker). */
    template <typename Panel>
    Panel* panel() const
    {
        return findPanel<Panel> (*dialog);
    }

    bool madeEveryPanel() const
    {
        return panel<PanelFreqGraph>() != nullptr && panel<PanelFreqGraph>()->getMicPanel() != nullptr
               && panel<PanelTimeGraph>() != nullptr && panel<PanelAudition>() != nullptr
               && panel<PanelDeviceEditor>() != nullptr && panel<PickerWindowV2>() != nullptr
               && panel<IrCaptureDialog>() != nullptr;
    }

    std::vector<ValueCase> cases() const;

    std::unique_ptr<KestrixDialog> dialog;
    std::unique_ptr<PreferencesContent> preferences;
    std::unique_ptr<ConversionToolDlg> conversion;
    std::unique_ptr<CopyFileNameToIRDlg> copyFileName;
};

std::vector<ValueCase> SkinnedWindows::cases() const
{
    using namespace mapping;
    std::vector<ValueCase> all;
    const auto add = [&] (const juce::String& where, auto* control, auto show, const juce::StringArray& values) {
        all.push_back ({ where, [control, show] (const juce::String& v) { return show (control, v); }, values });
    };
    const auto level = [&] (const juce::String& where, LevelSlider* slider) {
        add (where, slider != nullptr ? dynamic_cast<ZentorReadout*> (slider->readout.get()) : nullptr, onReadout,
             { levelText (-67.5), levelText (-10.0), levelText (levelTopDb), levelText (levelBottomDb) });
    };
    const juce::StringArray cutOffs { lowCut.text (lowCut.maximum), highCut.text (highCut.maximum) };
    const juce::StringArray bankNames { "<All Banks>", "Factory 1", "User 3 (WG)", "Scratchpad" };
    auto* editor = dialog.get();
    auto& freq = *panel<PanelFreqGraph>();
    auto& time = *panel<PanelTimeGraph>();
    auto& audition = *panel<PanelAudition>();
    auto& device = *panel<PanelDeviceEditor>();
    auto& picker = *panel<PickerWindowV2>();
    // The capture settings sit in the configuration group of the capture panel's background.
    auto* captureSettings = childWidget (childWidget (panel<IrCaptureDialog>(), "fieldBackground"), "config-field");

    // The main editor's left column.
    add ("editor ddLowSlope", childWidget<RectTextButton> (editor, "ddLowSlope"), onFace, slopeNames());
    add ("editor ddHighSlope", childWidget<RectTextButton> (editor, "ddHighSlope"), onFace, slopeNames());
    add ("editor ddProcessMode", childWidget<RectTextButton> (editor, "ddProcessMode"), onFace, { "No Trim", "Auto Trim", "Min Phase" });
    add ("editor ddProcessFormat", childWidget<RectTextButton> (editor, "ddProcessFormat"), onFace,
         { "Standard", juce::String (juce::CharPointer_UTF8 ("Maxgrain\xe2\x84\xa2")) });
    add ("editor ddAudition", childWidget<RectTextButton> (editor, "ddAudition"), onFace, { "Off", "HW Manual", "SW Live Mode" });
    add ("editor knobHPF", childWidget<BVSRotaryKnob> (editor, "knobHPF"), onKnob, cutOffs);
    add ("editor knobLPF", childWidget<BVSRotaryKnob> (editor, "knobLPF"), onKnob, cutOffs);
    add ("editor knobMasterLevel", childWidget<BVSRotaryKnob> (editor, "knobMasterLevel"), onKnob, { "0.0", "10.0" });
    add ("editor ParamValueBubble", childWidget<ParamValueBubble> (editor, "ParamValueBubble"), onBubble, { "20000 Hz", "10.0" });

    // The four slot strips.
    for (int slot = 0; slot < KestrixDialog::numSlotStrips; ++slot)
    {
        const auto& c = editor->getSlotStrip (slot)->getControls();
        const auto where = "strip " + juce::String (slot + 1) + " ";
        add (where + "ddVoxset", c.ddVoxset.get(), onFace, { "None", "Single IR Mode" });
        add (where + "ddLowSlope", c.ddLowSlope.get(), onFace, slopeNames());
        add (where + "ddHighSlope", c.ddHighSlope.get(), onFace, slopeNames());
        add (where + "knobHPF", c.knobHPF.get(), onKnob, cutOffs);
        add (where + "knobLPF", c.knobLPF.get(), onKnob, cutOffs);
        add (where + "knobSmooth", c.knobSmooth.get(), onKnob, knobTexts (dephase));
        level (where + "sliderLevel", c.sliderLevel.get());
    }

    // The frequency panel: one column per slot, and the microphone position.
    for (int slot = 0; slot < PanelFreqGraph::numSlots; ++slot)
    {
        const auto& column = freq.getColumn (slot);
        const auto where = "frequency panel " + juce::String (slot + 1) + " ";
        add (where + "ddLowSlope", column.ddLowSlope.get(), onFace, slopeNames());
        add (where + "ddHighSlope", column.ddHighSlope.get(), onFace, slopeNames());
        add (where + "knobHPF", column.knobHPF.get(), onKnob, cutOffs);
        add (where + "knobLPF", column.knobLPF.get(), onKnob, cutOffs);
        level (where + "sliderLevel", column.sliderLevel.get());
    }
    const auto& mic = freq.getMicPanel()->getChildren();
    add ("frequency panel editAngle", mic.editAngle.get(), onReadout, { "359" });
    for (auto* length : { mic.editPosition.get(), mic.editZ.get() })
        add ("frequency panel editPosition/editZ", length, onLength, { "999.99 mm", "99.99 cm", "39.37 in" });

    // The time-alignment panel.
    add ("time panel ddUnits", time.getUnitsDropDown(), onFace, { "ms", "mm" });
    for (int slot = 0; slot < PanelTimeGraph::numSlots; ++slot)
        add ("time panel knob" + juce::String (slot + 1), time.getKnob (slot), onKnob,
             { delayMs.text (delayMs.minimum), delayMm.text (delayMm.minimum) });

    // The audition set-up's preset and scene names, on both pages.
    for (bool hardware : { false, true })
        for (auto* name : { "label2Preset", "label2Scene" })
            add ("audition " + juce::String (name), dynamic_cast<juce::Label*> (audition.getPageControl (hardware, name)),
                 onLabel, { longestPresetName });

    // The device editor: preset and scene, and a cabinet slot's bank, number and name.
    add ("device editor editPresetNumber", dynamic_cast<ZentorReadout*> (device.getControl ("editPresetNumber")), onReadout, { "1024" });
    add ("device editor editSceneNumber", dynamic_cast<ZentorReadout*> (device.getControl ("editSceneNumber")), onReadout, { "S08" });
    for (auto* name : { "editPresetName", "editSceneName" })
        add ("device editor " + juce::String (name), dynamic_cast<ZentorReadout*> (device.getControl (name)), onReadout,
             { longestPresetName });
    const auto& cabinet = device.getSlot (0, 0);
    add ("device editor dropdownCabBank", cabinet.bank, onDropDown, bankNames);
    add ("device editor readoutCabNumber", cabinet.number != nullptr ? cabinet.number->getReadout() : nullptr, onReadout, { "1024" });
    add ("device editor labelCabName", cabinet.name, onLabel, { longestIrName });

    // The preferences.
    const std::pair<const char*, PreferencesContent::Setting> settings[] = { { "ddKnobControl", PreferencesContent::knobMode },
                                                                             { "ddMouseWheel", PreferencesContent::mouseWheel },
                                                                             { "ddUnits", PreferencesContent::units },
                                                                             { "ddTimeView", PreferencesContent::timeView } };
    for (auto [name, setting] : settings)
        add ("preferences " + juce::String (name), childWidget<RectTextButton> (preferences.get(), name), onFace, choiceTexts (setting));

    // The list picker's bank and jump choices.
    add ("picker ddBank", dynamic_cast<RectTextButton*> (picker.getControl ("ddBank")), onFace, bankNames);
    add ("picker ddJumpTo", dynamic_cast<RectTextButton*> (picker.getControl ("ddJumpTo")), onFace, { "1", "1024" });

    // The IR capture settings, as the devices name their values.
    const std::pair<const char*, juce::StringArray> captureValues[] = {
        { "GLOBAL_IRCAPTURE_METHOD", { "Mic Only", "Mic + Di" } },
        { "GLOBAL_IRCAPTURE_DECONV", { "Conventional", "Reverse Filter" } },
        { "GLOBAL_IRCAPTURE_PROCESS", { "None", "Auto-Trim", "Minimum-Phase" } },
        { "GLOBAL_IRCAPTURE_MODE", { "Standard", "Maxgrain", "Widegrain" } },
    };
    for (const auto& [parameter, values] : captureValues)
        add ("capture " + juce::String (parameter), childWidget<RectTextButton> (captureSettings, parameter), onFace, values);
    add ("capture knobDelay", childWidget<BVSRotaryKnob> (captureSettings, "knobDelay"), onKnob, { "10.0 ms" });

    // The batch conversion's own drop-downs and its mode line.
    for (auto* name : { "ddIRFormat", "ddProcessingMode" })
    {
        auto* dropDown = childWidget<BVSPaintedDropDown> (conversion.get(), name);
        add ("conversion " + juce::String (name), dropDown, onItem, itemIds (dropDown));
    }
    add ("conversion labelMode", conversion.get(), [] (ConversionToolDlg* tool, const juce::String& mode) {
        tool->setMode (mode.getIntValue());
        auto* caption = childWidget<juce::Label> (tool, "labelMode");
        return Shown { caption, caption != nullptr ? caption->getText() : juce::String() };
    }, { "0", "1", "2", "3", "4", "5" });

    // The batch tools' progress line, at the most files a run is likely to meet.
    BatchProgress progress;
    progress.fraction = 0.5;
    progress.done = progress.total = 99999;
    for (juce::Component* tool : { static_cast<juce::Component*> (conversion.get()), static_cast<juce::Component*> (copyFileName.get()) })
        add (tool->getName() + " labelStatus", childWidget<juce::Label> (tool, "labelStatus"), onLabel, { tooldlg::statusText (progress) });
    return all;
}

/** Shows the value of the case whose text is widest. */
void showWidest (const ValueCase& c)
{
    const juce::Font font (15.0f);
    juce::String widest;
    float widestWidth = -1.0f;
    for (const auto& value : c.values)
        if (const auto width = font.getStringWidthFloat (c.show (value).text); width > widestWidth)
        {
            widest = value;
            widestWidth = width;
        }
    c.show (widest);
}

/** Paints the component (shown or not) into an image, the area enlarged by the factor. */
juce::Image picture (juce::Component& component, juce::Rectangle<int> area, int factor = 1)
{
    juce::Image image (juce::Image::RGB, area.getWidth() * factor, area.getHeight() * factor, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                        .scaled ((float) factor));
    component.paintEntireComponent (g, false);
    return image;
}

void saveArtifact (const juce::Image& image, const juce::String& fileName)
{
    const auto file = juce::File (KX_ARTIFACTS_DIR).getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out)) << file.getFullPathName();
}

TEST (BuiltInSkinTextFit, EveryValueIsDrawnWholeAndClearOfItsArrow)
{
    SkinnedWindows windows;
    ASSERT_TRUE (windows.madeEveryPanel());
    for (const auto& c : windows.cases())
    {
        if (c.values.isEmpty())
            ADD_FAILURE() << c.where << ": has no values";
        for (const auto& value : c.values)
        {
            const auto shown = c.show (value);
            if (shown.control == nullptr)
            {
                ADD_FAILURE() << c.where << ": not built";
                break;
            }
            const auto problem = checkDrawnWhole (*shown.control, shown.text);
            EXPECT_TRUE (problem.isEmpty()) << c.where << " \"" << shown.text << "\" " << problem;
        }
    }
}
// Pictures for people to look at, every control showing its widest value: the editor's left
// column (and its filter row enlarged), a slot strip's filters, the frequency and time panels'
// controls, the preferences and the picker's drop-downs.
TEST (BuiltInSkinTextFit, PicturesOfTheWidestValues)
{
    SkinnedWindows windows;
    ASSERT_TRUE (windows.madeEveryPanel());
    for (const auto& c : windows.cases())
        showWidest (c);

    auto& dialog = *windows.dialog;
    saveArtifact (picture (dialog, { 0, 46, 306, 838 }), "skin-fit-left-column.png");
    saveArtifact (picture (dialog, { 0, 366, 306, 112 }, 3), "skin-fit-left-filters-3x.png");
    saveArtifact (picture (dialog, { 309, 46 + 580, 308, 258 }, 2), "skin-fit-strip-filters-2x.png");
    saveArtifact (picture (*windows.panel<PanelFreqGraph>(), { 170, 320, 720, 516 }), "skin-fit-freq-columns.png");
    saveArtifact (picture (*windows.panel<PanelTimeGraph>(), { 40, 596, 700, 180 }), "skin-fit-time-knobs.png");
    // The preferences window shows the editor's background shade behind its controls.
    windows.preferences->setBackgroundImage (dialog.getBackgroundImage());
    saveArtifact (picture (*windows.preferences, windows.preferences->getLocalBounds()), "skin-fit-preferences.png");
    saveArtifact (picture (*windows.panel<PickerWindowV2>(), { 306, 45, 640, 60 }, 2), "skin-fit-picker-2x.png");
    if (auto* cabinet = windows.panel<PanelDeviceEditor>()->getSlot (0, 0).container)
        saveArtifact (picture (*cabinet->getParentComponent(), cabinet->getBounds(), 2), "skin-fit-device-slot-2x.png");
}
} // namespace
} // namespace kx::test
