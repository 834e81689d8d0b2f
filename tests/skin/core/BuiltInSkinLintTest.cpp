// Checks the built-in skin for authoring faults that the readers would silently turn into
// invisible or misplaced controls: the readers never fail, so only this test notices.
#include "KestrixSkinData.h"
#include "editor/dialog/KestrixDialog.h"
#include "skin/core/SkinAttributes.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace kx::test
{
namespace
{
/** Sections the code reads, with the widgets it expects in each. A panel that starts
    reading a section or widget adds it here. */
const std::map<juce::String, juce::StringArray> requiredSections = {
    { "DefaultFont", {} },
    { "PauseCommunicationMode", {} },
    { "TitlebarSkin", { "titleBar", "closeButton", "maximizeButton", "minimizeButton", "netbookButton", "pauseButton",
                       "labelConnectedStatus", "svgConnected" } },
    { "MenuBarSkin", {} },
    { "PopupMenuSkin", {} },
    { "AlertWindowSkin", {} },
    { "TooltipSkin", {} },
    { "ScrollbarSkin", {} },
    { "KestrixDialog", { "imgBackground", "labelLogo", "lineMixerDivider", "lineStatusTop", "lineStatusBtm",
                         "imgSwoosh", "imgSaveBG", "lineSlotL", "lineSlotR", "lineGraph", "lineAuditionL",
                         "lineAuditionR", "lineSaveL", "lineSaveR", "progressBar", "labelSaveExport", "labelIRName",
                         "labelAudition", "labelSave", "labelImgFreq", "labelImgTime", "labelFreqPlot",
                         "labelTimePlot", "labelProcess", "labelAuditionOff", "btnInfoSave", "btnInfoSaveExport",
                         "graphFreq", "graphTime", "ParamValueBubble", "editIRName", "editSessionName",
                         "editSessionNotes", "btnSetup", "btnAuditionSend", "btnAuditionBypass", "btnInputMute",
                         "btnSendFiles", "btnSaveFiles", "btnViewMain", "btnViewZoom", "btnViewAlign",
                         "ddProcessFormat", "ddProcessMode", "ddAudition", "knobMasterLevel", "knobHPF", "knobLPF",
                         "ddLowSlope", "ddHighSlope" } },
    { "BubbleMsgProps", {} },
    { "AboutBox", { "labelLogo", "labelVersion", "labelCopyright", "btnUrl", "btnClose" } },
    { "CabPickerIcons", {} },
    { "IRSlotComponent", { "labelImgTabNumber", "ddVoxset", "labelIR", "editIR", "btnBrowse", "btnRemove",
                           "labelSpeaker", "ddSpeaker", "labelMicrophone", "ddMicrophone", "imageSpeaker",
                           "imageMicrophone", "fluxaMicCtrl", "lineControls", "btnInfoLevel", "sliderLevel",
                           "ddLowSlope", "knobHPF", "ddHighSlope", "knobLPF", "knobSmooth", "btnMute", "btnSolo",
                           "btnPhase", "btnMore" } },
    { "PanelFreqGraph", { "fluxaMicCtrl", "fieldBackground", "labelImgFreq", "graphFreq", "horizontal_spacing", "btnSlot",
                          "btnSolo", "btnMute", "btnPhase", "sliderLevel", "knobHPF", "knobLPF", "ddLowSlope",
                          "ddHighSlope", "lineVertical1", "lineVertical2", "btnInfoLevel", "rectMicCtrl", "labelVoxset",
                          "labelCab", "labelMic", "imageSpeaker", "imageMicrophone" } },
    { "PanelTimeGraph", { "fieldBackground", "colorsStandard", "colorsMonochrome", "graphTime", "graphTimeZoom",
                          "horizontal_spacing", "lineVertical", "btnZoom", "ddUnits", "labelUnits", "labelNote", "knob1",
                          "knob2", "knob3", "knob4", "btnHelp" } },
    { "WelcomeScreen", { "fieldOuter", "fieldInner", "image", "btnClose", "labelLeftSide", "labelGettingStarted",
                         "btnGettingStarted", "labelOk", "btnOk", "checkDontShow" } },
    { "PreferencesGeneral", { "labelFluxaCapture", "btnFluxaCaptureBrowse", "editFluxaCapture", "labelFluxaCaptureNotes",
                              "btnFluxaCaptureRescan", "btnFluxaCaptureShow", "labelVoxsetStats", "labelControls",
                              "labelKnobControl", "ddKnobControl", "labelKnobNotes", "labelMouseWheel", "ddMouseWheel",
                              "labelUnits", "ddUnits", "labelUnitsNotes", "labelTimeView", "ddTimeView",
                              "labelTimeViewNotes", "btnClose" } },
    { "AutoUpdateSkin", { "infoLabel", "infoNotes", "infoOkayButton", "infoCancelButton", "progressDownloadLabel",
                          "progressBar", "progressCancelButton" } },
    { "ConversionToolDlg", { "labelMode", "ddIRFormat", "ddProcessingMode", "labelSource", "btnBrowseSource",
                             "editSource", "labelDestination", "btnBrowseDst", "editDestination", "labelRef",
                             "btnBrowseRef", "editRef", "btnConvert", "labelStatus", "progressBar" } },
    { "CopyFileNameToIRDlg", { "labelMode", "labelSource", "btnBrowseSource", "editSource", "btnConvert",
                               "labelStatus", "progressBar" } },
    { "IrCaptureDialog", { "fieldBackground", "labelHelp", "urlHelp", "btnClose", "imageMethod0", "imageMethod1",
                           "config-field", "capture-field", "save-field", "config-circle", "capture-circle",
                           "save-circle", "config-labelCircle", "capture-labelCircle", "save-labelCircle",
                           "labelName", "editName", "btnTest", "btnCapture", "btnSave", "btnExport", "graphFreq",
                           "graphTime", "graphTimeWidegrain", "btnHelpMethod", "btnHelpType", "btnHelpProcessing",
                           "btnHelpDeconv", "btnHelpDelay", "btnHelpDiagram", "btnHelpPlotFreq", "btnHelpPlotTime",
                           "btnHelpName", "btnHelpTest", "btnHelpCapture", "btnHelpSave", "btnHelpExport",
                           "knobDelay" } },
    { "RenameIRDlg", { "labelSource", "btnBrowseSource", "editSource", "labelDestination", "editDestination",
                       "checkRenameFile", "btnConvert", "bubbleProps" } },
    { "PickerWindow", { "fieldBackground", "btnClose", "fieldList", "ctrlList", "labelBank", "ddBank", "labelJumpTo",
                        "ddJumpTo", "fieldSearch", "editSearch", "btnSearchClear", "btnRefresh", "btnCancel", "btnSave",
                        "labelDescription", "labelNowSavingDescription", "labelNowSavingFile" } },
    { "PanelAudition", { "btnClose", "btnModeHW", "btnModeSW", "MODE_SOFTWARE", "MODE_HW_MANUAL" } },
    { "PanelDeviceEditor", { "fieldBackground", "btnClose", "btnPresetPicker", "btnScenePicker", "fieldPreset", "fieldScene",
                             "btnPresetUp", "btnPresetDown", "btnSceneUp", "btnSceneDown", "editPresetNumber",
                             "editPresetName", "editSceneNumber", "editSceneName", "fieldSave", "slot_controls",
                             "fieldCabinet1", "fieldCabinet2", "fieldBlockIcon", "blockName", "labelChannel",
                             "fieldChannels", "btnBypass" } },
};

/** Sections whose own colour attributes are read as plain hexadecimal, without names. */
const juce::StringArray hexOnlySections = { "PauseCommunicationMode", "BubbleMsgProps", "AboutBox", "TitlebarSkin",
                                            "PopupMenuSkin", "AlertWindowSkin", "TooltipSkin", "ScrollbarSkin" };

/** Colours a section reads even when absent (an absent one is transparent): all must be written. */
const std::map<juce::String, juce::StringArray> everyColourRead = {
    { "PopupMenuSkin", { "menuBackgroundColor", "menuBorderColor", "fontHeaderColor", "fontColor",
                         "itemHighlightedColor", "fontHighlightedColor", "headerTextColour" } },
    { "AlertWindowSkin", { "backgroundColor", "fontColor", "borderColor" } },
    { "TooltipSkin", { "backgroundColor", "outlineColor", "textColor" } },
    { "ScrollbarSkin", { "backgroundColor", "thumbColor", "trackColor" } },
    { "TitlebarSkin", { "gradientTop", "gradientBtm" } },
};

// A non-empty value of any of these attributes must name an archive entry. checkAttributes also
// checks any value ending in a resource suffix, whatever its attribute name.
const juce::StringArray resourceAttributes = { "font", "textFont", "labelFont", "image", "image1", "image2",
                                               "image3", "image4", "backgroundImage", "backgroundSvg",
                                               "knobBase", "knobTop", "background", "fieldFont" };

// Colour words accepted in place of eight hex digits, but only outside hexOnlySections.
const juce::StringArray namedColours = { "bvsYellow", "bvsYellowDim", "bvsYellowPlugin", "bvsUniversalBlue",
                                         "bvsUniversalValue", "bvsAqua", "black", "white" };

// Values accepted for textJustify besides plain digit strings.
const juce::StringArray namedJustifications = {
    "left", "right", "horizontallyCentred", "top", "bottom", "verticallyCentred", "horizontallyJustified",
    "centred", "centredLeft", "centredRight", "centredTop", "centredBottom", "topLeft", "topRight",
    "bottomLeft", "bottomRight"
};

// Requires exactly eight hex digits in either case. A six-digit value such as "FF00FF" fails.
bool isEightHexDigits (const juce::String& text)
{
    return text.length() == 8 && text.containsOnly ("0123456789abcdefABCDEF");
}

// Matches by name alone. "dlgColor" matches by its suffix, "fontColorHover" by its prefix, and
// "color", "gradientTop" and "gradientBtm" match exactly.
bool isColourAttribute (const juce::String& name)
{
    return name.endsWith ("Color") || name == "color" || name.startsWith ("gradient_clr") || name.endsWith ("Colour")
           || name.startsWith ("fontColor") || name == "gradientTop" || name == "gradientBtm";
}

// The "bounds" test ignores case and matches anywhere, so "arcBounds" and "labelBounds" count as
// rectangles too.
bool isRectangleAttribute (const juce::String& name)
{
    return name.containsIgnoreCase ("bounds") || name.endsWith ("Placement") || name == "bgField"
           || name == "dropshadowOffset" || name.endsWith ("Rect") || name == "knobCenter";
}

// Compares suffixes ignoring case, so "Logo.PNG" counts as an entry name.
bool looksLikeEntryName (const juce::String& value)
{
    for (auto* suffix : { ".png", ".jpg", ".svg", ".stf", ".ttf", ".otf" })
        if (value.endsWithIgnoreCase (suffix))
            return true;
    return false;
}

// Collects every fault instead of stopping at the first, so one run lists them all. The entries
// member is a reference to the caller's list, so the caller's list must outlive the checker, as it
// does within lint.
struct Lint
{
    const juce::StringArray& entries;
    juce::StringArray problems;

    // Prefixes each message with the element's tag and its name attribute. An element with no name
    // gives an empty name between them.
    void problem (const juce::XmlElement& e, const juce::String& what)
    {
        problems.add (e.getTagName() + " " + e.getStringAttribute ("name") + ": " + what);
    }

    // hexOnly covers only this element's own attributes; checkTree passes false for every child.
    void checkAttributes (const juce::XmlElement& e, bool hexOnly)
    {
        for (int i = 0; i < e.getNumAttributes(); ++i)
        {
            const auto name = e.getAttributeName (i);
            const auto value = e.getAttributeValue (i);

            // An empty value of a resource attribute is skipped, but a value with a file suffix is
            // always checked. For example, image4="bg/none.png" is reported when the archive has
            // no such entry.
            if ((resourceAttributes.contains (name) && value.isNotEmpty()) || looksLikeEntryName (value))
                if (! entries.contains (value))
                    problem (e, name + " names a missing entry \"" + value + "\"");

            // A named colour passes only when hexOnly is false. So dlgColor="white" on
            // PauseCommunicationMode fails, because that section is hex-only.
            if (isColourAttribute (name) && ! isEightHexDigits (value) && (hexOnly || ! namedColours.contains (value)))
                problem (e, name + " is not an eight-digit colour: \"" + value + "\"");

            // Only a comma followed by a space is reported: "0,0,9,9" passes, while "1, 2, 3, 4"
            // and "1, 2" fail.
            if (isRectangleAttribute (name) && value.contains (", "))
                problem (e, name + " separates with \", \", which shifts its numbers");

            if (name == "textJustify" && ! namedJustifications.contains (value) && ! value.containsOnly ("0123456789"))
                problem (e, "unknown justification \"" + value + "\"");
        }

        // textFont appears twice, so a textFont needs both fontSizeLarge and fontSizeSmall, and
        // each missing one is reported separately.
        const std::pair<const char*, const char*> fontSizes[] = {
            { "font", "fontSize" }, { "labelFont", "labelFontSize" },
            { "textFont", "fontSizeLarge" }, { "textFont", "fontSizeSmall" }, { "fieldFont", "fieldFontSize" },
        };
        for (const auto& [font, size] : fontSizes)
            if (e.hasAttribute (font) && ! e.hasAttribute (size))
                problem (e, juce::String (font) + " without " + size);
    }

    // Reports one problem for each missing attribute, not one for the whole widget.
    void requireAll (const juce::XmlElement& w, std::initializer_list<const char*> attributes, const juce::String& kind)
    {
        for (auto* attribute : attributes)
            if (! w.hasAttribute (attribute))
                problem (w, kind + " without " + attribute + ": it does not show");
    }

    void checkKnob (const juce::XmlElement& w)
    {
        requireAll (w, { "knobBase", "knobTop", "labelFontColor", "labelFontSize" }, "knob");
        if (! w.hasAttribute ("labelTextRect"))
            problem (w, "knob without labelTextRect: its label covers the dial and takes its presses");
        // The field font checks apply only when fieldHide is not set true.
        if (! w.getBoolAttribute ("fieldHide"))
            requireAll (w, { "fieldFontColor", "fieldFontSize" }, "knob");
        if (w.hasAttribute ("arcBounds"))
        {
            requireAll (w, { "arcValueColor" }, "knob arc");
            // An absent arcWidth reads as 0.0 here, so it is reported the same way as a zero
            // width.
            if (w.getDoubleAttribute ("arcWidth") <= 0.0)
                problem (w, "knob arc without arcWidth: it draws nothing");
        }
    }

    void checkWidget (const juce::XmlElement& w)
    {
        const auto name = w.getStringAttribute ("name");
        // Dispatch is by name prefix, so a label must have a name starting with "label" to be
        // checked as one.
        if (name.startsWith ("label"))
        {
            // Either fontColor or normalTextColor satisfies the colour rule.
            if (! w.hasAttribute ("fontColor") && ! w.hasAttribute ("normalTextColor"))
                problem (w, "label without fontColor: its text is transparent");
            if (! w.hasAttribute ("fontSize"))
                problem (w, "label without fontSize: its text is 0.1 high");
        }
        if (name.startsWith ("knob"))
            checkKnob (w);
        // A readout that nests a Widget child is not checked for its own font attributes.
        if (name.startsWith ("readout") && w.getChildByName ("Widget") == nullptr)
            requireAll (w, { "fontColor", "fontSize" }, "readout");
        if (name.startsWith ("line"))
        {
            // A missing lineThickness reads as 0.0 and is reported as well.
            if (w.getDoubleAttribute ("lineThickness") <= 0.0)
                problem (w, "line without lineThickness: it draws nothing");
            if (! w.hasAttribute ("color"))
                problem (w, "line without color");
        }
    }

    // Every element gets the attribute checks, and only elements hasSkinTag accepts as Widget also
    // get the name-based checks. The walk then recurses through the whole subtree.
    void checkTree (const juce::XmlElement& e, bool hexOnly)
    {
        checkAttributes (e, hexOnly);
        if (hasSkinTag (e, "Widget"))
            checkWidget (e);
        for (auto* child : e.getChildIterator())
            checkTree (*child, false);
    }

    void checkLayout (const juce::XmlElement& root)
    {
        for (const auto& [section, widgets] : requiredSections)
        {
            const juce::XmlElement* found = nullptr;
            // The whole child list is scanned, so if a section tag repeats, the last one is the
            // one checked.
            for (auto* child : root.getChildIterator())
                if (child->getTagName() == section)
                    found = child;

            // A missing section is reported once, and its widget and colour checks are skipped.
            if (found == nullptr)
            {
                problems.add ("missing section " + section);
                continue;
            }
            for (const auto& widget : widgets)
                if (findWidget (found, widget) == nullptr)
                    problems.add ("missing widget " + section + "/" + widget);
            // The required colours are looked up only on the section element itself, not on its
            // widgets.
            if (const auto colours = everyColourRead.find (section); colours != everyColourRead.end())
                for (const auto& colour : colours->second)
                    if (! found->hasAttribute (colour))
                        problems.add ("missing colour " + section + "/" + colour);
        }

        // The root's own attributes are checked without hexOnly, and then each top-level section's
        // subtree is checked with hexOnly taken from its tag.
        checkAttributes (root, false);
        for (auto* section : root.getChildIterator())
            checkTree (*section, hexOnlySections.contains (section->getTagName()));
    }
};

// Builds a fresh checker for each call. An empty result means no problems were found.
juce::StringArray lint (const juce::XmlElement& root, const juce::StringArray& entries)
{
    Lint checker { entries, {} };
    checker.checkLayout (root);
    return checker.problems;
}

// Lists every entry of the embedded archive in archive order, including files that are not
// resources.
juce::StringArray builtInEntries()
{
    juce::MemoryInputStream stream (KestrixSkinData::KestrixSkin_zip, (size_t) KestrixSkinData::KestrixSkin_zipSize, false);
    juce::ZipFile archive (stream);
    juce::StringArray names;
    for (int i = 0; i < archive.getNumEntries(); ++i)
        names.add (archive.getEntry (i)->filename);
    return names;
}
} // namespace

TEST (BuiltInSkinLint, CatchesTheFaultsThatMakeControlsInvisible)
{
    const auto layout = juce::parseXML (layoutText (
        "<DefaultFont font=\"fonts/Sans.ttf\" fontSize=\"15\"/>"
        "<PauseCommunicationMode dlgColor=\"white\" textFont=\"_x.stf\" fontSizeLarge=\"40\" fontSizeSmall=\"12\"/>"
        "<KestrixDialog>"
        "<Widget name=\"labelLogo\" bounds=\"1, 2, 3, 4\" text=\"K\" font=\"_x.stf\"/>"
        "<Widget name=\"lineStatusTop\" color=\"FF00FF\"/>"
        "<Widget name=\"imgBackground\" image4=\"bg/none.png\"/>"
        "<Widget name=\"knobX\" knobBase=\"k.svg\" knobCenter=\"1, 2\" arcBounds=\"0,0,9,9\" fieldFontSize=\"9\"/>"
        "<Widget name=\"readoutX\" fontSize=\"9\"/>"
        "</KestrixDialog>"
        "<ScrollbarSkin backgroundColor=\"FF000000\" thumbColor=\"FF000000\"/>"));
    ASSERT_NE (layout, nullptr);

    // Only these two names count as entries, so "k.svg" and "bg/none.png" are reported missing
    // while the fonts pass. Sections left out of the layout are also reported, but the test only
    // requires each listed fragment to appear.
    const auto problems = lint (*layout, { "fonts/Sans.ttf", "_x.stf" }).joinIntoString ("\n");
    // Each fragment traces back to the layout above. For example, "font without fontSize" comes
    // from labelLogo, "color is not an eight-digit colour" from lineStatusTop's six digits, and
    // "missing colour ScrollbarSkin/trackColor" from the two colours the scrollbar does give.
    for (auto* expected : { "dlgColor is not an eight-digit colour", "bounds separates with",
                            "label without fontColor", "label without fontSize", "font without fontSize",
                            "line without lineThickness", "color is not an eight-digit colour",
                            "missing entry \"bg/none.png\"", "missing widget KestrixDialog/lineStatusBtm",
                            "missing colour ScrollbarSkin/trackColor", "knob without knobTop",
                            "knob without labelFontColor", "knob without fieldFontColor", "knobCenter separates with",
                            "knob arc without arcValueColor", "knob without labelTextRect", "knob arc without arcWidth", "missing entry \"k.svg\"",
                            "readout without fontColor" })
        EXPECT_TRUE (problems.contains (expected)) << expected << "\n" << problems;
}

TEST (BuiltInSkinLint, TheBuiltInSkinIsClean)
{
    SkinManager skin;
    // An empty string returned from the load is treated as success, and the layout must be present
    // afterwards.
    ASSERT_EQ (loadSkinFromArchiveData (skin, KestrixSkinData::KestrixSkin_zip,
                                        (size_t) KestrixSkinData::KestrixSkin_zipSize, KestrixDialog::skinEngineVersion), "");
    ASSERT_NE (skin.getLayoutXml(), nullptr);

    const auto entries = builtInEntries();
    // A known text entry confirms that the entry list was actually read from the archive.
    EXPECT_TRUE (entries.contains ("Kestrix 4 Release Notes.txt"));
    // Comparing the joined problems with an empty string makes a failure print every problem
    // found.
    EXPECT_EQ (lint (*skin.getLayoutXml(), entries).joinIntoString ("\n"), "");

    // Every resource decodes: a font that did not is a stand-in named after its entry.
    for (const auto& name : skin.getFontNames())
    {
        // The typeface is asserted non-null before its name is read.
        ASSERT_NE (skin.getTypeface (name), nullptr) << name;
        EXPECT_NE (skin.getTypeface (name)->getName(), name) << name;
    }
    for (const auto& name : skin.getDrawableNames())
        EXPECT_NE (skin.getDrawable (name), nullptr) << name;
    for (const auto& name : entries)
    {
        // Only .png and .jpg entries are checked through findSkinImage; all other entries pass
        // this check.
        const bool isImage = name.endsWithIgnoreCase (".png") || name.endsWithIgnoreCase (".jpg");
        EXPECT_TRUE (! isImage || findSkinImage (name).isValid()) << name;
    }
}
} // namespace kx::test
