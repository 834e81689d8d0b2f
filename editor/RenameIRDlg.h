#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class AppContext;

/** The content of the "Rename IR" window. */
class RenameIRDlg : public juce::Component
{
public:
    explicit RenameIRDlg (AppContext& context);
    ~RenameIRDlg() override;

private:
    AppContext& context;

    JUCE_DECLARE_NON_COPYABLE (RenameIRDlg)
};
} // namespace kx
