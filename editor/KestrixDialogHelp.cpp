// The Help menu's functions of the editor: the update check and the end of a download, the
// About box and the release notes.
#include "editor/KestrixDialog.h"

#include "KestrixSkinData.h"
#include "engine/PromptService.h"
#include "engine/SystemOpener.h"
#include "shell/KXWebAddresses.h"
#include "skin/shapes/BVSLabelComponent.h"

namespace kx
{
namespace
{
    // With the "%0.2d" fields the minor and revision parts take two digits, so 1, 2, 0 shows as
    // "Version 1.02.00".
    constexpr int versionMajor = 1, versionMinor = 2, versionRevision = 0;
    // The release-notes holder and its text editor both take this size in pixels.
    constexpr int releaseNotesWidth = 800, releaseNotesHeight = 500;
    const juce::String releaseNotesEntry = "Kestrix 4 Release Notes.txt";

    // Returns an empty string when the notes entry is missing or its stream cannot be opened, so
    // the notes window then shows no text.
    juce::String readReleaseNotes()
    {
        // The stream reads the built-in archive bytes in place, without keeping a copy of its own.
        juce::MemoryInputStream stream (KestrixSkinData::KestrixSkin_zip, (size_t) KestrixSkinData::KestrixSkin_zipSize, false);
        // The zip file borrows the stream without owning it; both are locals, so both live until
        // the text has been read.
        juce::ZipFile archive (&stream, false);
        // The entry name must match exactly, case included.
        if (auto* entry = archive.getEntry (releaseNotesEntry, false))
            if (std::unique_ptr<juce::InputStream> in { archive.createStreamForEntry (*entry) })
                return in->readEntireStreamAsString();
        return {};
    }
} // namespace

bool KestrixDialog::showUpdateCheckResult()
{
    if (! isStandalone)
    {
        // In a plug-in the user is pointed to the product page instead of being offered an update.
        PromptService::get().showAlert (PromptService::Icon::info, "Kestrix 4",
                                        "Please visit the Kestrix 4 product page at " + juce::String (web::siteUrl)
                                            + " for the latest plugin version.");
        return false;
    }
    return false;
}

void KestrixDialog::finishUpdateDownload (int downloadState, const juce::File& downloadedFile, bool verified)
{
    // A downloaded installer is never started from here: the user gets its folder and runs
    // it themselves, and only a download the updater verified is offered at all.
    if (downloadState == 1 && verified && downloadedFile.existsAsFile())
    {
        SystemOpener::get().open (downloadedFile.getParentDirectory().getFullPathName());
        return;
    }
    // State 2 means a cancelled download; state 1 arrives here only when the download was
    // unverified or its file is missing, and is reported as an error like state 3; any other state
    // shows nothing.
    if (downloadState == 2)
        PromptService::get().showAlert (PromptService::Icon::warning, "Software Update", "Update canceled.");
    else if (downloadState == 1 || downloadState == 3)
        PromptService::get().showAlert (PromptService::Icon::warning, "Software Update", "Download error.");
}

void KestrixDialog::showAboutBox()
{
    // Without a built About box nothing is shown; each label and the link button is filled only
    // when it exists.
    if (aboutBox == nullptr)
        return;

    if (labelVersion != nullptr)
        labelVersion->setText (juce::String::formatted ("Version %d.%0.2d.%0.2d", versionMajor, versionMinor, versionRevision),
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
    // setNonOwned lets the window show the box without deleting it, so the same component is
    // reused on each opening.
    aboutOptions.content.setNonOwned (aboutBox.get());
    // Centred over the editor; Escape closes it.
    aboutOptions.componentToCentreAround = this;
    aboutOptions.dialogBackgroundColour = juce::Colour (0xFFACACAC);
    aboutOptions.escapeKeyTriggersCloseButton = true;
    launchWindow (aboutOptions);
}

void KestrixDialog::showReleaseNotes()
{
    // The holder and editor are built on the first call and then kept, so later calls show the
    // same text without reading the archive again.
    if (releaseNotesHolder == nullptr)
    {
        releaseNotesHolder = std::make_unique<juce::Component> ("Release Notes");
        releaseNotesHolder->setSize (releaseNotesWidth, releaseNotesHeight);
        releaseNotesEditor = std::make_unique<juce::TextEditor>();
        releaseNotesEditor->setSize (releaseNotesWidth, releaseNotesHeight);
        releaseNotesEditor->setMultiLine (true);
        releaseNotesEditor->setReadOnly (true);
        releaseNotesEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
        releaseNotesEditor->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        releaseNotesEditor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
        // Passing false sends no change message while the text is filled in.
        releaseNotesEditor->setText (readReleaseNotes(), false);
        releaseNotesHolder->addAndMakeVisible (*releaseNotesEditor);
    }

    releaseNotesOptions.dialogTitle = "Release Notes";
    // Not owned by the window, like the About box, so closing the window keeps the notes for the
    // next opening.
    releaseNotesOptions.content.setNonOwned (releaseNotesHolder.get());
    releaseNotesOptions.componentToCentreAround = this;
    releaseNotesOptions.dialogBackgroundColour = juce::Colour (0xFFD3D3D3);
    releaseNotesOptions.escapeKeyTriggersCloseButton = true;
    launchWindow (releaseNotesOptions);
}
} // namespace kx
