#pragma once

#include "tools/BatchProgress.h"
#include "tools/ConversionJob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kx
{
class AppContext;
class BVSLabelComponent;
class BVSPaintedButton;
class BVSProgressBar;
class ConversionToolThread;
class DropDownCtrl;

/** The content of the "File Conversion Utility" window: batch conversion of IR files in one
    of six modes. The user picks the folders (and in mode 5 a reference IR), the IR format and
    the processing mode; Convert hands a copy of the job to a ConversionToolThread and the
    100 ms timer shows its progress; after a run in which files failed, an alert tells how many
    and where the error log is.

    The dialog outlives its window. A worker is never killed: Convert stays usable while one
    runs (also after the window was reopened in another mode), and the destructor only asks
    the run to stop after its current file.
*/
class ConversionToolDlg : public juce::Component,
                          public juce::ChangeListener,
                          public juce::ChangeBroadcaster,
                          public juce::Timer
{
public:
    explicit ConversionToolDlg (AppContext& context);
    ~ConversionToolDlg() override;

    /** Chooses the conversion, 0 to 5, and resets the job, folders and choices. */
    void setMode (int mode);

    const ConversionJob& getJob() const noexcept { return job; }
    bool hasWorker() const noexcept { return worker != nullptr; }
    /** Called with each new worker just before it starts (tests follow its files). */
    void setWorkerObserver (std::function<void (ConversionToolThread&)> observer);

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

private:
    void buildFromSkin();
    /** A folder chosen by the user, remembered in `remembered`; empty when cancelled. */
    juce::String browseForFolder (const juce::String& title, juce::String& remembered);
    void chooseReferenceIr();
    void startConversion();
    void showJob();

    AppContext& context;
    juce::Colour background { 0xFFEDEDED };
    ConversionJob job;
    BatchProgress progress;
    std::unique_ptr<ConversionToolThread> worker;
    std::function<void (ConversionToolThread&)> workerObserver;
    bool workerRunning = false;

    std::unique_ptr<BVSLabelComponent> labelMode, labelSource, labelDestination, labelRef, labelStatus;
    std::unique_ptr<DropDownCtrl> ddIRFormat, ddProcessingMode;
    std::unique_ptr<BVSPaintedButton> btnBrowseSource, btnBrowseDst, btnBrowseRef, btnConvert, btnClose;
    std::unique_ptr<juce::TextEditor> editSource, editDestination, editRef;
    std::unique_ptr<BVSProgressBar> progressBar;

    JUCE_DECLARE_NON_COPYABLE (ConversionToolDlg)
};
} // namespace kx
