#pragma once

#include "shell/update/UpdateInfo.h"
#include "shell/update/UpdateTrust.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace kx
{
class SkinManager;
class BVSAutoUpdateDownloadThread;
class BVSDrawableButton;
class BVSLabelComponent;
class BVSProgressBar;

/** The update component: reads the update feed, shows the "Software Update" information
    window and, as itself, the download-progress view of an accepted update.

    The download runs on a BVSAutoUpdateDownloadThread; a 1000 ms timer supervises it and,
    once it has ended, stores its result under the component's lock and sends a synchronous
    change message to the listeners before closing the progress window. A downloaded file is
    never run: result 1 means its signature was verified and it was written completely.

    Settings (in the property set, not owned): AUTO_UPDATE_DIR (the folder the installer was
    last saved in), AUTO_UPDATE_SKIP_CHECK (read; written only when the skin has a start-up
    toggle) and AUTO_UPDATE_BASE_URL (the server, see UpdateTrust). Message thread only,
    except the constructor without skin and readFeed, which the check thread uses.
*/
class BVSAutoUpdate : public juce::Component,
                      public juce::Button::Listener,
                      public juce::ChangeBroadcaster,
                      private juce::Timer
{
public:
    /** Without skin and widgets, for the background check; loads the settings. */
    BVSAutoUpdate (int productCode, juce::PropertySet* settings);

    /** With the widgets of the skin section "AutoUpdateSkin" (when the skin holds a loaded
        layout); product code 0; loads the settings. */
    BVSAutoUpdate (const SkinManager* skin, juce::uint32 programMajor, juce::uint32 programMinor,
                   juce::uint32 programRevision, juce::PropertySet* settings, const juce::String& keyText);

    /** Cancels a running download and waits for it. */
    ~BVSAutoUpdate() override;

    /** The feed's address; false when this product has no feed (always, in the base). */
    virtual bool getFeedUrl (juce::URL& out);

    /** Fetches and parses the feed, then its notes. shouldStop, when given, is polled during
        the transfers; true stops them and makes this false. */
    bool readFeed (const juce::String& feedKey, UpdateInfo& out, const std::function<bool()>& shouldStop = {});

    /** Reads the feed and, when there is something to say, runs the information window:
        updateNone (no newer version), updateAccepted, updateDeclined or updateManual; without
        a feed, updateNoAddress (there is no feed address, so nothing was asked) or
        updateUnreachable (the feed could not be fetched or is no feed). */
    int showUpdateInfo (const juce::String& feedKey);

    /** Shows the information view modally; true when it closed with OK. */
    bool runInfoWindow();

    /** Asks for a folder, then starts downloading the feed's package into it; false (and
        nothing started) when the user cancels the folder chooser. */
    bool startDownload (const UpdateInfo& info, const juce::String& keyText);

    bool chooseDownloadFolder (juce::String& folderPath);

    /** Opens this component as the "Kestrix 4 Update" progress window (not waited for),
        centred around the given component or on the screen. */
    void launchProgressWindow (juce::Component* centreAround);

    /** The download's target; empty without a download. Meaningful to open only when
        getDownloadResult() is downloadVerified. */
    juce::File getDownloadedFile() const;

    /** The result of the last finished download (UpdateDownloadResult), read under the lock. */
    int getDownloadResult() const;

    void loadSettings();
    void saveSkipCheck();

    void buttonClicked (juce::Button* button) override;

    /** One supervision tick of the download (the timer calls it every 1000 ms). */
    void timerCallback() override;

    /** Replaces the built-in server trust (tests use their own certificate and key). */
    void setTrust (const UpdateTrust& newTrust) { trust = newTrust; }
    const UpdateTrust& getTrust() const noexcept { return trust; }

    const UpdateInfo& getUpdateInfo() const noexcept { return updateInfo; }
    const juce::String& getKeyText() const noexcept { return keyText; }
    const juce::String& getDownloadFolder() const noexcept { return downloadFolder; }
    bool getSkipCheck() const noexcept { return skipCheck; }
    UpdateVersion getProgramVersion() const noexcept { return programVersion; }
    juce::PropertySet* getSettings() const noexcept { return settings; }
    juce::Component* getInfoView() const noexcept { return infoView.get(); }
    BVSAutoUpdateDownloadThread* getDownloadThread() const noexcept { return downloadThread.get(); }

    static constexpr int supervisionIntervalMs = 1000;

protected:
    int productCode = 0;

private:
    void buildWidgets (const SkinManager& skin);
    void closeEnclosingWindow (juce::Component& view, int modalResult);
    void showProgress();

    struct ProgressMirror;

    UpdateVersion programVersion;
    UpdateInfo updateInfo;
    juce::Rectangle<int> progressSize { 400, 145 }, infoSize { 550, 475 };

    std::atomic<double> progress { 0.0 };
    juce::CriticalSection resultLock;
    int downloadResult = downloadNone;

    std::unique_ptr<juce::Component> infoView;
    juce::DialogWindow::LaunchOptions infoWindowOptions, progressWindowOptions;
    juce::PropertySet* settings = nullptr;
    juce::String downloadFolder;
    bool skipCheck = false;
    juce::String keyText;
    int okPositionX = 0, okCenterPositionX = 0;
    UpdateTrust trust = UpdateTrust::builtIn();
    std::unique_ptr<BVSAutoUpdateDownloadThread> downloadThread;

    std::unique_ptr<BVSLabelComponent> infoLabel, infoButtonLabel;
    std::unique_ptr<juce::TextEditor> infoNotes;
    std::unique_ptr<juce::ToggleButton> infoNoCheckOnStartupToggle;
    std::unique_ptr<BVSDrawableButton> infoOkayButton, infoCancelButton;
    std::unique_ptr<BVSLabelComponent> progressDownloadLabel;
    std::unique_ptr<BVSProgressBar> progressBar;
    std::unique_ptr<BVSDrawableButton> progressCancelButton;
    std::unique_ptr<ProgressMirror> progressMirror;

    JUCE_DECLARE_NON_COPYABLE (BVSAutoUpdate)
};
} // namespace kx
