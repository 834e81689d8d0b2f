/*
 * Tests PickerWindowV2 with the real skin, an AppContext, scripted prompts and a manual
 * millisecond clock. PickerFixture builds the picker and shows item lists with a ResultCounter as
 * listener, so each broadcast is recorded as the result kind the picker reports at that moment.
 * State is read back through the list's cells and through controls looked up by name. Menu answers
 * and file answers are queued on the scripted prompts before the call that would ask for them.
 * Typing and list events settle asynchronously, so the helpers pump messages after each one.
 */
#include "KestrixSkinData.h"
#include "editor/windows/PickerWindowV2.h"
#include "engine/MillisecondClock.h"
#include "engine/context/AppContext.h"
#include "skin/buttons/RectTextButton.h"
#include "skin/core/SkinManager.h"
#include "skin/lists/BvsScrollableListCtrl.h"
#include "skin/lists/ScrollableListCell.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"

#include <gtest/gtest.h>

namespace kx
{
namespace
{
// Reads the result kind inside each change callback, so kinds holds one entry per broadcast, in
// order; picker must be set before the first broadcast, which the fixture constructor does.
struct ResultCounter : juce::ChangeListener
{
    PickerWindowV2* picker = nullptr;
    std::vector<int> kinds;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { kinds.push_back (picker->getResultKind()); }
};

struct PickerFixture
{
    test::TempHome home;
    test::ScriptedPrompts prompts;
    AppContext context { false };
    std::unique_ptr<PickerWindowV2> picker;
    ResultCounter results;

    PickerFixture()
    {
        // The skin is loaded before the picker is built, so its controls can take their skin
        // images and layout.
        loadSkinFromArchiveData (*context.skinManager, KestrixSkinData::KestrixSkin_zip,
                                 (size_t) KestrixSkinData::KestrixSkin_zipSize, 4.0);
        // The clock is made manual, starting at 10000 ms, before the picker exists, so guard-time
        // checks depend only on advanceManual; the destructor puts the system clock back even when
        // a test fails.
        MillisecondClock::useManual (10000);
        picker = std::make_unique<PickerWindowV2> (nullptr, 0, context);
        results.picker = picker.get();
    }

    ~PickerFixture() { MillisecondClock::useSystem(); }

    /** Items numbered from 1, named by the function. */
    static std::vector<ListItemRecord> makeItems (int count, const std::function<juce::String (int)>& name)
    {
        // Ids start at 1000 and number texts are padded to four digits plus two spaces, e.g. index
        // 0 gives id 1000 and "0001  ".
        std::vector<ListItemRecord> items ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            items[(size_t) i].id = 1000 + i;
            items[(size_t) i].numberText = juce::String (i + 1).paddedLeft ('0', 4) + "  ";
            items[(size_t) i].nameText = name (i);
        }
        return items;
    }

    static std::vector<ListItemRecord> cabs (int count)
    {
        // With 2064 of these and deviceBanks, the first bank holds ids 1000 to 2023, the second
        // 2024 to 3047 and the third 3048 to 3063, as the bank tests below rely on.
        return makeItems (count, [] (int i) { return "Cab " + juce::String (i + 1); });
    }

    void show (const std::vector<ListItemRecord>& items, const std::vector<PickerBank>& banks, int code)
    {
        picker->show (&results, items, banks, code, {});
    }

    BvsScrollableListCtrl& list() { return picker->getList(); }

    juce::Array<int> checkedCodes()
    {
        juce::Array<int> codes;
        for (int i = 0; i < list().getNumCells(); ++i)
            if (list().getCell (i)->isSelected())
                codes.add (list().getCell (i)->getItem().id);
        return codes;
    }

    int rowOf (int code)
    {
        // Cells without content are skipped, so an empty cell's default item can never match a
        // code.
        for (int i = 0; i < list().getNumCells(); ++i)
            if (list().getCell (i)->hasContent() && list().getCell (i)->getItem().id == code)
                return i;
        return -1;
    }

    // Controls are looked up by their component name, the same names the picker's layout gives
    // them.
    RectTextButton& button (const juce::String& name) { return *dynamic_cast<RectTextButton*> (picker->getControl (name)); }
    juce::TextEditor& search() { return *dynamic_cast<juce::TextEditor*> (picker->getControl ("editSearch")); }

    /** Types into the search field; the editor reports the change asynchronously. */
    void typeSearch (const juce::String& text)
    {
        // Passing true sends the change notification, which the editor delivers asynchronously,
        // hence the pump before the list is read.
        search().setText (text, true);
        pump();
    }
    // The master label is what a drop-down button shows as its current choice.
    juce::String caption (const juce::String& name) { return button (name).getMasterLabel().text; }

    /** A list event as a click or a double-click on a row makes it. */
    void listEvent (int row, int code)
    {
        // The row is selected first, as a click would, and the event code is posted afterwards, so
        // the picker handles it on a later message; the pump lets that happen.
        list().setItemSelected (row, true, true, false);
        list().postListEvent (code);
        test::pumpMessages (20);
    }

    void pump() { test::pumpMessages (20); }
};

// Three banks totalling 2064 slots, the same layout the screenshot test uses.
const std::vector<PickerBank> deviceBanks = { { "User 1", 1024 }, { "User 2", 1024 }, { "Scratchpad", 16 } };
} // namespace

TEST (PickerWindowV2, ShowOpensTheBankOfTheCurrentCode)
{
    PickerFixture f;
    // Code 2499 is item index 1499; that is past the first 1024, so the second bank opens and its
    // first cell is item 1024, id 2024.
    f.show (PickerFixture::cabs (2064), deviceBanks, 1000 + 1499);
    EXPECT_TRUE (f.picker->isVisible());
    EXPECT_EQ (f.picker->getBankIndex(), 1);
    EXPECT_EQ (f.caption ("ddBank"), "User 2");
    EXPECT_EQ (f.list().getNumItems(), 1024);
    EXPECT_EQ (f.list().getCell (0)->getItem().id, 1000 + 1024);
    EXPECT_EQ (f.checkedCodes(), juce::Array<int> { 1000 + 1499 });
    EXPECT_GT (f.list().getViewPosition().x, 0); // scrolled to its column
    // Save starts disabled because nothing has been picked yet, and the jump menu stays hidden
    // when no jump list was set.
    EXPECT_FALSE (f.button ("btnSave").isEnabled());
    EXPECT_FALSE (f.picker->getControl ("ddJumpTo")->isVisible());

    f.show (PickerFixture::cabs (2064), deviceBanks, 42); // a code no item has
    // A code that matches no item falls back to the first bank and checks nothing.
    EXPECT_EQ (f.picker->getBankIndex(), 0);
    EXPECT_EQ (f.caption ("ddBank"), "User 1");
    EXPECT_TRUE (f.checkedCodes().isEmpty());

    // With no banks every item is listed under "<All Banks>", and the bank menu offers only that
    // entry.
    f.show (PickerFixture::cabs (30), {}, 1005);
    EXPECT_EQ (f.caption ("ddBank"), "<All Banks>");
    EXPECT_EQ (f.list().getNumItems(), 30);
    f.picker->showBankMenu();
    ASSERT_EQ (f.prompts.lastMenu.size(), 1u);
    EXPECT_EQ (f.prompts.lastMenu[0].text, "<All Banks>");
    EXPECT_EQ (f.prompts.lastMenu[0].id, PickerWindowV2::allBanks);
}

TEST (PickerWindowV2, TheBankMenuSwitchesTheViewAndKeepsTheSearch)
{
    PickerFixture f;
    f.show (PickerFixture::cabs (2064), deviceBanks, 1000);
    f.typeSearch ("Cab 20"); // a search in every bank
    // Answer 3 chooses the third entry; every name in the Scratchpad bank, "Cab 2049" to "Cab
    // 2064", contains "Cab 20", so all 16 stay visible.
    f.prompts.menuAnswers = { 3 };
    f.picker->showBankMenu();
    EXPECT_EQ (f.caption ("ddBank"), "Scratchpad");
    EXPECT_EQ (f.list().getNumItems(), 16); // "Cab 2049" to "Cab 2064"

    f.prompts.menuAnswers = { PickerWindowV2::allBanks };
    f.picker->showBankMenu();
    EXPECT_EQ (f.caption ("ddBank"), "<All Banks>");
    EXPECT_EQ (f.picker->getBankIndex(), PickerWindowV2::allBanks);
    // The search survives the switch: across all 2064 names, 76 contain "Cab 20".
    EXPECT_EQ (f.list().getNumItems(), 1 + 10 + 65); // "Cab 20", "Cab 200" to "Cab 209", "Cab 2000" to "Cab 2064"
}

TEST (PickerWindowV2, SearchIsACaseBlindSubstringOfTheNameOnly)
{
    PickerFixture f;
    const juce::StringArray names { "Abby Road", "xAB", "cab 2", "a b", "zzz" };
    auto items = PickerFixture::makeItems (names.size(), [&] (int i) { return names[i]; });
    // Only "zzz" gets a number text containing "ab", and it is absent from the "aB" case, which
    // shows that the number column is never searched.
    items[4].numberText = "ab  "; // a match in the number text does not count
    f.show (items, {}, 0);

    const struct
    {
        juce::String search;
        juce::StringArray shown;
    } cases[] = {
        { "aB", { "Abby Road", "xAB", "cab 2" } },
        { " ", { "Abby Road", "cab 2", "a b" } },
        { "", names },
        { "q", {} },
    };
    for (const auto& c : cases)
    {
        f.typeSearch (c.search);
        juce::StringArray shown;
        for (int i = 0; i < f.list().getNumCells(); ++i)
            if (f.list().getCell (i)->hasContent())
                shown.add (f.list().getCell (i)->getItem().nameText);
        EXPECT_EQ (shown, c.shown) << "search \"" << c.search << "\"";
    }
}

TEST (PickerWindowV2, ClicksPickDoubleClicksCommitAfterTheGuardTime)
{
    PickerFixture f;
    f.show (PickerFixture::cabs (40), {}, 1000);
    const auto row = f.rowOf (1001);

    // At 200 ms after show the double-click below is still ignored, while the one at 201 ms later
    // in this test commits.
    MillisecondClock::advanceManual (200); // the tail of the opening gesture
    f.listEvent (row, BvsScrollableListCtrl::activate);
    EXPECT_TRUE (f.results.kinds.empty());

    MillisecondClock::advanceManual (1);
    f.listEvent (row, BvsScrollableListCtrl::click);
    // The click checks the row and enables Save without broadcasting anything.
    EXPECT_TRUE (f.results.kinds.empty()); // a single click only picks
    EXPECT_TRUE (f.button ("btnSave").isEnabled());

    f.listEvent (row, BvsScrollableListCtrl::activate);
    // The double-click commits exactly once, and getResult then yields the picked item's id.
    EXPECT_EQ (f.results.kinds, std::vector<int> { PickerResult::committed });
    int code = 0;
    EXPECT_TRUE (f.picker->getResult (code));
    EXPECT_EQ (code, 1001);
}

TEST (PickerWindowV2, SaveNeedsAUsableCheckedRow)
{
    PickerFixture f;
    // The current code is 1003 ("Cab 4"); the click then picks 1007 ("Cab 8").
    f.show (PickerFixture::cabs (40), {}, 1003);
    MillisecondClock::advanceManual (500);
    f.listEvent (f.rowOf (1007), BvsScrollableListCtrl::click);

    // The search hides the picked row and the current code's row; Save stays enabled.
    f.typeSearch ("Cab 2");
    EXPECT_TRUE (f.button ("btnSave").isEnabled());
    f.button ("btnSave").triggerClick();
    f.pump();
    ASSERT_EQ (f.prompts.alerts.size(), 1u);
    EXPECT_EQ (f.prompts.alerts[0].icon, PromptService::Icon::none);
    EXPECT_EQ (f.prompts.alerts[0].title, "Kestrix 4");
    EXPECT_EQ (f.prompts.alerts[0].message, "You must select an item from the list.");
    EXPECT_TRUE (f.results.kinds.empty());
    int code = -1;
    // After the refused Save nothing was broadcast and getResult reports no result.
    EXPECT_FALSE (f.picker->getResult (code));

    // With the current code's row back in view the rebuild checks it again and Save commits it.
    f.typeSearch ("Cab 4");
    f.button ("btnSave").triggerClick();
    f.pump();
    EXPECT_EQ (f.results.kinds, std::vector<int> { PickerResult::committed });
    EXPECT_TRUE (f.picker->getResult (code));
    EXPECT_EQ (code, 1003);
}

TEST (PickerWindowV2, JumpEntriesCheckTheirRowOrReportAMiss)
{
    PickerFixture f;
    // The entries map to the indices 0 and 255; "Current" uses -1.
    f.picker->setJumpList ({ { "1", 0 }, { "256", 255 }, { "Current", -1 } });
    f.show (PickerFixture::cabs (100), {}, 1000);
    EXPECT_TRUE (f.picker->getControl ("ddJumpTo")->isVisible());

    // Answer 2 is the "256" entry, but with only 100 items the row it checks is the last one, id
    // 1099; the list scrolls so that this cell's right edge is inside the view.
    f.prompts.menuAnswers = { 2 };
    f.picker->showJumpToMenu();
    EXPECT_EQ (f.caption ("ddJumpTo"), "256");
    EXPECT_EQ (f.checkedCodes(), juce::Array<int> { 1099 });
    EXPECT_GT (f.list().getViewPosition().x, 0); // towards its column, as far as the list scrolls
    EXPECT_LE (f.list().getCell (99)->getRight(), f.list().getViewPosition().x + f.list().getWidth());
    EXPECT_TRUE (f.prompts.alerts.empty());

    f.typeSearch ("Cab 5"); // the current code's row leaves the view
    // Answer 3 is "Current"; with the search hiding the current code's row, the picker alerts
    // instead of checking anything.
    f.prompts.menuAnswers = { 3 };
    f.picker->showJumpToMenu();
    ASSERT_EQ (f.prompts.alerts.size(), 1u);
    EXPECT_EQ (f.prompts.alerts[0].message,
               "The selected value is not in the current view.\nPlease change the bank and/or search criteria.");

    f.typeSearch ("nothing");
    // With nothing in the view, the "256" entry checks nothing and raises no further alert, so the
    // count stays at one.
    f.prompts.menuAnswers = { 2 };
    f.picker->showJumpToMenu();
    EXPECT_EQ (f.prompts.alerts.size(), 1u);
    EXPECT_TRUE (f.checkedCodes().isEmpty());
}

TEST (PickerWindowV2, CancelAndRefreshReportOnceAndCloseResetsTheOwnersTexts)
{
    PickerFixture f;
    f.show (PickerFixture::cabs (10), {}, 1000);
    f.picker->setSaveCaption ("Select");
    // The caption set by setSaveCaption is stored as appearance 0's text; close restores "Save"
    // further down.
    EXPECT_EQ (f.button ("btnSave").getAppearance (0).text.text, "Select");

    EXPECT_TRUE (f.picker->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    f.pump();
    f.button ("btnCancel").triggerClick();
    f.pump();
    dynamic_cast<juce::Button*> (f.picker->getControl ("btnClose"))->triggerClick();
    f.pump();
    f.button ("btnRefresh").triggerClick();
    f.pump();
    using R = PickerResult;
    // Escape, Cancel and Close each report cancelled and Refresh reports refreshRequested, one
    // broadcast per action, with none of them hiding the picker.
    EXPECT_EQ (f.results.kinds, (std::vector<int> { R::cancelled, R::cancelled, R::cancelled, R::refreshRequested }));
    int code = -1;
    EXPECT_FALSE (f.picker->getResult (code));
    // getResult fails without a committed pick and still writes 0 into the code.
    EXPECT_EQ (code, 0);
    EXPECT_TRUE (f.picker->isVisible()); // until the owner closes it

    f.picker->close();
    EXPECT_FALSE (f.picker->isVisible());
    EXPECT_EQ (f.button ("btnSave").getAppearance (0).text.text, "Save");
    EXPECT_EQ (f.list().getNumItems(), 0);
    // Close empties the list, and a second close while hidden changes nothing.
    f.picker->close(); // nothing while hidden
}

TEST (PickerWindowV2, AModifiedPressOnTheFieldExportsEveryItem)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (the test command runs it under Xvfb)";
    test::tolerateXErrors();

    PickerFixture f;
    auto items = PickerFixture::cabs (3);
    // Leading and trailing spaces around a name with non-ASCII characters are trimmed in the
    // export, as the expected text shows.
    items[1].nameText = juce::CharPointer_UTF8 ("  Br\xc3\xbc" "cke, 4\xc3\x97" "12 ");
    items[2].nameText = "<EMPTY>";
    f.show (items, { { "A", 2 }, { "B", 1 } }, 1000);
    f.typeSearch ("cab"); // the export ignores the bank and the search

    const auto file = f.home.path().getChildFile ("export.txt");
    // The old content is longer than the export, so the exact byte comparison at the end proves
    // the file is replaced rather than overwritten in place.
    file.replaceWithText ("older content that is much longer than the export");
    f.prompts.fileAnswers.push_back ({ file });

    // A plain press exports nothing; Shift+Ctrl+Alt on the field (not on a control) does.
    f.picker->addToDesktop (0);
    f.picker->setVisible (true);
    auto* peer = f.picker->getPeer();
    ASSERT_NE (peer, nullptr);
    // A point in the picker's own coordinates, on the field and not on any control.
    const juce::Point<float> onField (310.0f, 50.0f);
    auto press = [&] (juce::ModifierKeys mods)
    {
        // The global modifiers are set for the duration of the events, so handlers that read the
        // current modifiers see the same keys as the events, and they are cleared afterwards.
        juce::ModifierKeys::currentModifiers = mods;
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, onField,
                                mods.withFlags (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, onField, mods, 0.0f, 0.0f, now + 1);
        juce::ModifierKeys::currentModifiers = {};
        f.pump();
    };
    press ({});
    EXPECT_TRUE (f.prompts.fileRequests.empty());
    press (juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                               | juce::ModifierKeys::altModifier));
    ASSERT_EQ (f.prompts.fileRequests.size(), 1u);
    EXPECT_EQ (f.prompts.fileRequests[0].title, "Export List Items");
    EXPECT_EQ (f.prompts.fileRequests[0].kind, PromptService::FileRequest::Kind::saveFile);
    f.picker->removeFromDesktop();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Each line is the number text without its trailing spaces, a comma and the trimmed name,
    // ending in "\n"; "<EMPTY>" items are exported like any other.
    const juce::String expected = juce::CharPointer_UTF8 ("0001,Cab 1\n0002,Br\xc3\xbc" "cke, 4\xc3\x97" "12\n0003,<EMPTY>\n");
    EXPECT_EQ (bytes, juce::MemoryBlock (expected.toRawUTF8(), expected.getNumBytesAsUTF8()));
}
} // namespace kx
