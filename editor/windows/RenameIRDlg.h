#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

namespace kx
{
class AppContext;
class BVSCheckBox;
class BVSLabelComponent;
class BVSPaintedButton;

/** The content of the "Rename IR" window: changes the IR name stored inside one device dump
    (.syx) or .ir file, chosen with a file chooser or dropped on it, and optionally renames the
    file after the new name.

    Only the chosen file is ever written or moved: the bytes are replaced only after a complete
    write, and a rename never replaces another file. Message thread only. */
class RenameIRDlg : public juce::Component,
                    public juce::ChangeListener,
                    public juce::ChangeBroadcaster,
                    public juce::FileDragAndDropTarget,
                    public juce::TextEditor::Listener,
                    public juce::Button::Listener
{
public:
    explicit RenameIRDlg (AppContext& context);
    ~RenameIRDlg() override;

    /** Asks for the file to rename, starting in the folder of the last one. */
    void browseSource();
    /** Reads and checks a chosen or dropped file; a file that holds no IR is refused. */
    void loadSource (const juce::File& file);
    /** Writes the new name into the loaded file (and renames the file when asked). */
    void renameIr();

    void showBubble (const juce::String& text, juce::Component& target);

    const juce::String& getSourcePath() const noexcept { return sourcePath; }
    const juce::String& getIrName() const noexcept { return irName; }
    bool hasValidFile() const noexcept { return fileData.getSize() > 0; }
    /** The longest name the loaded kind of file holds: 64 for an .ir file, else 31. */
    int getNameLimit() const noexcept { return nameLimit; }

    static constexpr int sysExNameLimit = 31;
    static constexpr int irFileNameLimit = 64;

    void paint (juce::Graphics& g) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override {}
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray&) override {}
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void buildFromSkin();
    void setNameLimit (int limit);
    /** Moves the source file to the new IR name in the same folder; false when it cannot. */
    bool moveToNewName();

    AppContext& context;
    juce::Colour backgroundColour { 0xFF1E2228 };
    juce::String sourcePath, irName;
    bool isSysEx = false;
    bool renameFile = false;
    int nameLimit = sysExNameLimit;
    juce::MemoryBlock fileData;

    juce::Font bubbleFont;
    juce::Colour bubbleTextColour { 0xFF000000 }, bubbleBackground { 0xFFFFFFFF };
    int bubblePopTime = 2000;

    std::unique_ptr<BVSLabelComponent> labelSource, labelDestination;
    std::unique_ptr<BVSPaintedButton> btnBrowseSource, btnConvert, btnClose;
    std::unique_ptr<juce::TextEditor> editSource, editDestination;
    std::unique_ptr<BVSCheckBox> checkRenameFile;
    std::unique_ptr<juce::BubbleMessageComponent> bubble;

    JUCE_DECLARE_NON_COPYABLE (RenameIRDlg)
};
} // namespace kx
