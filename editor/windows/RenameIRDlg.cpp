/*
 * Loads one .syx or .ir impulse-response file, lets the user edit the name stored inside it and
 * writes the renamed data back over the same file, optionally also renaming the file on disk. A
 * file arrives through browseSource or a single-file drop; loadSource parses it, keeps its bytes
 * in fileData and its name in irName, and sets the name length limit for its format. renameIr
 * needs that loaded data and a non-empty name, which textEditorTextChanged keeps in step with the
 * destination field. The painted buttons report through change messages and the rename-file
 * checkbox through the button listener.
 */
#include "editor/windows/RenameIRDlg.h"

#include "engine/PromptService.h"
#include "engine/context/AppContext.h"
#include "engine/dsp/PadIrName.h"
#include "engine/irformats/IrFile.h"
#include "engine/irformats/IrNameField.h"
#include "engine/irformats/IrRecord.h"
#include "engine/irformats/SysExIrDump.h"
#include "engine/irformats/TextUtilities.h"
#include "engine/settings/GlobalSettings.h"
#include "skin/buttons/BVSCheckBox.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/properties/LabelProperties.h"
#include "skin/properties/PaintedButtonProperties.h"
#include "skin/shapes/BVSLabelComponent.h"

namespace kx
{
namespace
{
const juce::String alertTitle ("Kestrix 4");

/** The characters an IR name may hold: printable ASCII, space to tilde. */
juce::String allowedNameCharacters()
{
    // Builds the 95-character set handed to the destination editor's input restrictions.
    juce::String characters;
    for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c)
        characters += juce::String::charToString (c);
    return characters;
}

void alert (PromptService::Icon icon, const juce::String& message)
{
    PromptService::get().showAlert (icon, alertTitle, message);
}
} // namespace

RenameIRDlg::RenameIRDlg (AppContext& contextToUse)
    : context (contextToUse)
{
    setName ("RenameIRDlg");
    // Default size, which is also the fallback when the skin section gives no width or height.
    setSize (525, 190);
    buildFromSkin();

    // The bubble fades out over 150 ms and is added hidden; showBubble reuses it for each
    // confirmation.
    bubble = std::make_unique<juce::BubbleMessageComponent> (150);
    addChildComponent (*bubble);
}

RenameIRDlg::~RenameIRDlg() = default;

void RenameIRDlg::buildFromSkin()
{
    const auto* skin = context.skinManager.get();
    const auto* section = findSkinSection (skin, "RenameIRDlg");
    if (section != nullptr)
    {
        setSize (section->getIntAttribute ("width", getWidth()), section->getIntAttribute ("height", getHeight()));
        juce::uint32 colour = backgroundColour.getARGB();
        // The background changes only when the skin gives a colour.
        if (readSkinColour (*section, "bgColor", colour))
            backgroundColour = juce::Colour (colour);
    }

    // Labels and painted buttons may come back null. Each button that is built is named and
    // reports its clicks as change messages to this dialog.
    auto label = [&] (const juce::String& name)
    {
        LabelProperties properties;
        readLabelProperties (skin, findWidget (section, name), properties);
        auto made = createLabelComponent (properties);
        if (made != nullptr)
            addAndMakeVisible (*made);
        return made;
    };
    auto button = [&] (const juce::String& name)
    {
        PaintedButtonProperties properties;
        readPaintedButtonProperties (skin, findWidget (section, name), properties);
        auto made = buildPaintedButton (properties);
        if (made != nullptr)
        {
            made->setName (name);
            made->addChangeListener (this);
            addAndMakeVisible (*made);
        }
        return made;
    };
    // Text editors fall back to a plain editor, so editSource and editDestination are never null,
    // which the unconditional calls below and in loadSource rely on.
    auto editor = [&] (const juce::String& name)
    {
        std::unique_ptr<juce::TextEditor> made (createTextEditorFromSkin (skin, findWidget (section, name), name));
        if (made == nullptr)
            made = std::make_unique<juce::TextEditor> (name);
        made->setName (name);
        addAndMakeVisible (*made);
        return made;
    };

    labelSource = label ("labelSource");
    btnBrowseSource = button ("btnBrowseSource");
    editSource = editor ("editSource");
    editSource->setReadOnly (true);
    labelDestination = label ("labelDestination");
    editDestination = editor ("editDestination");
    editDestination->setCaretVisible (true);
    editDestination->addListener (this);
    // The SysEx limit applies until a loaded .ir file switches it.
    setNameLimit (sysExNameLimit);

    if (const auto* widget = findWidget (section, "checkRenameFile"))
    {
        CheckBoxProperties properties;
        readCheckBoxProperties (skin, widget, properties);
        checkRenameFile.reset (buildCheckBox (properties));
    }
    // The checkbox falls back to default properties, so it too is never null.
    if (checkRenameFile == nullptr)
        checkRenameFile.reset (buildCheckBox ({}));
    checkRenameFile->setName ("checkRenameFile");
    checkRenameFile->addListener (this);
    addAndMakeVisible (*checkRenameFile);

    btnConvert = button ("btnConvert");
    btnClose = button ("btnClose");

    // The bubble's font, size (default 15) and boldness come from the skin's bubbleProps widget
    // when present.
    if (const auto* props = findWidget (section, "bubbleProps"))
    {
        bubbleFont = readSkinFont (skin, *props, "font", bubbleFont);
        bubbleFont.setHeight ((float) props->getDoubleAttribute ("fontSize", 15.0));
        bubbleFont.setBold (props->getBoolAttribute ("fontBold", false));
    }
}

void RenameIRDlg::setNameLimit (int limit)
{
    nameLimit = limit;
    // Caps typed input at limit characters and to the allowed set.
    editDestination->setInputRestrictions (limit, allowedNameCharacters());
}

void RenameIRDlg::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

//==============================================================================
void RenameIRDlg::browseSource()
{
    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::openFile;
    request.title = "Select the Source File";
    request.filters = "*.syx;*.ir";
    // The chooser opens in the last source folder used.
    if (context.settings != nullptr)
        request.initial = juce::File (context.settings->MRU_DIR_CONVERSION_SRC);

    const auto chosen = PromptService::get().chooseFiles (request);
    if (! chosen.isEmpty())
        loadSource (chosen.getFirst());
}

void RenameIRDlg::loadSource (const juce::File& file)
{
    // Old data is cleared first, so a file that fails to load leaves fileData empty and renameIr
    // refuses to run.
    fileData.reset();
    file.loadFileAsData (fileData);
    // The path and the source field are set even when the file turns out to be invalid.
    sourcePath = file.getFullPathName();
    irName.clear();

    editSource->setText (sourcePath, true);
    editSource->setTooltip (sourcePath);
    // Sending the change message clears irName through textEditorTextChanged.
    editDestination->setText ({}, true);

    // Only the file name's own extension counts: a dot in a folder name gives none.
    const auto extension = file.getFileExtension();
    // Any other extension leaves valid false and gets the invalid-IR alert.
    bool valid = false;
    juce::String name;
    if (extension.equalsIgnoreCase (".syx"))
    {
        isSysEx = true;
        juce::MemoryBlock record;
        valid = parseSysExIr (fileData, record) && getIrRecordName (record, name);
    }
    else if (extension.equalsIgnoreCase (".ir"))
    {
        // Valid only when it decodes: a rename rewrites its 64-byte name field, which a short
        // or foreign file does not have.
        isSysEx = false;
        juce::MemoryBlock samples;
        int count = 0;
        bool minimumPhase = false;
        valid = readIrFile (fileData, samples, count, minimumPhase, name);
    }

    if (valid)
    {
        // The name is cut to the format's limit, so the field starts within the same bound that
        // typing is held to.
        irName = name.substring (0, isSysEx ? sysExNameLimit : irFileNameLimit);
        setNameLimit (isSysEx ? sysExNameLimit : irFileNameLimit);
    }
    else
    {
        fileData.reset();
        irName.clear();
        alert (PromptService::Icon::info, "The selected file is not a valid IR.");
    }

    // Notifying here sets irName again from the field.
    editDestination->setText (irName, true);

    // The folder is remembered even for an invalid file.
    if (context.settings != nullptr)
        context.settings->MRU_DIR_CONVERSION_SRC = file.getParentDirectory().getFullPathName();
}

void RenameIRDlg::renameIr()
{
    if (fileData.isEmpty())
    {
        alert (PromptService::Icon::warning, "Please select a valid .syx or .ir file.");
        return;
    }
    if (irName.isEmpty())
    {
        alert (PromptService::Icon::info, "Please enter a name for the selected IR.");
        if (editDestination->isShowing())
            editDestination->grabKeyboardFocus();
        return;
    }

    // The edits go to a copy, so fileData keeps matching the disk until the write succeeds.
    juce::MemoryBlock renamed (fileData);
    if (isSysEx)
    {
        // A failed SysEx rename ends the call with no alert and no write.
        if (! renameSysExIr (renamed, irName))
            return;
    }
    else
    {
        // The padded name replaces irName, so a file rename below uses it, trimmed.
        irName = padIrName (irName, 1);
        storeIrNameField (static_cast<juce::uint8*> (renamed.getData()), irFileNameLimit, irName);
    }

    const juce::File source (sourcePath);
    // The data is written over the source file in place; a non-empty result is the error to show.
    const auto error = writeMemoryToFile (source, renamed);
    if (error.isNotEmpty())
    {
        alert (PromptService::Icon::warning, error);
        return;
    }
    // Later renames start from the bytes now on disk.
    fileData = renamed;

    if (btnConvert != nullptr)
        showBubble ("IR Renamed!", *btnConvert);

    // The disk rename runs only after the new data is written, and only when the checkbox is
    // ticked.
    if (renameFile && ! moveToNewName())
        alert (PromptService::Icon::warning, "An error was encountered while renaming the file.");
}

bool RenameIRDlg::moveToNewName()
{
    const juce::File source (sourcePath);
    // Example: a source "cabs/Old.ir" and the name "My Cab  " give the sibling "cabs/My Cab.ir",
    // keeping the extension. A name with no legal characters fails, and so does a source that no
    // longer exists.
    const auto legalName = juce::File::createLegalFileName (irName.trim());
    if (legalName.isEmpty() || ! source.existsAsFile())
        return false;

    const auto target = source.getSiblingFile (legalName + source.getFileExtension());
    // An unchanged name counts as success without touching the file.
    if (target == source)
        return true;
    if (target.exists()) // another file of that name stays untouched
        return false;
    if (! source.moveFileTo (target))
        return false;

    // The dialog follows the file, so a second rename writes the renamed file.
    sourcePath = target.getFullPathName();
    editSource->setText (sourcePath, false);
    editSource->setTooltip (sourcePath);
    return true;
}

void RenameIRDlg::showBubble (const juce::String& text, juce::Component& target)
{
    juce::AttributedString message;
    message.append (text, bubbleFont, bubbleTextColour);
    message.setJustification (juce::Justification::centred);
    bubble->setColour (juce::BubbleComponent::backgroundColourId, bubbleBackground);
    // Shown beside the target for bubblePopTime ms and removed by a mouse click. It is kept rather
    // than deleted, so it can be shown again.
    bubble->showAt (&target, message, bubblePopTime, true, false);
}

//==============================================================================
bool RenameIRDlg::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Any single file is accepted; loadSource rejects a wrong type with an alert.
    return files.size() == 1;
}

void RenameIRDlg::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.size() == 1)
        loadSource (juce::File (files[0]));
}

void RenameIRDlg::textEditorTextChanged (juce::TextEditor& editor)
{
    // irName follows every edit, so renameIr sees the field's current text.
    if (&editor == editDestination.get())
        irName = editor.getText();
}

void RenameIRDlg::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Return and Escape only leave the field; nothing needs committing, since irName is already
    // current.
    editor.giveAwayKeyboardFocus();
}

void RenameIRDlg::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    editor.giveAwayKeyboardFocus();
}

void RenameIRDlg::buttonClicked (juce::Button* button)
{
    // renameFile mirrors the checkbox and is read by renameIr.
    if (button == checkRenameFile.get())
        renameFile = checkRenameFile->getToggleState();
}

void RenameIRDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* button = dynamic_cast<BVSPaintedButton*> (source);
    // Only change messages whose last event code is 2 act; other codes are ignored.
    if (button == nullptr || button->getLastEventCode() != 2)
        return;

    if (button == btnClose.get())
    {
        // Close goes through the enclosing dialog window; outside one it does nothing.
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->closeButtonPressed();
    }
    else if (button == btnBrowseSource.get())
    {
        browseSource();
    }
    else if (button == btnConvert.get())
    {
        renameIr();
    }
}
} // namespace kx
