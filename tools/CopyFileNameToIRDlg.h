#pragma once

#include "tools/BatchProgress.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace kx
{
class AppContext;
class BVSLabelComponent;
class BVSPaintedButton;
class BVSProgressBar;
class CopyFileNameToIRThread;

/** The content of the "Copy Filename to IR Name" window: the user picks a folder and Rename
    hands it to a CopyFileNameToIRThread, whose progress the 100 ms timer shows (and, after a
    run in which files failed, how many and where the error log is, in an alert). The dialog
    outlives its window and keeps its folder, last status and a running worker; the worker is
    never killed, its destructor lets the file in hand finish.
*/
class CopyFileNameToIRDlg : public juce::Component,
                            public juce::ChangeListener,
                            public juce::ChangeBroadcaster,
                            public juce::Timer
{
public:
    /** Builds from the skin and starts the timer. */
    explicit CopyFileNameToIRDlg (AppContext& context);
    ~CopyFileNameToIRDlg() override;

    /** Builds the controls from the skin section of this window, replacing any built before. */
    void buildFromSkin();

    const juce::String& getSourceFolder() const noexcept { return sourceFolder; }
    bool hasWorker() const noexcept { return worker != nullptr; }
    /** Called with each new worker just before it starts (tests replace its writer). */
    void setWorkerObserver (std::function<void (CopyFileNameToIRThread&)> observer);

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

private:
    void chooseSourceFolder();
    void startThread();

    AppContext& context;
    juce::Colour background { 0xFFEDEDED };
    juce::String sourceFolder;
    BatchProgress progress;
    std::unique_ptr<CopyFileNameToIRThread> worker;
    std::function<void (CopyFileNameToIRThread&)> workerObserver;

    std::unique_ptr<BVSLabelComponent> labelMode, labelSource, labelStatus;
    std::unique_ptr<BVSPaintedButton> btnBrowseSource, btnConvert, btnClose;
    std::unique_ptr<juce::TextEditor> editSource;
    std::unique_ptr<BVSProgressBar> progressBar;

    JUCE_DECLARE_NON_COPYABLE (CopyFileNameToIRDlg)
};
} // namespace kx
