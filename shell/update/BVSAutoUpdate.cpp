/*
 * Checks a feed for a newer program version, shows the outcome in a skinned modal info view, and
 * downloads the chosen installer on a worker thread while a progress view is open. The component
 * itself is the progress view; infoView is a separate component shown in its own modal dialog.
 * showUpdateInfo reads the feed, fills the info view and returns one of the update codes.
 * startDownload asks for a folder and starts the download thread plus two timers. The component's
 * timer supervises the thread and closes the progress window when the thread ends; ProgressMirror
 * copies the shared progress value into the bar more often. The final result is stored under
 * resultLock and announced with a synchronous change message.
 */
#include "shell/update/BVSAutoUpdate.h"

#include "engine/PromptService.h"
#include "shell/update/BVSAutoUpdateDownloadThread.h"
#include "shell/update/UpdateFeed.h"
#include "shell/update/UpdateFetcher.h"
#include "shell/update/UpdatePackage.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/overlays/BVSProgressBar.h"
#include "skin/properties/LabelProperties.h"
#include "skin/shapes/BVSLabelComponent.h"

namespace kx
{
namespace
{
// Settings keys for the last chosen download folder and for the user's choice to skip the check at
// startup.
const char* const downloadFolderKey = "AUTO_UPDATE_DIR";
const char* const skipCheckKey = "AUTO_UPDATE_SKIP_CHECK";
// Background of both the info dialog and the progress dialog.
const juce::Colour windowBackground (0xffd3d3d3);

std::unique_ptr<BVSLabelComponent> makeLabel (const SkinManager& skin, const juce::XmlElement& widget,
                                              const juce::String& name)
{
    auto label = buildLabelFromSkin (&skin, widget);
    label->setName (name);
    return label;
}

// A read-only, multi-line, word-wrapped box for release or end-of-life notes. Its place and font
// come from the skin widget, and fontSize overrides only the font's height.
std::unique_ptr<juce::TextEditor> makeNotesBox (const SkinManager& skin, const juce::XmlElement& widget)
{
    auto notes = std::make_unique<juce::TextEditor> ("infoNotes");
    notes->setMultiLine (true, true);
    notes->setReadOnly (true);
    notes->setCaretVisible (false);
    notes->setScrollbarsShown (true);
    notes->setBounds (readSkinBoundsWithFallback (widget));
    auto font = readSkinFont (&skin, widget, "font", notes->getFont());
    if (widget.hasAttribute ("fontSize"))
        font.setHeight ((float) widget.getDoubleAttribute ("fontSize"));
    notes->setFont (font);
    // Black on white, without a visible border.
    notes->setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    notes->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    notes->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    notes->setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
    notes->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    notes->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    notes->setIndents (8, 8);
    notes->setBorder ({});
    return notes;
}

// Every label is optional: a skin without it leaves the pointer null, and the text is then
// dropped.
void setLabelText (BVSLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}
} // namespace

/** Copies the download's progress into the bar on the message thread, more often than the
    supervision looks at the download. */
struct BVSAutoUpdate::ProgressMirror : private juce::Timer
{
    explicit ProgressMirror (BVSAutoUpdate& updater) : owner (updater) {}
    ~ProgressMirror() override { stopTimer(); }

    // 50 ms, so the bar moves smoothly between supervision ticks.
    void start() { startTimer (50); }
    void stop() { stopTimer(); }

private:
    void timerCallback() override { owner.showProgress(); }

    BVSAutoUpdate& owner;
};

// Builds no widgets, info view or progress mirror; without an info view, runInfoWindow returns
// false.
BVSAutoUpdate::BVSAutoUpdate (int code, juce::PropertySet* propertySet)
    : productCode (code), settings (propertySet)
{
    loadSettings();
}

BVSAutoUpdate::BVSAutoUpdate (const SkinManager* skin, juce::uint32 programMajor, juce::uint32 programMinor,
                              juce::uint32 programRevision, juce::PropertySet* propertySet, const juce::String& key)
    : programVersion { programMajor, programMinor, programRevision },
      infoView (std::make_unique<juce::Component> ("Update Info")),
      settings (propertySet),
      keyText (key),
      progressMirror (std::make_unique<ProgressMirror> (*this))
{
    // Widgets come from the skin only when it has a layout; otherwise every widget pointer stays
    // null and both views keep their starting sizes.
    if (skin != nullptr && skin->getLayoutXml() != nullptr)
        buildWidgets (*skin);
    setSize (progressSize.getWidth(), progressSize.getHeight());
    infoView->setSize (infoSize.getWidth(), infoSize.getHeight());
    // Runs after buildWidgets, so the startup toggle shows the stored choice.
    loadSettings();
}

BVSAutoUpdate::~BVSAutoUpdate()
{
    // Timers stop first, so no tick runs against the thread while it is being destroyed.
    stopTimer();
    progressMirror.reset();
    downloadThread.reset();
}

void BVSAutoUpdate::buildWidgets (const SkinManager& skin)
{
    const auto* section = findSkinSection (&skin, "AutoUpdateSkin");
    if (section == nullptr)
        return;

    // Each size comes from the section's attributes; a missing attribute keeps the current value.
    progressSize.setSize (section->getIntAttribute ("progressWidth", progressSize.getWidth()),
                          section->getIntAttribute ("progressHeight", progressSize.getHeight()));
    infoSize.setSize (section->getIntAttribute ("infoWidth", infoSize.getWidth()),
                      section->getIntAttribute ("infoHeight", infoSize.getHeight()));

    // The text is "OK" only for infoOkayButton and "Cancel" for every other name; each button
    // reports to this component's buttonClicked.
    auto button = [this, &skin] (const juce::XmlElement& widget, const juce::String& name, juce::Component& parent) {
        std::unique_ptr<BVSDrawableButton> built (createDrawableButtonFromSkin (&skin, &widget, name));
        built->setLabelText (name == "infoOkayButton" ? "OK" : "Cancel");
        built->addListener (this);
        parent.addAndMakeVisible (*built);
        return built;
    };

    // Unknown widget names are ignored; a repeated name builds the widget again and replaces the
    // earlier one.
    forEachWidget (section, [&] (const juce::String& name, const juce::XmlElement& widget) {
        if (name == "progressDownloadLabel")
        {
            progressDownloadLabel = makeLabel (skin, widget, name);
            progressDownloadLabel->setText ("Downloading update...", juce::dontSendNotification);
            addAndMakeVisible (*progressDownloadLabel);
        }
        else if (name == "progressBar")
        {
            progressBar = std::make_unique<BVSProgressBar>();
            progressBar->setName (name);
            // The bar's own percentage text cannot be read on the skin's fill colours; the
            // bar's length says it.
            progressBar->setPercentageDisplay (false);
            progressBar->setBounds (readSkinBoundsWithFallback (widget));
            juce::uint32 colour = 0;
            // A colour is applied only when the widget defines it.
            if (readSkinColour (widget, "foregroundColor", colour))
                progressBar->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (colour));
            if (readSkinColour (widget, "backgroundColor", colour))
                progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colour (colour));
            addAndMakeVisible (*progressBar);
        }
        else if (name == "progressCancelButton")
            progressCancelButton = button (widget, name, *this);
        else if (name == "infoLabel")
            infoView->addAndMakeVisible (*(infoLabel = makeLabel (skin, widget, name)));
        else if (name == "infoButtonLabel")
            infoView->addAndMakeVisible (*(infoButtonLabel = makeLabel (skin, widget, name)));
        else if (name == "infoNotes")
            infoView->addAndMakeVisible (*(infoNotes = makeNotesBox (skin, widget)));
        else if (name == "infoNoCheckOnStartupToggle")
        {
            infoNoCheckOnStartupToggle = std::make_unique<juce::ToggleButton> (widget.getStringAttribute ("text"));
            infoNoCheckOnStartupToggle->setName (name);
            juce::uint32 colour = 0;
            if (readSkinColour (widget, "buttonColor", colour))
                for (auto id : { juce::ToggleButton::textColourId, juce::ToggleButton::tickColourId,
                                 juce::ToggleButton::tickDisabledColourId })
                    infoNoCheckOnStartupToggle->setColour (id, juce::Colour (colour));
            juce::Rectangle<int> bounds;
            readSkinRectangle (widget, "toggleRect", bounds);
            infoNoCheckOnStartupToggle->setBounds (bounds);
            infoNoCheckOnStartupToggle->addListener (this);
            infoView->addAndMakeVisible (*infoNoCheckOnStartupToggle);
        }
        else if (name == "infoOkayButton")
        {
            infoOkayButton = button (widget, name, *infoView);
            // positionX places OK when Cancel is shown beside it; centerPositionX places it when
            // OK is alone, in the end-of-life message.
            okPositionX = widget.getIntAttribute ("positionX", infoOkayButton->getX());
            // Without a centre position the button is centred, rather than pushed to the edge.
            okCenterPositionX = widget.getIntAttribute ("centerPositionX",
                                                        (infoSize.getWidth() - infoOkayButton->getWidth()) / 2);
        }
        else if (name == "infoCancelButton")
            infoCancelButton = button (widget, name, *infoView);
    });
}

void BVSAutoUpdate::loadSettings()
{
    if (settings == nullptr)
        return;

    downloadFolder = settings->getValue (downloadFolderKey);
    // A stored folder that is relative or no longer exists falls back to the home folder, and that
    // path is written back.
    if (! juce::File::isAbsolutePath (downloadFolder) || ! juce::File (downloadFolder).exists())
    {
        downloadFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        settings->setValue (downloadFolderKey, downloadFolder);
    }

    skipCheck = settings->getBoolValue (skipCheckKey, false);
    if (infoNoCheckOnStartupToggle != nullptr)
        infoNoCheckOnStartupToggle->setToggleState (skipCheck, juce::dontSendNotification);
}

void BVSAutoUpdate::saveSkipCheck()
{
    if (infoNoCheckOnStartupToggle != nullptr && settings != nullptr)
        settings->setValue (skipCheckKey, infoNoCheckOnStartupToggle->getToggleState());
}

bool BVSAutoUpdate::getFeedUrl (juce::URL&)
{
    // Product 0, the only one this program knows, has no feed of the base component.
    return false;
}

bool BVSAutoUpdate::readFeed (const juce::String& feedKey, UpdateInfo& out, const std::function<bool()>& shouldStop)
{
    juce::URL feedUrl;
    if (! getFeedUrl (feedUrl))
        return false;

    const UpdateFetcher fetcher (trust.caFile);
    // Progress callback for the fetcher: it returns false to abort once shouldStop says so, and an
    // empty shouldStop never aborts.
    const auto keepGoing = [&shouldStop] (juce::int64, juce::int64) { return ! (shouldStop && shouldStop()); };

    juce::MemoryBlock bytes;
    UpdateFeed feed;
    // The feed document is capped at documentCap bytes. A failed fetch, or a feed that does not
    // parse for feedKey, returns false and leaves out untouched.
    if (fetcher.fetch (feedUrl.toString (true), UpdateFetcher::documentCap, bytes, keepGoing) != UpdateFetcher::Status::ok
        || ! parseUpdateFeed (bytes.getData(), bytes.getSize(), feedKey, feed))
        return false;

    // Notes are optional: with no URL or a failed fetch the fallback text is used instead of
    // failing the whole read.
    const auto fetchNotes = [&] (const juce::String& url, const char* fallback) {
        juce::MemoryBlock notes;
        if (url.isEmpty()
            || fetcher.fetch (url, UpdateFetcher::documentCap, notes, keepGoing) != UpdateFetcher::Status::ok)
            return juce::String (fallback);
        return notesFromDocument (notes, fallback);
    };

    if (feed.hasReleaseNotes)
        feed.info.releaseNotes = fetchNotes (feed.releaseNotesUrl, noReleaseNotesText);
    if (feed.info.eol)
        feed.info.eolNotes = fetchNotes (feed.eolNotesUrl, noEolNotesText);

    // A stop requested during the notes fetch still discards the result, so out is written only by
    // a complete read.
    if (shouldStop && shouldStop())
        return false;
    out = feed.info;
    return true;
}

int BVSAutoUpdate::showUpdateInfo (const juce::String& feedKey)
{
    // Re-enables Cancel, which the Processing stage of an earlier download greys out.
    if (progressCancelButton != nullptr)
    {
        progressCancelButton->setAlpha (1.0f);
        progressCancelButton->setEnabled (true);
    }

    juce::URL feedUrl;
    // A missing feed address and an unreadable feed are reported with different codes.
    if (! getFeedUrl (feedUrl))
        return updateNoAddress;
    if (! readFeed (feedKey, updateInfo))
        return updateUnreachable;

    // A newer version takes priority over an end-of-life notice.
    if (isNewerVersion (updateInfo.version(), programVersion))
    {
        if (infoNotes != nullptr)
            infoNotes->setText (updateInfo.releaseNotes, false);
        setLabelText (infoLabel.get(), updateAvailableText (updateInfo, programVersion));
        setLabelText (infoButtonLabel.get(), "Click OK to download and install the update.");
        if (infoOkayButton != nullptr)
            infoOkayButton->setTopLeftPosition (okPositionX, infoOkayButton->getY());
        if (infoCancelButton != nullptr)
            infoCancelButton->setVisible (true);

        if (! runInfoWindow())
            return updateDeclined;
        // Accepting an update whose compatibility flag is false returns updateManual instead of
        // updateAccepted.
        return updateInfo.compatibility ? updateAccepted : updateManual;
    }

    // End of life with no newer version: the notes are shown with OK alone and centred, and
    // whichever way the dialog closes the code is updateDeclined.
    if (updateInfo.eol)
    {
        if (infoNotes != nullptr)
            infoNotes->setText (updateInfo.eolNotes, false);
        setLabelText (infoLabel.get(), finalVersionText (updateInfo));
        setLabelText (infoButtonLabel.get(), {});
        if (infoOkayButton != nullptr)
            infoOkayButton->setTopLeftPosition (okCenterPositionX, infoOkayButton->getY());
        if (infoCancelButton != nullptr)
            infoCancelButton->setVisible (false);

        runInfoWindow();
        return updateDeclined;
    }
    return updateNone;
}

bool BVSAutoUpdate::runInfoWindow()
{
    if (infoView == nullptr)
        return false;

    // The view is lent to the dialog rather than owned, so it survives for the next showing.
    infoWindowOptions.content.setNonOwned (infoView.get());
    infoWindowOptions.dialogTitle = "Software Update";
    infoWindowOptions.componentToCentreAround = getParentComponent();
    infoWindowOptions.dialogBackgroundColour = windowBackground;
    infoWindowOptions.escapeKeyTriggersCloseButton = true;
    infoWindowOptions.useNativeTitleBar = true;
    infoWindowOptions.resizable = false;
    // Only OK, through closeEnclosingWindow, ends the dialog with 1, which counts as accepted.
    return infoWindowOptions.runModal() == 1;
}

void BVSAutoUpdate::launchProgressWindow (juce::Component* centreAround)
{
    progressWindowOptions.content.setNonOwned (this);
    progressWindowOptions.dialogTitle = "Kestrix 4 Update";
    progressWindowOptions.componentToCentreAround = centreAround;
    progressWindowOptions.dialogBackgroundColour = windowBackground;
    progressWindowOptions.escapeKeyTriggersCloseButton = true;
    progressWindowOptions.useNativeTitleBar = true;
    progressWindowOptions.resizable = false;
    // Returns at once; the supervision tick ends this window through closeEnclosingWindow when the
    // download finishes.
    progressWindowOptions.launchAsync();
}

bool BVSAutoUpdate::chooseDownloadFolder (juce::String& folderPath)
{
    PromptService::FileRequest request;
    request.kind = PromptService::FileRequest::Kind::chooseFolder;
    request.title = "Save installer to...";
    // The last folder is offered as the starting point only when it is an absolute path.
    if (juce::File::isAbsolutePath (downloadFolder))
        request.initial = juce::File (downloadFolder);

    const auto chosen = PromptService::get().chooseFiles (request);
    // Cancelling the chooser keeps the stored folder and stops the download before anything
    // starts.
    if (chosen.isEmpty())
        return false;

    downloadFolder = chosen.getFirst().getFullPathName();
    if (settings != nullptr)
        settings->setValue (downloadFolderKey, downloadFolder);
    folderPath = downloadFolder;
    return true;
}

bool BVSAutoUpdate::startDownload (const UpdateInfo& info, const juce::String& key)
{
    juce::String folder;
    if (! chooseDownloadFolder (folder))
        return false;

    // A name the feed chose that is not a plain file name in that folder leaves the target
    // empty; the download then ends at once with an error, without fetching anything.
    const auto target = makeDownloadTarget (juce::File (folder), info.url, info.extension);

    // Any earlier download is stopped and destroyed, and its result cleared, before the new one
    // starts, so supervision never reads a stale thread.
    stopTimer();
    downloadThread.reset();
    {
        const juce::ScopedLock lock (resultLock);
        downloadResult = downloadNone;
    }
    progress = 0.0;
    showProgress();
    setLabelText (progressDownloadLabel.get(), "Downloading update...");
    if (progressCancelButton != nullptr)
    {
        progressCancelButton->setAlpha (1.0f);
        progressCancelButton->setEnabled (true);
    }

    // The thread shares the progress value with this component and is given the target path, key,
    // trust data and signature from the feed.
    downloadThread = std::make_unique<BVSAutoUpdateDownloadThread> (juce::URL (info.url), target.getFullPathName(), progress,
                                                                    info.encrypted, key, trust, info.signature);
    downloadThread->startThread();
    // Supervision starts after the thread, so its first tick finds the thread either running or
    // finished.
    startTimer (supervisionIntervalMs);
    if (progressMirror != nullptr)
        progressMirror->start();
    return true;
}

juce::File BVSAutoUpdate::getDownloadedFile() const
{
    // Empty until a download with a usable target has started; after it ends, the path stays
    // available until the next start.
    if (downloadThread == nullptr || downloadThread->getTargetPath().isEmpty())
        return {};
    return juce::File (downloadThread->getTargetPath());
}

int BVSAutoUpdate::getDownloadResult() const
{
    // Read under the same lock that startDownload and the supervision tick use when they write it.
    const juce::ScopedLock lock (resultLock);
    return downloadResult;
}

void BVSAutoUpdate::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    // The startup toggle also reports here but matches no branch, so its state is saved only when
    // OK or Cancel closes the dialog; the dialog then ends with 1 for OK and 0 for Cancel.
    if (infoView != nullptr && (button == infoOkayButton.get() || button == infoCancelButton.get()))
    {
        saveSkipCheck();
        closeEnclosingWindow (*infoView, button == infoOkayButton.get() ? 1 : 0);
    }
    else if (button == progressCancelButton.get() && downloadThread != nullptr)
        downloadThread->cancel();
}

void BVSAutoUpdate::timerCallback()
{
    if (downloadThread == nullptr)
    {
        stopTimer();
        return;
    }

    // The user closed the progress window: that cancels the download.
    if (! isShowing() && ! (infoView != nullptr && infoView->isShowing()))
        downloadThread->cancel();

    // Once progress reaches exactly 1.0 the label switches to "Processing..." and Cancel is dimmed
    // and disabled.
    if (progress.load() == 1.0)
    {
        setLabelText (progressDownloadLabel.get(), "Processing...");
        if (progressCancelButton != nullptr)
        {
            progressCancelButton->setAlpha (0.3f);
            progressCancelButton->setEnabled (false);
        }
    }

    // While the thread runs the tick ends here; the steps below run once, on the first tick after
    // it stops.
    if (downloadThread->isThreadRunning())
        return;

    stopTimer();
    if (progressMirror != nullptr)
        progressMirror->stop();
    showProgress();
    {
        const juce::ScopedLock lock (resultLock);
        // The result is stored before the change message goes out, so listeners read the final
        // code through getDownloadResult.
        downloadResult = downloadThread->getResult();
    }
    sendSynchronousChangeMessage();
    closeEnclosingWindow (*this, 0);
}

void BVSAutoUpdate::closeEnclosingWindow (juce::Component& view, int modalResult)
{
    // Ends the modal state of the dialog window that holds view; nothing happens when view is not
    // inside one.
    if (auto* window = view.findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (modalResult);
}

void BVSAutoUpdate::showProgress()
{
    if (progressBar != nullptr)
        progressBar->progress = progress.load();
}
} // namespace kx
