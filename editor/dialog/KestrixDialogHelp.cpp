// The Help menu's functions of the editor: the update check and the end of a download, the
// About box and the release notes.
#include "editor/dialog/KestrixDialog.h"

#include "KestrixSkinData.h"
#include "engine/PromptService.h"
#include "engine/SystemOpener.h"
#include "engine/context/AppContext.h"
#include "engine/settings/GlobalSettings.h"
#include "shell/update/KXAutoUpdate.h"
#include "shell/update/KXAutoUpdateThread.h"
#include "shell/KXWebAddresses.h"
#include "skin/shapes/BVSLabelComponent.h"

namespace kx
{
namespace
{
    // This version triple feeds both the update check (the update thread and the updater object)
    // and the version label in the About box, so changing it here changes both.
    constexpr juce::uint32 versionMajor = 1, versionMinor = 2, versionRevision = 0;
    constexpr int releaseNotesWidth = 800, releaseNotesHeight = 500;
    // The release notes are looked up inside the skin archive that is embedded in the binary. The
    // lookup is case-sensitive, so this name must match the entry in the zip exactly.
    const juce::String releaseNotesEntry = "Kestrix 4 Release Notes.txt";

    // Returns an empty string when the entry is missing or cannot be opened. The release notes
    // window then shows an empty editor rather than failing.
    juce::String readReleaseNotes()
    {
        // With keepInternalCopy false, the stream reads the embedded bytes in place instead of
        // copying them.
        juce::MemoryInputStream stream (KestrixSkinData::KestrixSkin_zip, (size_t) KestrixSkinData::KestrixSkin_zipSize, false);
        // The archive gets the stream without taking ownership, so it will not delete this stack
        // object. The stream is declared first, so it is destroyed after the archive that reads
        // from it.
        juce::ZipFile archive (&stream, false);
        if (auto* entry = archive.getEntry (releaseNotesEntry, false))
            if (std::unique_ptr<juce::InputStream> in { archive.createStreamForEntry (*entry) })
                return in->readEntireStreamAsString();
        return {};
    }
} // namespace

// Only one update thread is started per dialog. Once updateThread exists, later calls return here,
// because nothing in this method resets it.
void KestrixDialog::startUpdateCheck()
{
    // The check also needs settings, because the thread is given the user settings object.
    if (updateThread != nullptr || appContext->settings == nullptr)
        return;
    updateThread = std::make_unique<KXAutoUpdateThread>();
    const UpdateVersion program { versionMajor, versionMinor, versionRevision };
    // The firmware version is passed as the unknown marker, so this check compares only the
    // program version.
    const UpdateVersion noFirmware { UpdateVersion::unknownFirmware, 0, 0 };
    updateThread->start (0, appContext->settings->getUserSettings(), program, noFirmware, {});
}

// Every path shown returns false. Plugin builds only get a pointer to the web site. Standalone
// builds create a new updater on each call, replacing and destroying any earlier one, and register
// the dialog to hear its changes.
bool KestrixDialog::showUpdateCheckResult()
{
    if (! isStandalone)
    {
        PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4",
                                        "Please visit the Kestrix 4 product page at " + juce::String (web::siteUrl)
                                            + " for the latest plugin version.");
        return false;
    }

    // When there is no settings object, the updater is given a null settings pointer rather than
    // skipping the check.
    auto* settings = appContext->settings != nullptr ? appContext->settings->getUserSettings() : nullptr;
    autoUpdate = std::make_unique<KXAutoUpdate> (appContext->skinManager.get(), versionMajor, versionMinor,
                                                 versionRevision, settings, juce::String());
    autoUpdate->addChangeListener (this);

    // Each known result code gets its own message. Any other code falls to the default case and
    // shows nothing.
    switch (autoUpdate->showUpdateInfo ({}))
    {
        case updateNone:
            PromptService::get().showAlert (PromptService::Icon::info, "Software Update", "No update available.");
            break;
        case updateNoAddress:
            PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4",
                                            "This build of Kestrix 4 has no update address, so it cannot check for updates.\n"
                                            "Please visit " + juce::String (web::siteUrl) + " for the latest version.");
            break;
        case updateUnreachable:
            PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4",
                                            "The update server could not be reached.\n"
                                            "Please check the internet connection, then try again.");
            break;
        case updateAccepted:
            // The progress window is opened before the download starts. If startDownload fails at
            // once, the dialog window that now contains the updater is found and its modal state
            // is ended with 0, which closes it.
            autoUpdate->launchProgressWindow (this);
            if (! autoUpdate->startDownload (autoUpdate->getUpdateInfo(), autoUpdate->getKeyText()))
                if (auto* window = autoUpdate->findParentComponentOfClass<juce::DialogWindow>())
                    window->exitModalState (0);
            break;
        case updateManual:
            PromptService::get().showAlert (PromptService::Icon::info, "Software Update",
                                            "The available update must be installed manually.\n\n"
                                            "Please contact the support team at " + juce::String (web::supportUrl)
                                                + " to download the latest version.");
            break;
        default:
            break;
    }
    return false;
}

void KestrixDialog::finishUpdateDownload (int downloadState, const juce::File& downloadedFile)
{
    // A downloaded installer is never started from here: the user gets its folder and runs
    // it themselves, and only a package the updater verified counts as downloaded.
    if (downloadState == downloadVerified && downloadedFile.existsAsFile())
    {
        SystemOpener::get().open (downloadedFile.getParentDirectory().getFullPathName());
        return;
    }
    // A verified state whose file no longer exists falls through to the "Download error" alert.
    // States other than verified, canceled and error show nothing.
    if (downloadState == downloadCanceled)
        PromptService::get().showAlert (PromptService::Icon::warning, "Software Update", "Update canceled.");
    else if (downloadState == downloadVerified || downloadState == downloadError)
        PromptService::get().showAlert (PromptService::Icon::warning, "Software Update", "Download error.");
}

void KestrixDialog::showAboutBox()
{
    // Without an About box built from the skin, there is nothing to show. Each label inside it is
    // optional and is filled only if it exists.
    if (aboutBox == nullptr)
        return;

    if (labelVersion != nullptr)
        labelVersion->setText (juce::String::formatted ("Version %d.%0.2d.%0.2d", (int) versionMajor, (int) versionMinor, (int) versionRevision),
                               juce::dontSendNotification);
    if (labelCopyright != nullptr)
        labelCopyright->setText (juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 2025-"))
                                     + juce::String (juce::Time::getCurrentTime().getYear()) + " Brelvin Audio",
                                 juce::dontSendNotification);
    if (btnUrl != nullptr)
    {
        const auto text = "For updates please visit " + juce::String (web::siteName);
        btnUrl->setButtonText (text);
        btnUrl->setTooltip (text); // its link, the web site, is set when it is built
    }

    aboutOptions.dialogTitle = "About Kestrix 4";
    // The window shows the About box without owning it. The dialog keeps ownership, so the same
    // box can be opened again.
    aboutOptions.content.setNonOwned (aboutBox.get());
    aboutOptions.componentToCentreAround = this;
    aboutOptions.dialogBackgroundColour = juce::Colour (0xFFACACAC);
    aboutOptions.escapeKeyTriggersCloseButton = true;
    launchWindow (aboutOptions);
}

void KestrixDialog::showReleaseNotes()
{
    // The holder and editor are built on the first call only and reused afterwards. This means the
    // notes are read from the archive just once.
    if (releaseNotesHolder == nullptr)
    {
        releaseNotesHolder = std::make_unique<juce::Component> ("Release Notes");
        releaseNotesHolder->setSize (releaseNotesWidth, releaseNotesHeight);
        releaseNotesEditor = std::make_unique<juce::TextEditor>();
        // The editor has the same size as its holder, so it fills the whole window content.
        releaseNotesEditor->setSize (releaseNotesWidth, releaseNotesHeight);
        releaseNotesEditor->setMultiLine (true);
        releaseNotesEditor->setReadOnly (true);
        releaseNotesEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
        releaseNotesEditor->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        releaseNotesEditor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
        releaseNotesEditor->setText (readReleaseNotes(), false);
        releaseNotesHolder->addAndMakeVisible (*releaseNotesEditor);
    }

    releaseNotesOptions.dialogTitle = "Release Notes";
    // As with the About box, the window borrows the holder and does not delete it when it closes.
    releaseNotesOptions.content.setNonOwned (releaseNotesHolder.get());
    releaseNotesOptions.componentToCentreAround = this;
    releaseNotesOptions.dialogBackgroundColour = juce::Colour (0xFFD3D3D3);
    releaseNotesOptions.escapeKeyTriggersCloseButton = true;
    launchWindow (releaseNotesOptions);
}
} // namespace kx
