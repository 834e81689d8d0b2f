#pragma once

#include "editor/panels/KestrixPanel.h"
#include "editor/controls/SessonControlHandler.h"

#include <memory>

namespace kx
{
class AppContext;
class BVSCheckBox;
class BVSControlField;
class BVSDrawableButton;
class BVSLabelComponent;
class RectTextButton;

/** The getting-started screen over the whole editor: a dark veil with a centred card that
    introduces the program, opens the getting-started page and offers "Don't show this
    welcome again" (the setting GETTING_STARTED). Close and OK hide it and take the user back
    to the view they came from. Message thread only. */
class WelcomeScreen : public KestrixPanel,
                      public juce::Button::Listener,
                      public SessonControlHandler
{
public:
    static constexpr int cardWidth = 634, cardHeight = 597;
    /** The user-settings key that holds the getting-started page's https address; empty by
        default, and then the button is disabled. */
    static constexpr const char* gettingStartedUrlKey = "GETTING_STARTED_URL";

    explicit WelcomeScreen (AppContext& context);
    ~WelcomeScreen() override;

    /** Ticks the box when the welcome is switched off, enables "Getting Started" only when there
        is a page to open, then shows the screen with the focus. */
    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    /** The veil keeps the editor's own background visible: nothing to do. */
    void setBackgroundImage (const juce::Image&) override {}
    void refresh() override {}

    /** Builds the card from the skin section "WelcomeScreen", centred in the screen's
        current size. */
    void buildFromSkin();

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    // The controls, for tests; null when the skin has none.
    BVSCheckBox* getDontShowBox() const noexcept { return checkDontShow.get(); }
    RectTextButton* getOkButton() const noexcept { return btnOk.get(); }
    RectTextButton* getGettingStartedButton() const noexcept { return btnGettingStarted.get(); }
    BVSDrawableButton* getCloseButton() const noexcept { return btnClose.get(); }
    BVSControlField* getCard() const noexcept { return fieldOuter.get(); }

private:
    /** The getting-started page's https address from the settings; empty when there is none. */
    juce::String getGettingStartedAddress() const;
    void openGettingStarted();

    std::unique_ptr<BVSControlField> fieldOuter, fieldInner;
    std::unique_ptr<BVSLabelComponent> image;
    std::unique_ptr<BVSDrawableButton> btnClose;
    std::unique_ptr<BVSLabelComponent> labelLeftSide, labelGettingStarted;
    std::unique_ptr<RectTextButton> btnGettingStarted;
    std::unique_ptr<BVSLabelComponent> labelOk;
    std::unique_ptr<RectTextButton> btnOk;
    std::unique_ptr<BVSCheckBox> checkDontShow;

    JUCE_DECLARE_NON_COPYABLE (WelcomeScreen)
};
} // namespace kx
