/*
 * Declares the device set-up panel: a KestrixPanel that also takes button clicks, change
 * broadcasts from its skin controls, and replies from a kxDeviceComm. The build methods fill four
 * things from the skin: the name-to-control map, the two CabBlock entries (field, channel row,
 * bypass, slot controls), the slot templates and the singly named buttons and readouts. User edits
 * come in through buttonClicked and changeListenerCallback. Device replies come in through the
 * kxDeviceComm::Listener callbacks. ownedControls holds every built component; all other control
 * pointers are non-owning views of those objects.
 */
#pragma once

#include "device/comm/kxDeviceComm.h"
#include "editor/panels/KestrixPanel.h"
#include "skin/core/HoldTimer.h"
#include "skin/properties/LabelProperties.h"
#include "skin/properties/PaintedButtonProperties.h"
#include "skin/properties/DropDownProperties.h"
#include "skin/values/CabNumReadout.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace kx
{
class AppContext;
class BVSControlField;
class BVSDrawableButton;
class BVSEffectParam;
class BVSLabelComponent;
class BVSLedComponent;
class BVSPaintedButton;
class DropDownCtrl;
class ZentorReadout;

/** The device set-up panel of a connected third-generation processor (models 16 to 18): the
    current preset and scene, stepped, typed or picked, the preset's Save, and the two cab
    blocks (62 and 63) with their bypass, channel and, per cab slot, mute/solo, IR bank, IR
    number and IR name.

    The panel talks to the device through a message layer of its own, made anew at each show;
    it polls while visible and pumps the replies on every refresh. Message thread only. */
class PanelDeviceEditor : public KestrixPanel,
                          public juce::Button::Listener,
                          public juce::ChangeListener,
                          public kxDeviceComm::Listener
{
public:
    explicit PanelDeviceEditor (AppContext& context);
    ~PanelDeviceEditor() override;

    void showPanel (const DeviceVersionInfo& version, const DeviceStatusInfo& status, PickerWindowV2* picker) override;
    void hidePanel (bool returnToMainView) override;
    void setBackgroundImage (const juce::Image& image) override;
    void refresh() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void systemValueReceived (const DeviceParamValue& value) override;
    void paramValueReceived (const DeviceParamValue& value) override;
    void paramLabelReceived (const DeviceParamValue& value) override;
    void blockValueReceived (int blockId, juce::uint32 value) override;
    void blockStateReceived (const DeviceBlockState& state) override;
    void slotNameReceived (const juce::String& name, juce::uint32 number) override;
    void presetNamesReceived (const DevicePresetInfo& info) override;

    // User actions, public for tests.
    void stepPreset (bool up);
    void stepScene (bool up);
    void showSceneMenu();

    static constexpr int numBlocks = 2;
    static constexpr int numSlots = 4;
    // Indexed by block 0 or 1; the layout code writes these values as the effect id of that
    // block's channel and bypass buttons.
    static constexpr int blockIds[numBlocks] = { 62, 63 };
    static constexpr juce::uint16 noParameter = 0xFFFF;
    static constexpr juce::uint32 pollIntervalMs = 250;
    static constexpr juce::uint32 parameterPassMs = 100;
    static constexpr juce::uint32 requestHoldMs = 3000;
    static constexpr juce::uint32 slotNameColour = 0xFF008000;

    /** The controls of one cab slot. */
    struct SlotControls
    {
        // Built by buildSlot inside the block's field; the other members are its children. Any
        // member is null when its slot was never built or its control failed to build.
        juce::Component* container = nullptr;
        BVSLabelComponent* label = nullptr;
        BVSPaintedButton* picker = nullptr;
        BVSPaintedButton* mute = nullptr;
        BVSPaintedButton* solo = nullptr;
        DropDownCtrl* bank = nullptr;
        CabNumReadout* number = nullptr;
        BVSLabelComponent* name = nullptr;
    };

    /** A top-level control (a child of the background field at any depth) by skin name, or null. */
    juce::Component* getControl (const juce::String& name) const;
    // No bounds check: block must lie in [0, numBlocks) and slot in [0, numSlots).
    const SlotControls& getSlot (int block, int slot) const { return blocks[(size_t) block].slots[(size_t) slot].controls; }
    // channel must lie in [0, 4); an entry is null when the channel row stopped building before
    // it.
    BVSPaintedButton* getChannelButton (int block, int channel) const { return blocks[(size_t) block].channels[(size_t) channel]; }
    BVSPaintedButton* getBypassButton (int block) const { return blocks[(size_t) block].bypass; }
    kxDeviceComm* getComm() const noexcept { return comm.get(); }
    bool isPresetInfoValid() const noexcept { return presetInfoValid; }
    int getNameCursor (int block) const noexcept { return blocks[(size_t) block].nameCursor; }

private:
    struct SlotState
    {
        HoldTimer nameHold { requestHoldMs };
        int bank = -1, number = -1;
        SlotControls controls;
    };

    struct CabBlock
    {
        int lastSeenValue = -1, currentValue = 0, previousValue = 0, valueCounter = 0;
        int nameCursor = -1;
        std::array<SlotState, numSlots> slots;
        // Set by buildCabinetField; slots of a block whose field is null are never built.
        BVSControlField* field = nullptr;
        BVSControlField* channelField = nullptr;
        // Channel buttons A to D in order; each carries its channel index as parameter id.
        std::array<BVSPaintedButton*, 4> channels {};
        BVSPaintedButton* bypass = nullptr;
    };

    /** How a registered control reads its parameter. */
    enum class Reading
    {
        none,
        value,
        label,
    };

    struct Registered
    {
        BVSEffectParam* control = nullptr;
        Reading reading = Reading::none;
    };

    void buildFromSkin();
    void buildWidget (juce::Component& parent, const juce::XmlElement& widget);
    void buildCabinetField (int block, const juce::XmlElement& widget);
    void buildCabinetChild (int block, juce::Component& parent, const juce::XmlElement& widget);
    void buildSlot (int block, int slot, juce::Point<int> position);
    void readSlotTemplate (const juce::XmlElement& widget);
    // Moves the component into ownedControls and returns a reference to it. The reference stays
    // valid because the vector holds pointers, so the object never moves.
    template <typename T>
    T& own (std::unique_ptr<T> component);
    // Names the component and records it under that name; null passes through unrecorded.
    juce::Component* remember (const juce::String& name, juce::Component* component);

    void assignParameters();
    void parameterPass();
    void requestSlotName();
    void advanceNameCursor();
    bool slotHasParameter (int block, int slot) const;
    void showPresetInfo();
    void sendParam (int block, int parameter, int command, float value);
    void handleSlotEvent (int block, int slot, BVSEffectParam& control, int code);
    void handleParamReply (const DeviceParamValue& value, bool isLabel);
    void applyBlockPresence (int block, bool present);

    AppContext& context;
    MidiProcessing* transport = nullptr;
    std::unique_ptr<kxDeviceComm> comm;
    DeviceStatusInfo statusInfo;

    bool presetInfoValid = false;
    DevicePresetInfo presetInfo;
    HoldTimer presetHold { requestHoldMs }, systemValueHold { requestHoldMs };
    int offset = 0, previousOffset = 0, offsetCounter = 0;
    juce::uint32 lastPresetRequestMs = 0, lastSystemRequestMs = 0, lastParameterPassMs = 0;

    std::array<CabBlock, numBlocks> blocks;
    std::vector<Registered> registered;

    // Filled from the "slot_controls" widget; buildSlot copies these for every slot it builds.
    LabelProperties slotLabelTemplate, slotNameTemplate;
    PaintedButtonProperties pickerTemplate, muteTemplate, soloTemplate;
    DropDownProperties bankTemplate;
    CabNumReadoutProperties numberTemplate;
    // Only the size is used; each slot places it at its own skin position.
    juce::Rectangle<int> slotBounds;

    // Owns every component built from the skin; all are destroyed with the panel.
    std::vector<std::unique_ptr<juce::Component>> ownedControls;
    // Skin name to control. A repeated name keeps only the last one recorded. Cab block children
    // are not entered here.
    std::map<juce::String, juce::Component*> controls;
    BVSControlField* background = nullptr;
    BVSDrawableButton *btnClose = nullptr, *btnPresetPicker = nullptr, *btnScenePicker = nullptr;
    BVSDrawableButton *btnPresetUp = nullptr, *btnPresetDown = nullptr, *btnSceneUp = nullptr, *btnSceneDown = nullptr;
    ZentorReadout *editPresetNumber = nullptr, *editPresetName = nullptr, *editSceneNumber = nullptr, *editSceneName = nullptr;
    BVSPaintedButton* btnSave = nullptr;
    BVSLedComponent* ledSave = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PanelDeviceEditor)
};
} // namespace kx
