// The Session menu as the shell runs it: commands through the command target reach the real
// dialog, which asks, chooses, opens and saves session files.
#include "tests/editor/EditorRuntimeSupport.h"

#include "editor/controls/TextEditorEx.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "shell/Standalone_main.h"
#include "skin/buttons/RectTextButton.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ToleratedXErrors.h"

#include <algorithm>

namespace kx::test
{
namespace
{
// run sends a command number through the shell's command target as the menu does; in these tests 1
// is New, 2 Open, 4 Save and 5 Save As.
struct SessionFixture : EditorFixture
{
    bool run (int command) { return context.commandTarget->invokeCommand (command); }

    juce::String title()
    {
        juce::String text;
        // getSessionTitle fills the text and returns whether the session is modified, shown as a
        // trailing "*".
        const bool modified = dialog.getSessionTitle (text);
        return text + (modified ? "*" : "");
    }

    juce::File file (const juce::String& name) { return home.path().getChildFile (name); }
};

TEST (EditorSession, CommandsReachTheDialogAndAskBeforeDiscardingChanges)
{
    SessionFixture f;
    EXPECT_EQ (f.context.commandTarget->getDialog(), &f.dialog);

    // New on a modified session: "No" resets without saving, "Cancel" keeps it.
    f.session.setName ("Keep me");
    // Index 2 is Cancel, so New leaves the name and the modified title.
    f.prompts.questionAnswers = { 2 };
    EXPECT_TRUE (f.run (1));
    ASSERT_EQ (f.prompts.questions.size(), 1u);
    EXPECT_EQ (f.prompts.questions[0].message, "The current session has unsaved changes.\nWould you like to save the session?");
    EXPECT_EQ (f.prompts.questions[0].buttons, juce::StringArray ({ "Yes", "No", "Cancel" }));
    EXPECT_EQ (f.session.getName(), "Keep me");
    EXPECT_EQ (f.title(), "Untitled*");

    // Index 1 is No: the session resets without a chooser, and its title loses the star.
    f.prompts.questionAnswers = { 1 };
    f.run (1);
    EXPECT_EQ (f.session.getName(), "");
    EXPECT_EQ (f.title(), "Untitled");
    EXPECT_TRUE (f.prompts.fileRequests.empty());

    // An unmodified session is discarded without a question.
    f.run (3);
    // The count stays at the two earlier questions, so command 3 asked nothing on the unmodified
    // session.
    EXPECT_EQ (f.prompts.questions.size(), 2u);
}

TEST (EditorSession, SavingAnUntitledSessionAsksForAFileAndOpeningBringsItBack)
{
    SessionFixture f;
    // Points the session folder setting at home, so the initial file is home/"My Mix", the session
    // name without an extension.
    f.context.settings->MRU_SESSION = f.home.path().getFullPathName();
    f.session.setName ("My Mix");
    const auto saved = f.file ("My Mix.kxs");
    f.prompts.fileAnswers = { { saved } };
    f.run (4);
    ASSERT_EQ (f.prompts.fileRequests.size(), 1u);
    EXPECT_EQ (f.prompts.fileRequests[0].title, "Save");
    EXPECT_EQ (f.prompts.fileRequests[0].filters, "*.kxs");
    EXPECT_EQ (f.prompts.fileRequests[0].initial, f.file ("My Mix"));
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (f.title(), "My Mix");

    // A titled session saves in place; Save As always asks.
    f.session.setDescription ("notes");
    f.run (4);
    // A titled session saves in place: the request count stays 1.
    EXPECT_EQ (f.prompts.fileRequests.size(), 1u);
    EXPECT_EQ (f.title(), "My Mix");
    f.run (5);
    ASSERT_EQ (f.prompts.fileRequests.size(), 2u);
    EXPECT_EQ (f.prompts.fileRequests[1].title, "Save As");

    // New clears the description, so "notes" after Open can only come from the file.
    f.run (1);
    EXPECT_EQ (f.session.getDescription(), "");
    f.prompts.fileAnswers = { { saved } };
    f.run (2);
    ASSERT_EQ (f.prompts.fileRequests.size(), 3u);
    EXPECT_EQ (f.prompts.fileRequests[2].title, "Open");
    EXPECT_EQ (f.session.getName(), "My Mix");
    EXPECT_EQ (f.session.getDescription(), "notes");
    EXPECT_EQ (f.dialog.getSessionFile(), saved.getFullPathName());
    EXPECT_EQ (f.title(), "My Mix");
    EXPECT_TRUE (f.prompts.alerts.empty());
}

TEST (EditorSession, BadFilesToOpenAreRefusedAndLeaveTheOpenSessionAsItWas)
{
    SessionFixture f;
    const auto mine = f.file ("My Mix.kxs");
    ASSERT_TRUE (mine.replaceWithText ("<kestrix-session version=\"4\" name=\"My Mix\"/>"));
    // A valid session is opened first; it is the file that must survive the failures below.
    ASSERT_TRUE (f.dialog.openSession (mine.getFullPathName()));

    const auto folder = f.file ("folder");
    folder.createDirectory();
    // An empty path, a folder and a missing file are refused without an alert, keeping the unsaved
    // name.
    for (const auto& path : { juce::String(), folder.getFullPathName(), f.file ("missing.kxs").getFullPathName() })
    {
        f.session.setName ("still here");
        EXPECT_FALSE (f.dialog.openSession (path)) << path;
        EXPECT_EQ (f.session.getName(), "still here") << path;
    }
    EXPECT_TRUE (f.prompts.alerts.empty());

    // Files that are not sessions, among them a damaged or crafted one whose 200,000 nested
    // elements the XML parser would follow until the stack overflows. The session in the
    // window stays, with its file, its title and its unsaved changes.
    juce::String nested ("<kestrix-session version=\"4\">");
    // 200,000 "<a>" of 3 bytes each is 600,000 bytes, so 700,000 covers the whole text without
    // regrowing.
    nested.preallocateBytes (700000);
    for (int i = 0; i < 200000; ++i)
        nested += "<a>";
    const struct
    {
        const char* fileName;
        juce::String text;
    } documents[] = { { "broken.kxs", "<other-document version=\"4\"/>" }, { "nested.kxs", nested } };
    for (const auto& document : documents)
    {
        const auto file = f.file (document.fileName);
        ASSERT_TRUE (file.replaceWithText (document.text));
        f.prompts.alerts.clear();
        f.session.setName ("unsaved work");
        EXPECT_FALSE (f.dialog.openSession (file.getFullPathName())) << document.fileName;
        ASSERT_EQ (f.prompts.alerts.size(), 1u) << document.fileName;
        EXPECT_EQ (f.prompts.alerts[0].message, "The selected file is not a valid Session.");
        EXPECT_EQ (f.session.getName(), "unsaved work") << document.fileName;
        EXPECT_EQ (f.dialog.getSessionFile(), mine.getFullPathName()) << document.fileName;
        EXPECT_EQ (f.title(), "My Mix*") << document.fileName;
    }

    // The next Save writes the session's own file, never the one that failed to open.
    const auto broken = f.file ("broken.kxs");
    // Save on the titled session writes to mine without a chooser and leaves broken.kxs untouched.
    f.run (4);
    EXPECT_TRUE (f.prompts.fileRequests.empty());
    EXPECT_EQ (broken.loadFileAsString(), "<other-document version=\"4\"/>");
    EXPECT_TRUE (mine.loadFileAsString().contains ("unsaved work"));
    EXPECT_EQ (f.title(), "My Mix");
}

// Save, Save As and the save offered at quit: a write that fails changes nothing the user sees.
TEST (EditorSession, AFailedSaveKeepsTitleFileAndUnsavedChanges)
{
    SessionFixture f;
    const auto first = f.file ("first.kxs");
    const auto blocker = f.file ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // A path under a plain file, so every write to it fails.
    const auto unwritable = blocker.getChildFile ("mix.kxs");

    const struct
    {
        const char* how;
        bool titled;
        std::function<bool (SessionFixture&)> save;
    } cases[] = {
        { "Save of an untitled session", false, [] (SessionFixture& s) { return s.dialog.writeSession (false); } },
        { "Save As", true, [] (SessionFixture& s) { return s.dialog.writeSession (true); } },
        { "save at quit", false, [] (SessionFixture& s) {
             s.prompts.questionAnswers = { 0 };
             return s.dialog.confirmDiscardChanges();
         } },
    };
    for (const auto& c : cases)
    {
        // Each case starts untitled; Save As first saves to first.kxs, so fileBefore is that file.
        f.dialog.resetSession();
        if (c.titled)
        {
            f.prompts.fileAnswers = { { first } };
            ASSERT_TRUE (f.dialog.writeSession (true)) << c.how;
        }
        const auto fileBefore = f.dialog.getSessionFile();
        f.session.setName ("precious");
        const auto titleBefore = f.title();

        f.prompts.alerts.clear();
        f.prompts.fileAnswers = { { unwritable } };
        // The failed save returns false, shows one warning naming the path, and changes neither
        // title, file, name nor modified state.
        EXPECT_FALSE (c.save (f)) << c.how;
        ASSERT_EQ (f.prompts.alerts.size(), 1u) << c.how;
        EXPECT_EQ (f.prompts.alerts[0].icon, PromptService::Icon::warning);
        EXPECT_EQ (f.prompts.alerts[0].message, "Unable to save the session to:\n" + unwritable.getFullPathName());
        EXPECT_EQ (f.title(), titleBefore) << c.how;
        EXPECT_TRUE (f.title().endsWith ("*")) << c.how;
        EXPECT_EQ (f.dialog.getSessionFile(), fileBefore) << c.how;
        EXPECT_TRUE (f.session.isModified()) << c.how;
        EXPECT_EQ (f.session.getName(), "precious") << c.how;
    }
}

// Every way of saving writes a file that Open, which lists "*.kxs", finds again.
TEST (EditorSession, ChosenNamesWithoutTheExtensionGetIt)
{
    SessionFixture f;
    const struct
    {
        const char* typed;
        const char* written;
    } names[] = { { "Pop Punk Blend", "Pop Punk Blend.kxs" }, { "cab.v2", "cab.v2.kxs" },
                  { "loud.KXS", "loud.KXS" }, { "quiet.kxs", "quiet.kxs" } };
    const struct
    {
        const char* how;
        std::function<void (SessionFixture&)> save;
    } ways[] = {
        { "Save", [] (SessionFixture& s) { s.run (4); } },
        { "Save As", [] (SessionFixture& s) { s.run (5); } },
        { "save at quit", [] (SessionFixture& s) {
             s.prompts.questionAnswers = { 0 };
             s.dialog.confirmDiscardChanges();
         } },
    };
    for (const auto& way : ways)
        for (const auto& name : names)
        {
            // A folder per way, and deleting each file afterwards, lets the count prove exactly
            // one file was written.
            const auto folder = f.file (way.how);
            folder.createDirectory();
            // Resetting makes the session untitled, so Save also asks the chooser.
            f.dialog.resetSession();
            f.session.setName ("mix");
            f.prompts.fileAnswers = { { folder.getChildFile (name.typed) } };
            way.save (f);

            const auto written = folder.getChildFile (name.written);
            EXPECT_TRUE (written.existsAsFile()) << way.how << " " << name.typed;
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << way.how << " " << name.typed;
            EXPECT_EQ (f.dialog.getSessionFile(), written.getFullPathName()) << way.how << " " << name.typed;
            EXPECT_FALSE (f.session.isModified()) << way.how << " " << name.typed;
            written.deleteFile();
        }
    EXPECT_TRUE (f.prompts.alerts.empty());
}

// The chooser warned about the name as typed; the file with the extension added is asked about.
TEST (EditorSession, AddingTheExtensionAsksBeforeReplacingAnotherSession)
{
    SessionFixture f;
    const auto existing = f.file ("Blend.kxs");
    ASSERT_TRUE (existing.replaceWithText ("keep"));
    f.session.setName ("new");

    // No (1) with the typed name "Blend": the dialog asks about Blend.kxs and writes nothing.
    f.prompts.questionAnswers = { 1 };
    f.prompts.fileAnswers = { { f.file ("Blend") } };
    EXPECT_FALSE (f.dialog.writeSession (true));
    ASSERT_EQ (f.prompts.questions.size(), 1u);
    EXPECT_EQ (f.prompts.questions[0].message, "The file Blend.kxs already exists.\nDo you want to replace it?");
    EXPECT_EQ (f.prompts.questions[0].buttons, juce::StringArray ({ "Yes", "No" }));
    EXPECT_EQ (existing.loadFileAsString(), "keep");
    EXPECT_EQ (f.title(), "Untitled*");

    // Yes (0) replaces Blend.kxs and takes its title.
    f.prompts.questionAnswers = { 0 };
    f.prompts.fileAnswers = { { f.file ("Blend") } };
    EXPECT_TRUE (f.dialog.writeSession (true));
    EXPECT_NE (existing.loadFileAsString(), "keep");
    EXPECT_EQ (f.title(), "Blend");
}

TEST (EditorSession, TitlesAreTheFileNameWithoutItsExtension)
{
    SessionFixture f;
    const struct
    {
        const char* fileName;
        const char* title;
    } cases[] = { { "My Mix.kxs", "My Mix" }, { ".kxs", ".kxs" }, { "a.b.kxs", "a.b" }, { "plain", "plain" } };
    for (const auto& c : cases)
    {
        const auto target = f.file (c.fileName);
        f.prompts.fileAnswers = { { target } };
        ASSERT_TRUE (f.dialog.writeSession (true)) << c.fileName;
        EXPECT_EQ (f.title(), c.title) << c.fileName;
    }
}

// Whichever way a session is replaced (New, Open, a second start's hand-over, a host's state),
// every control that shows session state shows the new one, even an editor being typed in.
// A session that replaces another is mixed whole: a slot the old session filled and the new
// one leaves empty no longer sounds, whichever way the new session arrives.
TEST (EditorSession, AReplacedSessionIsMixedWhole)
{
    // A session with a name and no slots.
    const juce::String document ("<kestrix-session version=\"4\" name=\"Empty\"/>");
    const struct
    {
        const char* how;
        std::function<bool (SessionFixture&, const juce::File&)> replace;
    } cases[] = {
        { "Open", [] (SessionFixture& s, const juce::File& file) { return s.dialog.openSession (file.getFullPathName()); } },
        { "host state", [&] (SessionFixture& s, const juce::File&)
          {
              juce::MemoryBlock state;
              juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), state);
              s.processor.setStateInformation (state.getData(), (int) state.getSize());
              // Success for the host path is judged by the name having arrived.
              return s.session.getName() == "Empty";
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        SessionFixture f;
        // The impulse makes the old session sound; after replacement a mixing pass must export
        // all-zero samples.
        f.mixAnImpulse();
        const auto file = f.file ("empty.kxs");
        ASSERT_TRUE (file.replaceWithText (document));
        ASSERT_TRUE (c.replace (f, file));

        EXPECT_TRUE (f.mixThread.runPass());
        juce::MemoryBlock mix, shaped, record;
        ASSERT_TRUE (f.mixThread.exportMix (false, "x", mix, shaped, record));
        const auto* samples = static_cast<const double*> (mix.getData());
        EXPECT_TRUE (std::all_of (samples, samples + mix.getSize() / sizeof (double), [] (double v) { return v == 0.0; }));
    }
}

TEST (EditorSession, EveryControlFollowsAReplacedSession)
{
    SessionFixture f;
    // The dialog goes on the desktop so the name field can take keyboard focus.
    f.showOnDesktop();
    auto* mode = findWidget<RectTextButton> (f.dialog, "ddProcessMode");
    auto* format = findWidget<RectTextButton> (f.dialog, "ddProcessFormat");
    auto* name = findWidget<TextEditorEx> (f.dialog, "editSessionName");
    auto* notes = findWidget<TextEditorEx> (f.dialog, "editSessionNotes");
    ASSERT_TRUE (mode != nullptr && format != nullptr && name != nullptr && notes != nullptr);

    const juce::String document ("<kestrix-session version=\"4\" name=\"Loaded\" description=\"loaded notes\">"
                                 "<GLOBAL_EQ processingMode=\"2\" outputFormat=\"2\"/></kestrix-session>");
    const auto file = f.file ("Loaded.kxs");
    ASSERT_TRUE (file.replaceWithText (document));
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), hostState);
    // The Maxgrain label ends in a trademark sign; every case expects it, New included.
    const juce::String maxgrain (juce::CharPointer_UTF8 ("Maxgrain\xe2\x84\xa2"));

    const struct
    {
        const char* how;
        std::function<void (SessionFixture&)> replace;
        const char *mode, *name, *notes;
    } cases[] = {
        { "New", [] (SessionFixture& s) { s.run (1); }, "No Trim", "", "" },
        { "Open", [&] (SessionFixture& s) {
             s.prompts.fileAnswers = { { file } };
             s.run (2);
         }, "Auto Trim", "Loaded", "loaded notes" },
        { "hand-over", [&] (SessionFixture& s) { Standalone_main::handleAnotherInstance (&s.dialog, file.getFullPathName().quoted()); },
          "Auto Trim", "Loaded", "loaded notes" },
        { "host state", [&] (SessionFixture& s) { s.processor.setStateInformation (hostState.getData(), (int) hostState.getSize()); },
          "Auto Trim", "Loaded", "loaded notes" },
    };
    for (const auto& c : cases)
    {
        // The controls show another session, and its name is being edited.
        f.session.setGlobalProcessingMode (3);
        f.session.setOutputFormat (1);
        f.session.setName ("Before");
        f.session.setDescription ("old notes");
        f.dialog.refreshProcessingLabels();
        f.dialog.tick();
        ASSERT_EQ (mode->getMasterLabel().text, "Min Phase");
        ASSERT_EQ (format->getMasterLabel().text, "Standard");
        ASSERT_EQ (notes->getText(), "old notes");
        name->grabKeyboardFocus();
        ASSERT_TRUE (name->hasKeyboardFocus (true)) << c.how;
        // Clearing the modified flag lets New proceed without the unsaved-changes question.
        f.session.setModified (false);

        c.replace (f);
        // Pending messages run before the tick, so changes posted during the replacement are
        // shown.
        pumpMessages (20);
        f.dialog.tick();
        EXPECT_EQ (mode->getMasterLabel().text, c.mode) << c.how;
        EXPECT_EQ (format->getMasterLabel().text, maxgrain) << c.how;
        EXPECT_EQ (name->getText(), c.name) << c.how;
        EXPECT_EQ (notes->getText(), c.notes) << c.how;
        EXPECT_EQ (f.session.getName(), c.name) << c.how;
    }
    EXPECT_TRUE (f.prompts.alerts.empty());
    f.dialog.removeFromDesktop();
}

// The window of an untitled, changed session says so.
TEST (EditorSession, TheWindowTitleFollowsTheSession)
{
    tolerateXErrors();
    SessionFixture f;
    juce::DocumentWindow window ("Kestrix 4", juce::Colours::black, 0);
    // The dialog is content but not owned; it is detached before the window goes away.
    window.setContentNonOwned (&f.dialog, true);
    f.session.setName ("changed");
    f.dialog.tick();
    // An untitled session that has changed titles the window "Untitled*".
    EXPECT_EQ (window.getName(), "Untitled*");
    window.clearContentComponent();
}
} // namespace
} // namespace kx::test

