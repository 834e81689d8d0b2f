#pragma once

#include "device/comm/kxDeviceComm.h"
#include "editor/panels/KestrixPanel.h"
#include "editor/controls/SessonControlHandler.h"
#include "skin/core/HoldTimer.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kx
{
class AppContext;
class BVSControlField;
class BVSDrawableButton;
class BVSLabelComponent;
class RectTextButton;

/** The audition set-up panel: how the mix is heard through a connected device, by hardware
    (the device's scratchpad) or software (this program's convolution). It shows the device's
    current preset and scene, lets the user pick another starting preset (through the editor's
    picker) or scene, and its wizard readies the preset: it watches which cab blocks the preset
    holds and, on "DO IT!", sends the parameter writes of the chosen way.

    The panel talks to the device through a message layer of its own, made anew for every
    device change. Message thread only. */
class PanelAudition : public KestrixPanel,
                      public juce::Button::Listener,
                      public juce::ChangeListener,
                      public SessonControlHandler,
                      public kxDeviceComm::Listener
{
public:
    explicit PanelAudition (AppContext& context);
    ~PanelAudition() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    void refresh() override;

    /** The selected device's preset names, for the panel's preset picker. */
    void setPresetNames (const juce::StringArray& names);
    /** The connected device changed: model byte 254 with zeroed records means none. */
    void deviceChanged (const DeviceVersionInfo& version, const DeviceStatusInfo& status);
    void setAuditionMode (int mode) { auditionMode = mode; }
    /** Shows the hardware page (true) or the software page. */
    void setMode (bool hardware);

    int auditionMode = 0; // the editor's audition mode while the panel is shown

    // User actions, public for the editor's tests.
    void choosePreset();
    void showSceneMenu (juce::Component* button);
    void applySetup();
    void applySoftwareSetup();

    /** One coloured run of a wizard text, as inserted into its editor. */
    struct TextPiece
    {
        juce::String text;
        juce::Colour colour;
    };
    enum WizardText
    {
        softwareText = 0,
        hardwareFirstBlock = 1,
        hardwareSecondBlock = 2,
    };
    const std::vector<TextPiece>& getWizardText (int which) const { return wizardPieces[(size_t) which]; }
    juce::String getWizardPlainText (int which) const;

    /** A control of the software (false) or hardware (true) page by skin name, or null. */
    juce::Component* getPageControl (bool hardware, const juce::String& name) const;
    juce::Component* getControl (const juce::String& name) const;
    kxDeviceComm* getComm() const noexcept { return comm.get(); }
    bool isFirstBlockPresent() const noexcept { return block1Present; }
    bool isSecondBlockPresent() const noexcept { return block2Present; }

    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void systemValueReceived (const DeviceParamValue& value) override;
    void presetNamesReceived (const DevicePresetInfo& info) override;
    void blockStateReceived (const DeviceBlockState& state) override;

    static constexpr juce::uint8 noDevice = 254;
    static constexpr juce::uint32 pollIntervalMs = 250;
    static constexpr juce::uint32 requestHoldMs = 3000;

private:
    struct ImageField
    {
        BVSControlField* field = nullptr;
        juce::ImageComponent* image = nullptr;
        juce::DrawableComposite* overlay = nullptr;
    };

    struct Page
    {
        BVSControlField* field = nullptr;
        std::map<juce::String, juce::Component*> controls;
        std::map<juce::String, ImageField> icons;
        RectTextButton* btnPresets = nullptr;
        RectTextButton* btnScenes = nullptr;
        RectTextButton* btnDoIt = nullptr;

        template <typename T>
        T* get (const juce::String& name) const
        {
            const auto it = controls.find (name);
            return it != controls.end() ? dynamic_cast<T*> (it->second) : nullptr;
        }
    };

    static bool isGen3 (juce::uint8 m) noexcept { return m >= 16 && m <= 18; }
    static bool isBlockModel (juce::uint8 m) noexcept { return m == 20 || m == 21; }

    void buildFromSkin();
    void buildPage (Page& page, const juce::XmlElement& group, bool recolourIcons);
    void buildWidget (Page& page, juce::Component& parent, const juce::XmlElement& widget, bool recolourIcons);
    void buildImageField (Page& page, juce::Component& parent, const juce::XmlElement& widget, bool recolour);
    juce::Component& own (std::unique_ptr<juce::Component> component);

    void poll();
    void setPresetLabels (const juce::String& preset, const juce::String& scene);
    void rebuildWizardTexts();
    void clearWizardTexts();
    void insert (int which, const juce::String& text, juce::Colour colour, const juce::Font* font = nullptr);
    void sendWrite (int block, int parameter, int command, float value);
    juce::TextEditor* wizardEditor (int which) const;

    AppContext& context;
    MidiProcessing* transport = nullptr;
    std::unique_ptr<kxDeviceComm> comm;
    DeviceVersionInfo versionInfo;
    DeviceStatusInfo statusInfo;
    juce::uint8 model = noDevice;
    bool presetInfoValid = false;
    DevicePresetInfo presetInfo;
    juce::StringArray presetNames;
    HoldTimer presetTimer { requestHoldMs }, systemValueTimer { requestHoldMs }, block1Timer { requestHoldMs },
        block2Timer { requestHoldMs };
    juce::uint32 lastLabelUpdateMs = 0, lastPollMs = 0;
    bool block1Present = false, block2Present = false;
    bool reopenPickerWhenNamesArrive = false;

    struct CabModeParam
    {
        bool applies = false;
        int block = -1, parameter = -1;
    } cabModeParam;

    std::vector<std::unique_ptr<juce::Component>> ownedControls;
    std::unique_ptr<BVSDrawableButton> btnClose;
    std::unique_ptr<RectTextButton> btnModeHW, btnModeSW;
    Page software, hardware;
    std::vector<TextPiece> wizardPieces[3];

    JUCE_DECLARE_NON_COPYABLE (PanelAudition)
};
} // namespace kx
