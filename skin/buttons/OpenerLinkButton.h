#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
/** A hyperlink that opens its address through the system opener: the framework's own link
    would hand the address to a shell on Linux. */
class OpenerLinkButton final : public juce::HyperlinkButton
{
public:
    OpenerLinkButton (const juce::String& text, const juce::URL& address) : juce::HyperlinkButton (text, address) {}

    void clicked() override;
};
} // namespace kx
