#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;

/** The content of the "Copy Filename to IR Name" window: writes each file's name into its IR. */
class CopyFileNameToIRDlg : public juce::Component, public juce::Timer
{
public:
    explicit CopyFileNameToIRDlg (AppContext& context);
    ~CopyFileNameToIRDlg() override;

    /** Builds the controls from the skin section of this window. */
    void buildFromSkin();

    void timerCallback() override;

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (CopyFileNameToIRDlg)
};
} // namespace kx
