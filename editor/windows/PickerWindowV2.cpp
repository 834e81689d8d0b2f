/*
 * Shows an overlay list picker: show() takes the items and banks, filters them by bank and
 * case-blind search into a scrollable list, and hands the choice back to the one listener given to
 * show(). Banks are consecutive slices of the item list, each as long as its count, so bank lookup
 * and bank views are computed from running totals of those counts. A commit, cancel or refresh
 * request is stored under a lock and announced with a change message; the owner then reads it
 * through getResult, getResultKind or getResultCodes. The controls come from the skin's
 * PickerWindow section, all inside one background field, and missing ones are created so other
 * methods can use the list, search editor and labels directly. close() empties the items, search
 * and jump entries and drops the listener.
 */
#include "editor/windows/PickerWindowV2.h"

#include "editor/controls/SlotControlBuilders.h"
#include "engine/MillisecondClock.h"
#include "engine/PromptService.h"
#include "engine/irformats/TextUtilities.h"
#include "engine/context/AppContext.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/DrawableImageEx.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/lists/BvsScrollableListCtrl.h"
#include "skin/lists/ScrollableListCell.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"

namespace kx
{
namespace
{
// Caption shown and menu text used whenever the view is not limited to one bank.
const juce::String allBanksName ("<All Banks>");

/** Case-blind substring test of the search text in a name; the text is used as typed. */
bool nameMatches (const juce::String& name, const juce::String& search)
{
    // An empty search matches everything; for example "amp" matches "Big AMP 2".
    return search.isEmpty() || name.toUpperCase().contains (search.toUpperCase());
}
} // namespace

PickerWindowV2::PickerWindowV2 (juce::Component*, int, AppContext& context)
    : SessonControlHandler (&context)
{
    setName ("PickerWindowV2");
    // The window starts hidden at a fixed size; show() makes it visible.
    setBounds (0, 0, 1536, 923);
    buildFromSkin();
    setVisible (false);
}

PickerWindowV2::~PickerWindowV2()
{
    // Undoes the addMouseListener from buildFromSkin.
    if (fieldBackground != nullptr)
        fieldBackground->removeMouseListener (this);
}

//==============================================================================
void PickerWindowV2::buildFromSkin()
{
    // Without an app context or skin the same controls are still built, from default properties.
    const auto* skin = getAppContext() != nullptr ? getAppContext()->skinManager.get() : nullptr;
    const auto* section = findSkinSection (skin, "PickerWindow");

    auto field = [&] (const juce::XmlElement* widget)
    {
        auto made = std::make_unique<BVSControlField>();
        FieldProperties properties;
        readFieldProperties (skin, widget, properties);
        applyFieldProperties (*made, properties);
        return made;
    };
    auto label = [&] (const juce::XmlElement* widget)
    {
        LabelProperties properties;
        readLabelProperties (skin, widget, properties);
        auto made = createLabelComponent (properties);
        if (made == nullptr)
            made = std::make_unique<BVSLabelComponent>();
        return made;
    };
    auto imageButton = [&] (const juce::XmlElement* widget)
    {
        ImageButtonProperties properties;
        readImageButtonProperties (skin, widget, properties);
        std::unique_ptr<BVSDrawableButton> made (buildImageButton (properties));
        if (made != nullptr)
            made->addListener (this);
        return made;
    };
    // Drop-downs and text buttons from the skin only need this window as their listener.
    auto button = [&] (std::unique_ptr<RectTextButton> made)
    {
        made->addListener (this);
        return made;
    };

    // The field first: every other control lives inside it.
    fieldBackground = field (findWidget (section, "fieldBackground"));
    // The name lets getControl find the field; keyboard focus lets it hold focus when no child has
    // it, and the mouse listener sends its clicks to mouseDown for the export gesture.
    fieldBackground->setName ("fieldBackground");
    fieldBackground->setWantsKeyboardFocus (true);
    fieldBackground->addMouseListener (this, false);
    addAndMakeVisible (*fieldBackground);
    auto& parent = *fieldBackground;

    // Each known widget name fills its member; any component made is named after the widget and
    // added inside the field so getControl can find it. Unknown names are skipped.
    forEachWidget (section, [&] (const juce::String& name, const juce::XmlElement& w)
    {
        juce::Component* made = nullptr;
        if (name == "btnClose")
            made = (btnClose = imageButton (&w)).get();
        else if (name == "fieldList")
            made = (fieldList = field (&w)).get();
        else if (name == "ctrlList")
            buildList (w);
        else if (name == "labelBank")
            made = (labelBank = label (&w)).get();
        else if (name == "ddBank")
            made = (ddBank = button (createDropDownFromSkin (skin, &w))).get();
        else if (name == "labelJumpTo")
            made = (labelJumpTo = label (&w)).get();
        else if (name == "ddJumpTo")
            made = (ddJumpTo = button (createDropDownFromSkin (skin, &w))).get();
        else if (name == "fieldSearch")
        {
            made = (fieldSearch = field (&w)).get();
            // The icon is optional: it is added only when the skin has the drawable, and it
            // ignores clicks so the search field still receives them.
            if (skin != nullptr && (searchIcon = skin->copyDrawable (w.getStringAttribute ("icon"))) != nullptr)
            {
                juce::Rectangle<float> iconBounds;
                readSkinRectangle (w, "iconBounds", iconBounds);
                searchIcon->setTransformToFit (iconBounds, juce::RectanglePlacement::centred);
                searchIcon->setInterceptsMouseClicks (false, false);
                fieldSearch->addAndMakeVisible (*searchIcon);
            }
        }
        else if (name == "editSearch")
        {
            // The editor is only hooked up when the skin could create it; otherwise the fallback
            // after the loop makes a plain one.
            editSearch.reset (createTextEditorFromSkin (skin, &w, name));
            if (editSearch != nullptr)
            {
                editSearch->addListener (this);
                made = editSearch.get();
            }
        }
        else if (name == "btnSearchClear")
            made = (btnSearchClear = imageButton (&w)).get();
        else if (name == "btnRefresh")
            made = (btnRefresh = button (createButtonFromSkin (skin, &w, 6.0f, 3.0f, 0.0f))).get();
        else if (name == "btnCancel")
            made = (btnCancel = button (createButtonFromSkin (skin, &w, 6.0f, 3.0f, 0.0f))).get();
        else if (name == "btnSave")
            made = (btnSave = button (createButtonFromSkin (skin, &w, 6.0f, 3.0f, 0.0f))).get();
        else if (name == "labelDescription")
            made = (labelDescription = label (&w)).get();
        else if (name == "labelNowSavingDescription")
            made = (labelNowSavingDescription = label (&w)).get();
        else if (name == "labelNowSavingFile")
            made = (labelNowSavingFile = label (&w)).get();

        if (made != nullptr)
        {
            made->setName (name);
            parent.addAndMakeVisible (*made);
        }
    });

    // A skin without some of these still gives a working picker.
    if (ctrlList == nullptr)
        buildList (juce::XmlElement ("Widget"));
    if (editSearch == nullptr)
    {
        editSearch = std::make_unique<juce::TextEditor> ("editSearch");
        editSearch->addListener (this);
        parent.addAndMakeVisible (*editSearch);
    }
    // Missing labels are added hidden, so setDescription, setNowSaving, show and close can call
    // them without null checks.
    for (auto* text : { &labelDescription, &labelNowSavingDescription, &labelNowSavingFile, &labelBank, &labelJumpTo })
        if (*text == nullptr)
            parent.addChildComponent ((*text = std::make_unique<BVSLabelComponent>()).get());
    if (btnClose != nullptr)
        btnClose->setAlwaysOnTop (true);
}

void PickerWindowV2::buildList (const juce::XmlElement& w)
{
    const auto* skin = getAppContext() != nullptr ? getAppContext()->skinManager.get() : nullptr;
    juce::Rectangle<int> bounds;
    readSkinRectangle (w, "bounds", bounds);
    ctrlList = std::make_unique<BvsScrollableListCtrl> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    ctrlList->setName ("ctrlList");
    ctrlList->setMinimumCellSize (w.getIntAttribute ("cellWidth"), w.getIntAttribute ("cellHeight"));
    ctrlList->setColumnSpacer (w.getIntAttribute ("columnWidthSpacer"));
    ctrlList->setScrollBarThickness (w.getIntAttribute ("scrollBarThickness"));
    // Starts in layout mode 0 with parameter 1; setListLayout can change both later.
    ctrlList->setLayoutMode (0, 1);
    ctrlList->underlineCurrent = false;

    // A colour attribute the skin leaves out falls back to the given ARGB value.
    auto colour = [&w] (const char* attribute, juce::uint32 fallback)
    {
        return juce::Colour (w.hasAttribute (attribute) ? parseSkinColour (w.getStringAttribute (attribute)) : fallback);
    };
    auto font = [&] (const char* attribute) { return readSkinFont (skin, w, attribute, juce::Font()); };
    const auto numbers = font ("fontNumber");
    const auto names = font ("fontPresetName"), bold = font ("fontBold"), italic = font ("fontItalic"),
               boldItalic = font ("fontItalicBold");
    const auto selection = colour ("selectionColor", 0xFF00CCFF);
    ctrlList->setNumberFont (&numbers, (float) w.getDoubleAttribute ("numbersFontSize", 16.0),
                             colour ("numbersColor", 0xFF7E7E7E), juce::Colours::white);
    ctrlList->setNameFonts (&names, &bold, &italic, &boldItalic, (float) w.getDoubleAttribute ("namesFontSize", 16.0),
                            colour ("namesColor", 0xFFFFFFFF), juce::Colours::white);
    ctrlList->setCellColours (colour ("mouseOverColor", 0x6600CCFF), selection, colour ("overlappingColor", 0x7F00CCFF));
    if (skin != nullptr)
        if (const auto* icon = readSkinDrawable (*skin, w, "cellIcon"))
            ctrlList->setDefaultIcon (icon);

    // The list reports clicks and selection changes to changeListenerCallback.
    ctrlList->addChangeListener (this);
    fieldBackground->addAndMakeVisible (*ctrlList);
}

juce::Component* PickerWindowV2::getControl (const juce::String& name) const
{
    // Only the field itself and its direct children are searched, matched by component name;
    // anything else gives null.
    if (name == "fieldBackground")
        return fieldBackground.get();
    for (auto* child : fieldBackground->getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

//==============================================================================
void PickerWindowV2::setDescription (const juce::String& text)
{
    labelDescription->setText (text, juce::dontSendNotification);
    // Fitting the width keeps the label as wide as its text, which setNowSaving relies on for
    // placement.
    labelDescription->fitWidthToText();
}

void PickerWindowV2::setNowSaving (const juce::String& description, const juce::String& name)
{
    labelNowSavingDescription->setText (description, juce::dontSendNotification);
    labelNowSavingDescription->fitWidthToText();
    labelNowSavingFile->setText (name, juce::dontSendNotification);
    labelNowSavingFile->fitWidthToText();
    // The file name is placed right after the description on the same row, which works because
    // both labels were just fitted to their text.
    labelNowSavingFile->setTopLeftPosition (labelNowSavingDescription->getRight(), labelNowSavingDescription->getY());
}

void PickerWindowV2::setSaveCaption (const juce::String& caption)
{
    if (btnSave == nullptr)
        return;
    btnSave->setAllStateTexts (caption);
    btnSave->repaint();
}

void PickerWindowV2::setJumpList (const std::vector<PickerJumpEntry>& entries)
{
    jumpEntries = entries;
}

void PickerWindowV2::setListLayout (int mode, int parameter)
{
    // Parameters below 1 are raised to 1.
    ctrlList->setLayoutMode (mode, juce::jmax (1, parameter));
}

void PickerWindowV2::show (juce::ChangeListener* listener, const std::vector<ListItemRecord>& newItems,
                           const std::vector<PickerBank>& newBanks, int code, const juce::String& searchText)
{
    juce::MouseCursor::showWaitCursor();

    // Only the newest caller hears the result of this showing.
    removeAllChangeListeners();
    if (listener != nullptr)
        addChangeListener (listener);

    currentCode = code;
    // Skips the copy when the caller passes this window's own bank list back in.
    if (&newBanks != &banks)
        banks = newBanks;
    items = newItems;

    setWantsKeyboardFocus (true);
    setVisible (true);

    // Items and banks must be stored first, since the bank of the current code and the view are
    // both computed from them.
    bankIndex = findBankOfCode (currentCode);
    editSearch->setText (searchText, false);
    setBankCaption();
    rebuildView (bankIndex, searchText);

    // The window was made visible above, so the list can take focus now if its parents are
    // showing.
    if (ctrlList->isShowing())
        ctrlList->grabKeyboardFocus();
    ctrlList->disableMultipleSelection();
    // Save stays disabled until the list reports a selection in changeListenerCallback.
    if (btnSave != nullptr)
        btnSave->setEnabled (false);

    const bool jumps = ! jumpEntries.empty();
    if (ddJumpTo != nullptr)
        ddJumpTo->setVisible (jumps);
    // The jump-to controls appear only when setJumpList gave entries before this call.
    labelJumpTo->setVisible (jumps);

    // Starts the time window in which commitSelection ignores clicks.
    shownTime = MillisecondClock::now();
    juce::MouseCursor::hideWaitCursor();
}

int PickerWindowV2::findBankOfCode (int code) const
{
    // A code not in the items maps to bank 0.
    const auto item = std::find_if (items.begin(), items.end(), [code] (const ListItemRecord& r) { return r.id == code; });
    if (item == items.end())
        return 0;

    const auto position = (int) std::distance (items.begin(), item);
    int start = 0;
    // With bank counts 3 and 5, item position 4 falls in bank 1 (start 3, 3 <= 4 < 8); a position
    // past every bank also gives 0.
    for (size_t b = 0; b < banks.size(); ++b)
    {
        if (position >= start && position < start + banks[b].count)
            return (int) b;
        start += banks[b].count;
    }
    return 0;
}

void PickerWindowV2::setBankCaption()
{
    if (ddBank == nullptr)
        return;
    // An index that does not name a real bank, or an empty bank list, shows the all-banks caption.
    const bool all = bankIndex == allBanks || banks.empty() || ! juce::isPositiveAndBelow (bankIndex, (int) banks.size());
    ddBank->setText (all ? allBanksName : banks[(size_t) bankIndex].name);
}

void PickerWindowV2::rebuildView (int bank, const juce::String& searchText)
{
    // With no banks, or with allBanks, the whole item list is searched; an index outside the banks
    // gives an empty view.
    int start = 0, length = (int) items.size();
    if (! banks.empty() && bank != allBanks)
    {
        length = 0;
        if (juce::isPositiveAndBelow (bank, (int) banks.size()))
        {
            // With counts 3 and 5, bank 1 covers items 3..7: start 3, length 5; the loop also
            // stops at the end of items if counts add up to more.
            for (int b = 0; b < bank; ++b)
                start += banks[(size_t) b].count;
            length = banks[(size_t) bank].count;
        }
    }

    std::vector<ListItemRecord> view;
    for (int i = 0; i < length && start + i < (int) items.size(); ++i)
    {
        const auto& item = items[(size_t) (start + i)];
        if (nameMatches (item.nameText, searchText))
            view.push_back (item);
    }

    ctrlList->setItems (view);
    // The current code stays selected when the filtered view still contains it.
    ctrlList->selectItemById (currentCode);
}

//==============================================================================
void PickerWindowV2::publish (int kind, const juce::Array<int>& codes)
{
    {
        // The lock guards the result fields, which the getters also read under it; the notice is
        // sent after the lock is released.
        const juce::ScopedLock lock (resultLock);
        resultKind = kind;
        resultCodes = codes;
    }
    // JUCE delivers change messages asynchronously, so the listener reads the result later through
    // the getters.
    sendChangeMessage();
}

void PickerWindowV2::commitSelection (int kind)
{
    // The tail of the gesture that opened the picker must not pick anything.
    if ((juce::uint32) (MillisecondClock::now() - shownTime) <= clickGuardMs)
        return;

    // Kind 0 comes from Save and commits every selected cell that has an item, in list order.
    if (kind == 0)
    {
        juce::Array<int> codes;
        for (int i = 0; i < ctrlList->getNumCells(); ++i)
            if (auto* cell = ctrlList->getCell (i); cell->isSelected() && cell->hasContent())
                codes.add (cell->getItem().id);
        // Nothing usable checked: no empty commit, which an owner would read as code 0.
        if (codes.isEmpty())
        {
            alert ("You must select an item from the list.");
            return;
        }
        publish (PickerResult::committed, codes);
        return;
    }

    // Clicks and activations commit only the first selected cell: kind 1 is ignored while Save is
    // visible and kind 2 while it is hidden.
    auto* cell = ctrlList->getFirstSelectedCell();
    if (cell == nullptr || ! cell->hasContent())
        return;
    const bool saveShown = btnSave != nullptr && btnSave->isVisible();
    if ((kind == 1 && saveShown) || (kind == 2 && ! saveShown))
        return;

    const auto code = cell->getItem().id;
    publish (PickerResult::committed, { code });
    // Reselects the committed code so the list shows what was chosen.
    ctrlList->selectItemById (code);
}

void PickerWindowV2::finish (int kind)
{
    // Cancel and refresh are published with no codes, so getResult reports false for them.
    publish (kind, {});
}

bool PickerWindowV2::getResult (int& code) const
{
    const juce::ScopedLock lock (resultLock);
    // Only the first code is returned; code is 0 and the result false for anything but a non-empty
    // commit.
    code = resultCodes.isEmpty() ? 0 : resultCodes.getFirst();
    return resultKind == PickerResult::committed && ! resultCodes.isEmpty();
}

int PickerWindowV2::getResultKind() const
{
    const juce::ScopedLock lock (resultLock);
    return resultKind;
}

juce::Array<int> PickerWindowV2::getResultCodes() const
{
    const juce::ScopedLock lock (resultLock);
    return resultCodes;
}

void PickerWindowV2::close()
{
    if (! isVisible())
        return;

    // clearSearch then rebuilds from the empty item list, leaving the list empty until the next
    // show.
    items.clear();
    clearSearch();
    jumpEntries.clear();
    for (auto* label : { labelDescription.get(), labelNowSavingDescription.get(), labelNowSavingFile.get() })
        label->setText ({}, juce::dontSendNotification);
    setSaveCaption ("Save");
    // The listener is dropped so nothing further reaches the owner of this showing.
    removeAllChangeListeners();
    setWantsKeyboardFocus (false);
    setVisible (false);
}

void PickerWindowV2::clearSearch()
{
    editSearch->setText ({}, false);
    // Keeps the current bank and only drops the text filter.
    rebuildView (bankIndex, {});
}

void PickerWindowV2::setBackgroundImage (const juce::Image& image)
{
    // The previous image is removed before it is destroyed, and an invalid image simply leaves no
    // background.
    if (background != nullptr)
        fieldBackground->removeChildComponent (background.get());
    background.reset();
    if (! image.isValid())
        return;

    // The image is cropped to the window's size and inserted at child index 0, behind every other
    // control in the field, and it ignores mouse clicks.
    background = std::make_unique<DrawableImageEx> (image.getClippedImage ({ 0, 0, getWidth(), getHeight() }));
    background->setWantsKeyboardFocus (true);
    background->setInterceptsMouseClicks (false, false);
    fieldBackground->addAndMakeVisible (*background, 0);
}

//==============================================================================
void PickerWindowV2::alert (const juce::String& message)
{
    PromptService::get().showAlert (PromptService::Icon::none, "Kestrix 4", message);
}

void PickerWindowV2::showBankMenu()
{
    juce::PopupMenu menu;
    for (size_t b = 0; b < banks.size(); ++b)
        menu.addItem ((int) b + 1, banks[b].name);
    menu.addItem (allBanks, allBanksName);

    const auto chosen = PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (ddBank.get()));
    if (chosen == 0)
        return;
    // Menu ids are bank index + 1 except the all-banks entry; a dismissed menu (0) keeps the
    // current bank. The search text is kept.
    bankIndex = chosen == allBanks ? allBanks : chosen - 1;
    setBankCaption();
    rebuildView (bankIndex, editSearch->getText());
    if (ctrlList->isShowing())
        ctrlList->grabKeyboardFocus();
}

void PickerWindowV2::showJumpToMenu()
{
    juce::PopupMenu menu;
    for (size_t i = 0; i < jumpEntries.size(); ++i)
        menu.addItem ((int) i + 1, jumpEntries[i].text);

    const auto chosen = PromptService::get().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (ddJumpTo.get()));
    // Ids run 1..N, so anything outside that, including a dismissed menu, does nothing.
    if (! juce::isPositiveAndNotGreaterThan (chosen, (int) jumpEntries.size()) || chosen == 0)
        return;

    const auto& entry = jumpEntries[(size_t) chosen - 1];
    if (ddJumpTo != nullptr)
        ddJumpTo->setText (entry.text);

    int row = -1;
    juce::String missMessage;
    // Position -1 jumps to the selected cell's row; if nothing selected is in the view, the alert
    // below explains why.
    if (entry.position == -1)
    {
        if (auto* selected = ctrlList->getFirstSelectedCell())
            for (int i = 0; i < ctrlList->getNumCells(); ++i)
                if (ctrlList->getCell (i) == selected)
                    row = i;
        missMessage = "The selected value is not in the current view.\nPlease change the bank and/or search criteria.";
    }
    else
    {
        const auto n = ctrlList->getNumItems();
        // Other positions are clamped to the last item: with 20 items, position 50 goes to row 19.
        row = entry.position < n ? entry.position : n - 1;
    }

    auto* cell = ctrlList->getCell (row);
    if (cell == nullptr)
    {
        if (missMessage.isNotEmpty())
            alert (missMessage);
        return;
    }
    if (! cell->hasContent())
        return;

    ctrlList->setItemSelected (row, true, true, false);
    // Scrolls horizontally to the cell's column, matching the column layout the list starts in.
    ctrlList->setViewPosition ({ cell->getX(), 0 });
}

void PickerWindowV2::exportList()
{
    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::saveFile;
    request.title = "Export List Items";
    request.filters = "*.txt";
    const auto chosen = PromptService::get().chooseFiles (request);
    if (chosen.isEmpty())
        return;

    juce::String text;
    // One line per item with the trimmed number and name separated by a comma; every shown item is
    // written, not just the filtered view.
    for (const auto& item : items)
        text << item.numberText.trim() << "," << item.nameText.trim() << "\n";

    // The same safe write as every other file the editor saves: a failed export leaves an
    // older file of that name as it was.
    const juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    writeMemoryToFile (chosen.getFirst(), bytes);
}

//==============================================================================
void PickerWindowV2::paint (juce::Graphics& g)
{
    // Half-transparent black over whatever lies behind the window.
    g.fillAll (juce::Colour (0x7F000000));
}

void PickerWindowV2::mouseDown (const juce::MouseEvent& e)
{
    const auto mods = e.mods;
    // Only a click with Shift, Ctrl and Alt all held starts the export, and only inside the field.
    if (! (mods.isShiftDown() && mods.isCtrlDown() && mods.isAltDown()))
        return;
    if (fieldBackground->getBounds().contains (e.getEventRelativeTo (this).getPosition()))
        exportList();
}

bool PickerWindowV2::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        // Escape cancels the same way as the close and cancel buttons.
        finish (PickerResult::cancelled);
        return true;
    }
    if (key == juce::KeyPress::F3Key)
    {
        if (editSearch->isShowing())
            editSearch->grabKeyboardFocus();
        return true;
    }
    return false;
}

void PickerWindowV2::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != ctrlList.get())
        return;
    // Save becomes enabled at the first selection and is only disabled again by the next show.
    if (btnSave != nullptr && ctrlList->getNumSelectedItems() > 0)
        btnSave->setEnabled (true);

    const auto code = ctrlList->getLastListEvent();
    // The list event code itself is passed on as the commit kind; other list events only affect
    // the Save button.
    if (code == BvsScrollableListCtrl::click || code == BvsScrollableListCtrl::activate)
        commitSelection (code);
}

void PickerWindowV2::buttonClicked (juce::Button* button)
{
    if (button == btnSearchClear.get())
        clearSearch();
    else if (button == btnClose.get() || button == btnCancel.get())
        finish (PickerResult::cancelled);
    else if (button == btnSave.get())
        commitSelection (0);
    else if (button == btnRefresh.get())
        finish (PickerResult::refreshRequested);
    else if (button == ddBank.get())
        showBankMenu();
    else if (button == ddJumpTo.get())
        showJumpToMenu();
}

void PickerWindowV2::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != editSearch.get())
        return;
    // The view is filtered again on every keystroke within the current bank, and focus is then
    // handed back to the editor.
    rebuildView (bankIndex, editor.getText());
    if (editor.isShowing())
        editor.grabKeyboardFocus();
}

void PickerWindowV2::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Return and Escape in the search box only drop focus; Escape does not cancel the picker
    // there.
    editor.giveAwayKeyboardFocus();
}

void PickerWindowV2::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    editor.giveAwayKeyboardFocus();
}
} // namespace kx
