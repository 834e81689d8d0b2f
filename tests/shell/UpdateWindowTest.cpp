// The update component with the built-in skin, in real windows on the virtual display and
// against the local HTTPS server: the "Software Update" information window, the download with
// its progress window, and the screenshots artifacts/update-info.png and update-progress.png;
// and what "Check for updates..." of the standalone editor says when it reads no feed.
#include "KestrixSkinData.h"
#include "editor/dialog/KestrixDialog.h"
#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/KXCommandTarget.h"
#include "shell/update/BVSAutoUpdateDownloadThread.h"
#include "shell/update/KXAutoUpdate.h"
#include "shell/update/UpdateFeed.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/core/SkinManager.h"
#include "skin/lookandfeel/KXLookAndFeel.h"
#include "skin/overlays/BVSProgressBar.h"
#include "tests/shell/support/UpdateTestServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToleratedXErrors.h"

#include <gtest/gtest.h>

namespace kx::test
{
namespace
{
// Path of the feed below the server root. The tests serve files here and under a "notxml/" prefix,
// so different base addresses get different answers.
const juce::String feedPath = "rss/qowzpatlbxevsk/Kestrix-4/kestrix-4.xml";

// Searches only the direct children and returns the first whose name matches, cast to
// ComponentType. A match of another type gives null rather than a later match, and a null parent
// gives null.
template <typename ComponentType = juce::Component>
ComponentType* childNamed (juce::Component* parent, const juce::String& name)
{
    if (parent != nullptr)
        for (auto* child : parent->getChildren())
            if (child->getName() == name)
                return dynamic_cast<ComponentType*> (child);
    return nullptr;
}

/** Saves what the window shows inside its frame (the virtual display has no window manager to
    draw a title bar). */
void saveArtifact (juce::DialogWindow& window, const juce::String& fileName)
{
    // Dereferences the content component, so the window must already have one.
    auto& content = *window.getContentComponent();
    // KX_ARTIFACTS_DIR comes from the build; the folder is created if it is absent.
    const juce::File folder (KX_ARTIFACTS_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    // FileOutputStream writes after any existing content, so the old image is deleted first to
    // keep a second PNG from being appended to it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (content.createComponentSnapshot (content.getLocalBounds()), stream);
}

/** Answers the information window once it shows: looks at it, then presses a button. */
class InfoWindowAnswer : private juce::Timer
{
public:
    InfoWindowAnswer (BVSAutoUpdate& updater, juce::String buttonName, std::function<void (juce::DialogWindow&)> look = {})
        : owner (updater), button (std::move (buttonName)), inspect (std::move (look))
    {
        // Polls every 20 ms. The timer fires from the message loop that runs while showUpdateInfo
        // waits for the window, which is how the test can act on the window at all.
        startTimer (20);
    }

    bool answered = false;

private:
    void timerCallback() override
    {
        auto* view = owner.getInfoView();
        auto* window = view != nullptr ? view->findParentComponentOfClass<juce::DialogWindow>() : nullptr;
        // Until the info view sits in a dialog that is both showing and modal, the tick returns
        // and polls again.
        if (window == nullptr || ! window->isShowing() || ! window->isCurrentlyModal())
            return;
        // Stops first, so the inspector or the click, which may end the modal loop, is never
        // re-entered by a later tick.
        stopTimer();
        // Stays false when no window appeared, which the tests use to prove that none opened.
        answered = true;
        if (inspect)
            inspect (*window);
        // An empty or unknown button name finds no child, so the window is closed through its
        // close button instead; this is the "window closed" case.
        if (auto* pressed = childNamed<juce::Button> (view, button))
            pressed->triggerClick();
        else
            window->closeButtonPressed();
    }

    BVSAutoUpdate& owner;
    juce::String button;
    std::function<void (juce::DialogWindow&)> inspect;
};

// Counts change messages from an updater and keeps the download result read at the latest one.
// Because of the static_cast, it must only be registered on a BVSAutoUpdate.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        ++count;
        resultSeen = static_cast<BVSAutoUpdate*> (source)->getDownloadResult();
    }
    int count = 0;
    // Stays at -1 until the first message arrives.
    int resultSeen = -1;
};

/** An https address on this machine at which nothing listens, so a connection is refused. */
juce::String refusedLocalAddress()
{
    // Port 0 lets the system pick a free loopback port; closing the listener leaves that port with
    // nothing behind it.
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    const int port = socket.getBoundPort();
    socket.close();
    return "https://127.0.0.1:" + juce::String (port);
}

class UpdateWindow : public testing::Test
{
protected:
    // Runs once for the suite, before any window is made.
    static void SetUpTestSuite() { tolerateXErrors(); }

    void SetUp() override
    {
        // loadSkinFromArchiveData reports success with an empty string, so any message fails the
        // setup and shows the reason. The built-in archive is checked against the editor's skin
        // engine version.
        ASSERT_EQ (loadSkinFromArchiveData (skin, KestrixSkinData::KestrixSkin_zip,
                                            (size_t) KestrixSkinData::KestrixSkin_zipSize, KestrixDialog::skinEngineVersion), "");
        lookAndFeel.applySkin (&skin);
        // Made the default so the updater's windows draw with the skin; TearDown clears it before
        // lookAndFeel is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // A port of 0 means the server did not start or printed no port.
        ASSERT_GT (server.port, 0);
        // The base address is the server's "files" mode with an empty path, so it ends in a slash;
        // some tests overwrite it.
        settings.setValue ("AUTO_UPDATE_BASE_URL", server.url ("files", ""));
    }

    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    std::unique_ptr<KXAutoUpdate> makeUpdater()
    {
        // The arguments 1, 2, 0 make the installed version 1.2.0, shown as "1.02.00" in the info
        // label and compared with each feed's version.
        auto updater = std::make_unique<KXAutoUpdate> (&skin, 1, 2, 0, &settings, juce::String());
        // Trusts the test server's own certificate and Ed25519 public key.
        updater->setTrust (server.trust());
        return updater;
    }

    void serveFeed (const juce::String& version, const juce::String& extra = {})
    {
        // The installer URL uses the server's "slow" mode, and linuxExtension ".run" is why the
        // saved file is "setup.bin.run". The signature attribute is empty unless the test signed a
        // package first, so signing must come before serveFeed.
        server.serveText (feedPath, "<kestrix><VERSION " + version + "><URL linux=\"" + server.url ("slow", "setup.bin")
                                        + "\" linuxExtension=\".run\" signature=\"" + signature + "\"/></VERSION>"
                                        + "<RELEASENOTES url=\"" + server.url ("files", "notes.txt") + "\"/>" + extra
                                        + "</kestrix>");
    }

    // Gives each test a home folder of its own, which the updater takes as the default download
    // folder.
    TempHome home;
    SkinManager skin;
    KXLookAndFeel lookAndFeel;
    // The 120 is passed to the server script as --slow-ms.
    UpdateTestServer server { 120 };
    // Takes the updater's prompts in place of real dialogs. Tests queue folder answers and read
    // the recorded requests and alerts.
    ScriptedPrompts prompts;
    // Handed to every updater; SetUp writes the base address into it.
    juce::PropertySet settings;
    juce::String signature;
};
} // namespace

TEST_F (UpdateWindow, BuildsTheViewsFromTheSkin)
{
    auto updater = makeUpdater();
    // The progress view and the information view get these sizes from the skin.
    EXPECT_EQ (updater->getBounds(), juce::Rectangle<int> (0, 0, 400, 145));
    EXPECT_EQ (updater->getInfoView()->getBounds(), juce::Rectangle<int> (0, 0, 550, 475));
    EXPECT_EQ (updater->getInfoView()->getName(), "Update Info");

    for (auto* name : { "infoLabel", "infoNotes", "infoOkayButton", "infoCancelButton" })
        EXPECT_NE (childNamed (updater->getInfoView(), name), nullptr) << name;
    for (auto* name : { "progressDownloadLabel", "progressCancelButton" })
        EXPECT_NE (childNamed (updater.get(), name), nullptr) << name;
    // Exactly four children; a button label or a start-up toggle would raise the count.
    EXPECT_EQ (updater->getInfoView()->getNumChildComponents(), 4) << "no button label and no start-up toggle";
    EXPECT_EQ (childNamed<juce::Label> (updater.get(), "progressDownloadLabel")->getText(), "Downloading update...");
    EXPECT_EQ (childNamed<juce::Button> (updater->getInfoView(), "infoOkayButton")->getTooltip(), "OK");
    // Each drawable button carries its caption in a label of its own.
    for (auto [view, name, caption] : { std::tuple (updater->getInfoView(), "infoOkayButton", "OK"),
                                        std::tuple (updater->getInfoView(), "infoCancelButton", "Cancel"),
                                        std::tuple ((juce::Component*) updater.get(), "progressCancelButton", "Cancel") })
        EXPECT_EQ (childNamed<BVSDrawableButton> (view, name)->getLabel()->getText(), caption);

    // Every widget lies inside its view.
    for (auto* view : { (juce::Component*) updater.get(), updater->getInfoView() })
        for (auto* child : view->getChildren())
            EXPECT_TRUE (view->getLocalBounds().contains (child->getBounds())) << child->getName();

    // Making the updater already wrote the default download folder into the settings.
    EXPECT_EQ (settings.getValue ("AUTO_UPDATE_DIR"), home.path().getFullPathName()) << "the home folder by default";
}

TEST_F (UpdateWindow, InformationWindowAnswers)
{
    // Served under the "files" mode and linked from every feed by serveFeed.
    server.serveText ("notes.txt", "Version 1.3.1\n- Faster loading of large sessions.\n- The mixer remembers its last view.");
    server.serveText ("eol.txt", "This product has reached the end of its life.");
    // An HTML page behind the end-of-life notes link; the window must show noEolNotesText instead
    // of it.
    server.serveText ("html.txt", "<!DOCTYPE html><html><body>Sign in</body></html>");
    const auto eolNotes = "<EOLNOTES url=\"" + server.url ("files", "eol.txt") + "\"/>";

    // A null label means no window should open, and a null notes skips the notes check.
    // cancelShown decides both Cancel's visibility and OK's expected position.
    const struct
    {
        const char* what;
        juce::String version, extra, button;
        int expected;
        const char* label;  // null: no window
        const char* notes;
        bool cancelShown;
    } cases[] = {
        { "newer, OK", "major=\"1\" minor=\"3\" revision=\"1\" compatibility=\"1\"", {}, "infoOkayButton", updateAccepted,
          "Version 1.03.01 is available. You have version 1.02.00 installed.",
          "Version 1.3.1\n- Faster loading of large sessions.\n- The mixer remembers its last view.", true },
        { "newer, Cancel", "major=\"1\" minor=\"3\" compatibility=\"1\"", {}, "infoCancelButton", updateDeclined,
          "Version 1.03.00 is available.", nullptr, true },
        { "newer, window closed", "major=\"1\" minor=\"3\" compatibility=\"1\"", {}, "", updateDeclined, "is available.", nullptr, true },
        { "newer, manual install", "major=\"2\"", {}, "infoOkayButton", updateManual, "Version 2.00.00", nullptr, true },
        { "end of life", "major=\"1\" minor=\"2\" eol=\"1\"", eolNotes, "infoOkayButton", updateDeclined,
          "1.2.0 is the final version of Kestrix. No future updates are planned.",
          "This product has reached the end of its life.", false },
        { "end of life, notes as html", "major=\"1\" eol=\"1\"",
          "<EOLNOTES url=\"" + server.url ("files", "html.txt") + "\"/>", "infoOkayButton", updateDeclined,
          "1.0.0 is the final version", noEolNotesText, false },
        { "same version", "major=\"1\" minor=\"2\" compatibility=\"1\"", eolNotes, "infoOkayButton", updateNone, nullptr, nullptr, false },
    };

    // Each case serves a fresh feed and makes a fresh updater, which reads that feed in
    // showUpdateInfo.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        serveFeed (c.version, c.extra);
        auto updater = makeUpdater();
        juce::String label, notes;
        bool cancelShown = false;
        // Stays at -1 when no window was inspected.
        int okX = -1;
        InfoWindowAnswer answer (*updater, c.button, [&] (juce::DialogWindow& window) {
            EXPECT_EQ (window.getName(), "Software Update");
            label = childNamed<juce::Label> (updater->getInfoView(), "infoLabel")->getText();
            notes = childNamed<juce::TextEditor> (updater->getInfoView(), "infoNotes")->getText();
            cancelShown = childNamed (updater->getInfoView(), "infoCancelButton")->isVisible();
            okX = childNamed (updater->getInfoView(), "infoOkayButton")->getX();
        });

        // Blocks until the window is answered; the timer-driven answer runs inside this call.
        EXPECT_EQ (updater->showUpdateInfo ({}), c.expected);
        // A window opened exactly when the case expects a label.
        EXPECT_EQ (answer.answered, c.label != nullptr);
        if (c.label == nullptr)
            continue;
        // Uses contains, so a case may check only part of the label.
        EXPECT_TRUE (label.contains (c.label)) << label;
        if (c.notes != nullptr)
        {
            EXPECT_EQ (notes, c.notes);
        }
        EXPECT_EQ (cancelShown, c.cancelShown);
        // Beside Cancel, OK sits at 334. Alone it is centred in the 550-wide view: (550 - 92) / 2
        // = 229.
        EXPECT_EQ (okX, c.cancelShown ? 334 : (550 - 92) / 2) << "OK beside Cancel, or centred alone";
    }
    EXPECT_FALSE (settings.containsKey ("AUTO_UPDATE_SKIP_CHECK")) << "read, never written without a toggle";
}

// A check that read no feed says why: the build names no server (nothing is asked), or the
// server could not be reached or answered with something that is not a feed.
TEST_F (UpdateWindow, NoFeedSaysWhyAndOpensNoWindow)
{
    // 262145 copies of the four-byte "<a/>" make 1048580 bytes, just over 1 MiB (1048576).
    server.serveText (feedPath, juce::String::repeatedString ("<a/>", (1 << 20) / 4 + 1));
    // A plain-text body at the path that the "notxml" base address leads to.
    server.serveText ("notxml/" + feedPath, "this is not a feed");
    // The empty and the http base addresses both give updateNoAddress; every https failure gives
    // updateUnreachable.
    const struct
    {
        const char* what;
        juce::String base;
        int expected;
    } cases[] = {
        { "no base address", "", updateNoAddress },
        { "http base address", "http://127.0.0.1:" + juce::String (server.port) + "/files", updateNoAddress },
        { "nothing listens there", refusedLocalAddress(), updateUnreachable },
        { "feed over 1 MiB", server.url ("files", ""), updateUnreachable },
        { "not found", server.url ("files", "elsewhere"), updateUnreachable },
        { "not XML", server.url ("files", "notxml"), updateUnreachable },
    };
    for (const auto& c : cases)
    {
        // Each case overwrites the base address before the updater that reads it is made.
        settings.setValue ("AUTO_UPDATE_BASE_URL", c.base);
        auto updater = makeUpdater();
        // Armed to answer a window, so one that appears sets answered instead of hanging the test.
        InfoWindowAnswer answer (*updater, "infoOkayButton");
        EXPECT_EQ (updater->showUpdateInfo ({}), c.expected) << c.what;
        EXPECT_FALSE (answer.answered) << c.what;
    }
}

// "Check for updates..." in the standalone editor tells the user why it found nothing, while the
// check the editor starts by itself stays silent about it.
TEST (UpdateCheck, TheMenuCommandSaysWhyItFoundNothingAndTheStartUpCheckStaysSilent)
{
    // This test has no fixture, so it makes its own home folder and prompt recorder.
    TempHome home;
    ScriptedPrompts prompts;
    const struct
    {
        const char* what;
        juce::String base;
        PromptService::Icon icon;
        juce::String message;
    } cases[] = {
        { "no address in this build", "", PromptService::Icon::info,
          "This build of Kestrix 4 has no update address, so it cannot check for updates.\n"
          "Please visit https://www.brelvin-audio.example for the latest version." },
        { "no server there", refusedLocalAddress(), PromptService::Icon::warning,
          "The update server could not be reached.\nPlease check the internet connection, then try again." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        prompts.alerts.clear();
        // A fresh context for each case, with its own settings.
        AppContext context { true, nullptr };
        context.settings->getUserSettings()->setValue ("AUTO_UPDATE_BASE_URL", c.base);
        {
            KestrixDialog dialog (context); // starts the check in the background
            // Gives the start-up check one second to fail; it must raise no alert.
            pumpMessages (1000);
            EXPECT_TRUE (prompts.alerts.empty());

            // Invoked while the dialog lives; the inner scope then destroys the dialog before the
            // alerts are read.
            context.commandTarget->invokeCommand (34);
        }
        // The standalone editor made the context's look the default one.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        // Exactly one alert, from the command and not from the start-up check.
        ASSERT_EQ (prompts.alerts.size(), 1u);
        EXPECT_EQ (prompts.alerts[0].icon, c.icon);
        EXPECT_EQ (prompts.alerts[0].title, "Kestrix 4");
        EXPECT_EQ (prompts.alerts[0].message, c.message);
    }
}

TEST_F (UpdateWindow, DownloadsIntoTheChosenFolderWithProgress)
{
    // 400000 zeroed bytes served as the installer, kept for comparison with what gets saved.
    const auto package = server.serve ("setup.bin", juce::MemoryBlock (400000, true));
    // Signed before serveFeed, which copies signature into the feed.
    signature = server.sign (package);
    server.serveText ("notes.txt", "Version 1.3.1\n\n- IR slots load large WAV files faster.\n- The frequency panel keeps its "
                                   "zoom between sessions.\n- Fixed: the audition volume could jump when a slot was muted.");
    serveFeed ("major=\"1\" minor=\"3\" revision=\"1\" compatibility=\"1\"");

    auto updater = makeUpdater();
    // The info window is captured to update-info.png before OK is pressed.
    InfoWindowAnswer answer (*updater, "infoOkayButton", [] (juce::DialogWindow& window) {
        saveArtifact (window, "update-info.png");
    });
    // Accepting leaves the feed's update information in the updater for startDownload below.
    ASSERT_EQ (updater->showUpdateInfo ({}), updateAccepted);

    // Registered before the download starts, so its completion message cannot be missed.
    ChangeCounter listener;
    updater->addChangeListener (&listener);
    const auto folder = home.path().getChildFile ("Downloads");
    folder.createDirectory();
    // The folder chooser will answer with the Downloads folder.
    prompts.fileAnswers.push_back ({ folder });

    // Opens the progress window with no parent before the download starts.
    updater->launchProgressWindow (nullptr);
    // startDownload asks for a folder through the prompts, starting at the stored AUTO_UPDATE_DIR
    // (the home folder), and then stores the chosen folder back.
    ASSERT_TRUE (updater->startDownload (updater->getUpdateInfo(), updater->getKeyText()));
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Save installer to...");
    EXPECT_EQ (prompts.fileRequests[0].initial, home.path());
    EXPECT_EQ (settings.getValue ("AUTO_UPDATE_DIR"), folder.getFullPathName());

    auto* bar = childNamed<BVSProgressBar> (updater.get(), "progressBar");
    ASSERT_NE (bar, nullptr);
    // Waits up to 10 s for the bar to lie between 40 % and 80 %, so the screenshot shows a
    // download under way.
    ASSERT_TRUE (pumpUntil ([bar] { return bar->progress > 0.4 && bar->progress < 0.8; }, 10000));
    auto* window = updater->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Kestrix 4 Update");
    // Lets the window repaint the new progress before the snapshot.
    pumpMessages (150);
    saveArtifact (*window, "update-progress.png");

    // Allows up to 15 s for the download to finish.
    ASSERT_TRUE (pumpUntil ([&] { return listener.count > 0; }, 15000));
    // Exactly one message, however many progress updates came.
    EXPECT_EQ (listener.count, 1);
    // downloadVerified: the saved bytes matched the signature in the feed.
    EXPECT_EQ (listener.resultSeen, downloadVerified);
    EXPECT_EQ (updater->getDownloadedFile(), folder.getChildFile ("setup.bin.run"));
    juce::MemoryBlock written;
    updater->getDownloadedFile().loadFileAsData (written);
    EXPECT_EQ (written, package);
    // After completion the label switches to "Processing..." and Cancel is disabled, then the
    // window closes on its own.
    EXPECT_EQ (childNamed<juce::Label> (updater.get(), "progressDownloadLabel")->getText(), "Processing...");
    EXPECT_FALSE (childNamed (updater.get(), "progressCancelButton")->isEnabled());
    EXPECT_TRUE (pumpUntil ([&] { return updater->findParentComponentOfClass<juce::DialogWindow>() == nullptr; }, 2000))
        << "the progress window closes";
}

TEST_F (UpdateWindow, CancellingTheDownloadWritesNothing)
{
    const auto package = server.serve ("setup.bin", juce::MemoryBlock (400000, true));
    signature = server.sign (package);
    serveFeed ("major=\"1\" minor=\"3\" compatibility=\"1\"");
    const auto folder = home.path().getChildFile ("Downloads");
    folder.createDirectory();

    auto updater = makeUpdater();
    UpdateInfo info;
    // readFeed fills info directly, with no window.
    ASSERT_TRUE (updater->readFeed ({}, info));

    // A cancelled folder chooser starts nothing.
    EXPECT_FALSE (updater->startDownload (info, {}));
    EXPECT_EQ (updater->getDownloadThread(), nullptr);

    const struct
    {
        const char* what;
        std::function<void (BVSAutoUpdate&)> cancel;
    } cases[] = {
        { "cancel button", [] (BVSAutoUpdate& u) { childNamed<juce::Button> (&u, "progressCancelButton")->triggerClick(); } },
        { "window closed", [] (BVSAutoUpdate& u) { u.findParentComponentOfClass<juce::DialogWindow>()->closeButtonPressed(); } },
    };
    // Both cases share one updater; each queues a folder answer and opens a new progress window.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A listener per case, removed before it goes out of scope at the end of the iteration.
        ChangeCounter listener;
        updater->addChangeListener (&listener);
        prompts.fileAnswers.push_back ({ folder });
        updater->launchProgressWindow (nullptr);
        ASSERT_TRUE (updater->startDownload (info, {}));
        // Waits for the thread to run, then 100 ms more, so the download is under way when it is
        // cancelled.
        ASSERT_TRUE (pumpUntil ([&] { return updater->getDownloadThread()->isThreadRunning(); }, 5000));
        pumpMessages (100);
        c.cancel (*updater);

        ASSERT_TRUE (pumpUntil ([&] { return listener.count > 0; }, 10000));
        EXPECT_EQ (listener.resultSeen, downloadCanceled);
        // Cancelling leaves no partial file or folder behind.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        updater->removeChangeListener (&listener);
        // Waits for the progress window to close before the next case opens another.
        pumpUntil ([&] { return updater->findParentComponentOfClass<juce::DialogWindow>() == nullptr; }, 2000);
    }
}
} // namespace kx::test
