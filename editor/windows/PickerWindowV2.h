#pragma once

#include "editor/controls/SessonControlHandler.h"
#include "skin/properties/ListItemRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kx
{
class AppContext;
class BVSControlField;
class BVSDrawableButton;
class BVSLabelComponent;
class BvsScrollableListCtrl;
class DrawableImageEx;
class RectTextButton;

/** A run of the picker's items that belongs to one bank: bank k covers the `count` items that
    follow the items of the banks before it. */
struct PickerBank
{
    juce::String name;
    int count = 0;
};

/** A "Jump to" entry: a row position in the current view, or -1 for the current code's row. */
struct PickerJumpEntry
{
    juce::String text;
    int position = 0;
};

/** What the picker's last change message reports. */
struct PickerResult
{
    enum : int
    {
        none = 0,
        cancelled = 1,
        committed = 2,
        refreshRequested = 3,
    };
};

/** The overlay in which the user picks one entry of a long numbered list (a device's user-cab
    slots, its presets), by bank, search and jump. An owner sets the texts, shows the picker
    with itself as listener and, on the change message, reads the result and closes it.

    The picker is as large as the editor's design area and dims it. Message thread only; the
    result is guarded by its own lock. */
class PickerWindowV2 : public juce::Component,
                       public juce::ChangeListener,
                       public juce::ChangeBroadcaster,
                       public juce::Button::Listener,
                       public juce::TextEditor::Listener,
                       public SessonControlHandler
{
public:
    /** The owner and the selected item are given to show() instead; kept for the editor. */
    PickerWindowV2 (juce::Component* owner, int selectedItem, AppContext& context);
    ~PickerWindowV2() override;

    void setDescription (const juce::String& text);
    void setNowSaving (const juce::String& description, const juce::String& name);
    void setSaveCaption (const juce::String& caption);
    void setJumpList (const std::vector<PickerJumpEntry>& entries);
    void setListLayout (int mode, int parameter);

    /** Shows the items (deep copies), restricted to the bank of the current code; reports to
        the listener only (every earlier one is removed). */
    void show (juce::ChangeListener* listener, const std::vector<ListItemRecord>& items,
               const std::vector<PickerBank>& banks, int currentCode, const juce::String& searchText);

    /** True only when the last result committed a code; code is then the first committed one
        (else 0). Cancelled and refresh results return false: see getResultKind. */
    bool getResult (int& code) const;
    /** The PickerResult of the last change message (none before any). */
    int getResultKind() const;
    /** Every committed code of the last result, in row order. */
    juce::Array<int> getResultCodes() const;

    /** Hides the picker and forgets its items, search and owner texts; nothing while hidden. */
    void close();
    void setBackgroundImage (const juce::Image& image);

    // The steps the controls trigger, public for the editor's tests.
    void rebuildView (int bank, const juce::String& searchText);
    void commitSelection (int kind);
    void finish (int resultKind);
    void clearSearch();
    void showBankMenu();
    void showJumpToMenu();
    void exportList();
    int findBankOfCode (int code) const;

    BvsScrollableListCtrl& getList() const noexcept { return *ctrlList; }
    int getBankIndex() const noexcept { return bankIndex; }
    juce::Component* getControl (const juce::String& name) const;

    static constexpr int allBanks = 0xFFFF;
    static constexpr juce::uint32 clickGuardMs = 200;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;

private:
    void buildFromSkin();
    void buildList (const juce::XmlElement& widget);
    void setBankCaption();
    void alert (const juce::String& message);
    void publish (int kind, const juce::Array<int>& codes);

    std::vector<ListItemRecord> items;
    std::vector<PickerBank> banks;
    std::vector<PickerJumpEntry> jumpEntries;
    int currentCode = 0;
    int bankIndex = 0;
    juce::uint32 shownTime = 0;

    mutable juce::CriticalSection resultLock;
    int resultKind = PickerResult::none;
    juce::Array<int> resultCodes;

    std::unique_ptr<BVSControlField> fieldBackground, fieldList, fieldSearch;
    std::unique_ptr<BVSDrawableButton> btnClose, btnSearchClear;
    std::unique_ptr<BvsScrollableListCtrl> ctrlList;
    std::unique_ptr<BVSLabelComponent> labelBank, labelJumpTo, labelDescription, labelNowSavingDescription,
        labelNowSavingFile;
    std::unique_ptr<RectTextButton> ddBank, ddJumpTo, btnRefresh, btnCancel, btnSave;
    std::unique_ptr<juce::TextEditor> editSearch;
    std::unique_ptr<juce::Drawable> searchIcon;
    std::unique_ptr<DrawableImageEx> background;

    JUCE_DECLARE_NON_COPYABLE (PickerWindowV2)
};
} // namespace kx
