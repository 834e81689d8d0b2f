#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;

/** The content of the "File Conversion Utility" window: batch conversion of IR files. */
class ConversionToolDlg : public juce::Component
{
public:
    explicit ConversionToolDlg (AppContext& context);
    ~ConversionToolDlg() override;

    /** Chooses the conversion, 0 to 5. */
    void setMode (int mode);

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (ConversionToolDlg)
};
} // namespace kx
