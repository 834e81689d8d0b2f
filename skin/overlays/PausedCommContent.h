#pragma once

#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
class SkinManager;

/** The overlay that covers the editor while communication with the device is paused: a
    darkened window with a rounded message box. A click on it or the space key invokes the
    resume command (asynchronously, through the command manager it is given). Its look comes
    from the skin section "PauseCommunicationMode". */
class PausedCommContent final : public juce::Component,
                                public BVSResizableComponent
{
public:
    static constexpr int toggleCommunicationPauseCommand = 48;

    PausedCommContent (SkinManager* skin, const juce::String& largeText, const juce::String& smallText);

    void setCommandManager (juce::ApplicationCommandManager* manager) noexcept { commandManager = manager; }

    /** Shows the overlay and takes the keyboard focus, so the space key reaches it; or hides it. */
    void setOverlayVisible (bool show);

    juce::Rectangle<int> getDialogBounds() const noexcept { return dialogBounds; }
    float getLargeFontSize() const noexcept { return largeFontSize; }
    float getSmallFontSize() const noexcept { return smallFontSize; }

    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override { applyScaleTo (*this, apply); }

private:
    void readSkin();
    void resume();

    juce::ApplicationCommandManager* commandManager = nullptr;
    SkinManager* skin;
    juce::String largeText, smallText;
    int commandId = toggleCommunicationPauseCommand;
    juce::Colour backgroundColour { 0xFF000000 };
    juce::Rectangle<int> backgroundBounds;
    juce::Rectangle<int> dialogBounds;
    juce::Colour dialogColour { 0xFF808080 };
    float cornerSize = 6.0f;
    juce::Font textFont;
    juce::Colour textColour { 0xFFFFFF00 };
    float largeFontSize = 18.0f;
    float smallFontSize = 15.0f;

    JUCE_DECLARE_NON_COPYABLE (PausedCommContent)
};
} // namespace kx
