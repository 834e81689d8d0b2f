#pragma once

#include "editor/controls/SessonControlHandler.h"
#include "skin/core/BVSResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kx
{
class AppContext;
class BVSLabelComponent;
class RectTextButton;

/** The content of the "Global Preferences" window: the Voxset installation folder with its
    scan report, and the four control settings (knob mode, mouse wheel, units, align view).
    It applies nothing itself: each choice is stored in the settings and then run as a
    command (38 scan, 39 knob mode, 40 wheel, 41 units, 42 align view) of the command target.
    One content lives as long as the editor; the window around it comes and goes. Message
    thread only. */
class PreferencesContent : public juce::Component,
                           public juce::Button::Listener,
                           public juce::ChangeListener,
                           public juce::ChangeBroadcaster,
                           public BVSResizableComponent,
                           public SessonControlHandler
{
public:
    /** One row of a settings drop-down: the stored value and its text. */
    struct Choice
    {
        int value;
        const char* text;
    };

    /** The four drop-downs, in the order of their commands 39 to 42. */
    enum Setting
    {
        knobMode = 0,
        mouseWheel,
        units,
        timeView,
        numSettings
    };

    explicit PreferencesContent (AppContext& context);
    ~PreferencesContent() override;

    /** Shows the current settings on the controls; with clearScanRequest, a report asked
        for in an earlier showing of the window is forgotten. */
    void refreshFromSettings (bool clearScanRequest);
    void setBackgroundImage (const juce::Image& image);
    /** Brings the Voxset scan report up to date; called on every editor tick. */
    void showScanReport();

    /** The pop-up of a setting: the choice is shown, stored and its command run, also when
        it is the current value. Dismissing it changes nothing. */
    void chooseSetting (Setting setting);
    /** Asks for the Voxset folder; a confirmed folder is stored and scanned. */
    void browseFluxaRoot();
    /** Runs the scan command and reports its end in this showing of the window. */
    void rescanFluxa();
    /** Shows the Voxset folder in the file manager when it exists. */
    void openFluxaFolder();

    static std::vector<Choice> getChoices (Setting setting);

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void applyScale (bool apply) override { applyScaleTo (*this, apply); }

    // The controls, for tests; null when the skin has none.
    RectTextButton* getDropDown (Setting setting) const noexcept;
    juce::TextEditor* getFolderEditor() const noexcept { return editFluxaCapture.get(); }
    BVSLabelComponent* getScanLabel() const noexcept { return labelVoxsetStats.get(); }
    RectTextButton* getButton (const juce::String& widgetName) const;

private:
    void buildFromSkin();
    int& settingValue (Setting setting) const;
    void showCaption (Setting setting);

    juce::Colour backgroundColour { 0xFFEDEDED };
    bool scanRequested = false;
    std::unique_ptr<juce::ImageComponent> backgroundImage;

    std::unique_ptr<BVSLabelComponent> labelFluxaCapture;
    std::unique_ptr<RectTextButton> btnFluxaCaptureBrowse;
    std::unique_ptr<juce::TextEditor> editFluxaCapture;
    std::unique_ptr<BVSLabelComponent> labelFluxaCaptureNotes;
    std::unique_ptr<RectTextButton> btnFluxaCaptureRescan, btnFluxaCaptureShow;
    std::unique_ptr<BVSLabelComponent> labelVoxsetStats, labelControls;
    std::unique_ptr<BVSLabelComponent> labelKnobControl;
    std::unique_ptr<RectTextButton> ddKnobControl;
    std::unique_ptr<BVSLabelComponent> labelKnobNotes, labelMouseWheel;
    std::unique_ptr<RectTextButton> ddMouseWheel;
    std::unique_ptr<BVSLabelComponent> labelUnits;
    std::unique_ptr<RectTextButton> ddUnits;
    std::unique_ptr<BVSLabelComponent> labelUnitsNotes, labelTimeView;
    std::unique_ptr<RectTextButton> ddTimeView;
    std::unique_ptr<BVSLabelComponent> labelTimeViewNotes;
    std::unique_ptr<RectTextButton> btnClose;

    JUCE_DECLARE_NON_COPYABLE (PreferencesContent)
};
} // namespace kx
