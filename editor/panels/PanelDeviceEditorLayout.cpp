// How the device set-up panel builds itself from its skin section.
#include "editor/panels/PanelDeviceEditor.h"

#include "editor/controls/PanelSkinParts.h"
#include "engine/context/AppContext.h"
#include "skin/buttons/BVSDrawableButton.h"
#include "skin/buttons/BVSLedComponent.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/core/SkinManager.h"
#include "skin/lists/DropDownCtrl.h"
#include "skin/properties/ReadoutProperties.h"
#include "skin/shapes/BVSControlField.h"
#include "skin/shapes/BVSLabelComponent.h"
#include "skin/values/ZentorReadout.h"

namespace kx
{
namespace
{
/** A painted button from a skin widget, reporting its clicks to the listener; null without one. */
std::unique_ptr<BVSPaintedButton> makeListenedButton (const SkinManager* skin, const juce::XmlElement& w,
                                                      juce::ChangeListener* listener)
{
    // The properties come from the widget; the button is built from them and only hooked up when
    // building succeeded.
    PaintedButtonProperties properties;
    readPaintedButtonProperties (skin, &w, properties);
    auto button = buildPaintedButton (properties);
    if (button != nullptr)
        button->addChangeListener (listener);
    return button;
}
} // namespace

template <typename T>
T& PanelDeviceEditor::own (std::unique_ptr<T> component)
{
    // The reference is taken before the move, since the unique_ptr is empty afterwards.
    auto& made = *component;
    ownedControls.push_back (std::move (component));
    return made;
}

juce::Component* PanelDeviceEditor::remember (const juce::String& name, juce::Component* component)
{
    // A repeated name overwrites the earlier map entry. The returned pointer lets callers chain
    // the call.
    if (component != nullptr)
    {
        component->setName (name);
        controls[name] = component;
    }
    return component;
}

juce::Component* PanelDeviceEditor::getControl (const juce::String& name) const
{
    const auto it = controls.find (name);
    return it != controls.end() ? it->second : nullptr;
}

void PanelDeviceEditor::buildFromSkin()
{
    // Without a "PanelDeviceEditor" skin section the panel stays empty.
    const auto* skin = context.skinManager.get();
    const auto* section = findSkinSection (skin, "PanelDeviceEditor");
    if (section == nullptr)
        return;

    // Every other control lives in the background field, so it is built first.
    if (const auto* widget = findWidget (section, "fieldBackground"))
    {
        // The field is centred in the panel. For example, a 400x300 field in an 800x600 panel sits
        // at (200, 150).
        auto field = panelparts::makeField (skin, *widget);
        const auto size = readSkinBoundsWithFallback (*widget);
        field->setBounds (getWidth() / 2 - size.getWidth() / 2, getHeight() / 2 - size.getHeight() / 2,
                          size.getWidth(), size.getHeight());
        background = field.get();
        addAndMakeVisible (own (std::move (field)));
        remember ("fieldBackground", background);
    }
    // No background field means nothing else is built.
    if (background == nullptr)
        return;

    // Top-level widgets are built in skin order, all as children of the background field.
    forEachWidget (section, [this] (const juce::String& name, const juce::XmlElement& widget)
    {
        if (name != "fieldBackground")
            buildWidget (*background, widget);
    });

    // Slots are built in a second pass, after every widget. This means the slot template and the
    // cabinet fields exist whatever their order in the skin. A cabinet or slot attribute that is
    // missing (read as -1) or out of range skips the entry.
    for (auto* element : section->getChildIterator())
    {
        if (! hasSkinTag (*element, "Widget-slot"))
            continue;
        const int block = element->getIntAttribute ("cabinet", -1);
        const int slot = element->getIntAttribute ("slot", -1);
        juce::Rectangle<int> at;
        readSkinRectangle (*element, "bounds", at);
        if (juce::isPositiveAndBelow (block, numBlocks) && juce::isPositiveAndBelow (slot, numSlots))
            buildSlot (block, slot, at.getPosition());
    }
}

void PanelDeviceEditor::buildWidget (juce::Component& parent, const juce::XmlElement& w)
{
    const auto* skin = context.skinManager.get();
    const auto name = w.getStringAttribute ("name");

    // Not a component: the widget only supplies the templates for the slots built later.
    if (name == "slot_controls")
    {
        readSlotTemplate (w);
        return;
    }
    if (name == "fieldCabinet1" || name == "fieldCabinet2")
    {
        // fieldCabinet1 is block 0 and fieldCabinet2 is block 1. The widget's children are not
        // walked on this path.
        buildCabinetField (name == "fieldCabinet1" ? 0 : 1, w);
        return;
    }
    // These widgets take effect only for blocks whose field already exists. They must therefore
    // come after fieldCabinet1/2 in the walk.
    if (name == "fieldBlockIcon" || name == "blockName" || name == "labelChannel" || name == "fieldChannels"
        || name == "btnBypass")
    {
        // One of each per cab block, inside that block's field.
        for (int block = 0; block < numBlocks; ++block)
            if (blocks[(size_t) block].field != nullptr)
                buildCabinetChild (block, *blocks[(size_t) block].field, w);
        return;
    }

    juce::Component* made = nullptr;
    // Every "btn" widget except btnSave becomes an image button that reports to buttonClicked. Up
    // and Down steppers take no keyboard focus; the other buttons do.
    if (name.startsWith ("btn") && name != "btnSave")
    {
        auto button = panelparts::makeImageButton (skin, w);
        if (button == nullptr)
            return;
        button->addListener (this);
        made = &own (std::move (button));
        auto* image = static_cast<BVSDrawableButton*> (made);
        const bool stepper = name.endsWith ("Up") || name.endsWith ("Down");
        made->setWantsKeyboardFocus (! stepper);
        // Stores the pointer in the member named like the widget. Unmatched btn names are still
        // built and recorded in the map.
        for (auto [buttonName, slot] : { std::pair { "btnClose", &btnClose }, std::pair { "btnPresetPicker", &btnPresetPicker },
                                         std::pair { "btnScenePicker", &btnScenePicker }, std::pair { "btnPresetUp", &btnPresetUp },
                                         std::pair { "btnPresetDown", &btnPresetDown }, std::pair { "btnSceneUp", &btnSceneUp },
                                         std::pair { "btnSceneDown", &btnSceneDown } })
            if (name == buttonName)
                *slot = image;
    }
    else if (name == "btnSave")
    {
        // Save is a painted button, so it reports through changeListenerCallback rather than
        // buttonClicked.
        auto button = makeListenedButton (skin, w, this);
        if (button == nullptr)
            return;
        btnSave = button.get();
        made = &own (std::move (button));
    }
    else if (name == "ledSave")
    {
        std::unique_ptr<BVSLedComponent> led (createLedFromSkin (skin, &w, name));
        if (led == nullptr)
            return;
        // Disabled and ignoring the mouse, so the LED is display only.
        led->setEnabled (false);
        led->setInterceptsMouseClicks (false, false);
        ledSave = led.get();
        made = &own (std::move (led));
    }
    else if (name.startsWith ("edit"))
    {
        ReadoutProperties properties;
        readReadoutProperties (skin, &w, properties);
        const bool isNumber = name.endsWith ("Number");
        auto readout = buildReadout (properties);
        // The preset number takes digits only. The scene number takes digits 0 to 8 and s or S.
        // Name readouts take printable ASCII. The counts 4, 3 and 31 are passed with each set.
        if (name == "editPresetNumber")
            readout->setInputRestrictions (4, "0123456789");
        else if (name == "editSceneNumber")
            readout->setInputRestrictions (3, "sS012345678");
        else
            readout->setInputRestrictions (31, ReadoutProperties::printableAscii());
        // Name readouts edit on click only when the widget has an "editable" attribute; number
        // readouts keep the default.
        if (! isNumber && ! w.hasAttribute ("editable"))
            readout->setEditOnClick (false);
        readout->addChangeListener (this);
        auto* raw = readout.get();
        made = &own (std::move (readout));
        for (auto [readoutName, slot] : { std::pair { "editPresetNumber", &editPresetNumber }, std::pair { "editPresetName", &editPresetName },
                                          std::pair { "editSceneNumber", &editSceneNumber }, std::pair { "editSceneName", &editSceneName } })
            if (name == readoutName)
                *slot = raw;
    }
    else if (name.startsWith ("field"))
    {
        auto field = panelparts::makeField (skin, w);
        if (field == nullptr)
            return;
        made = &own (std::move (field));
    }
    else if (name.startsWith ("label"))
    {
        auto label = panelparts::makeLabel (skin, w);
        if (label == nullptr)
            return;
        made = &own (std::move (label));
    }
    // A widget that matches no case or fails to build is skipped together with all its children.
    if (made == nullptr)
        return;

    remember (name, made);
    parent.addAndMakeVisible (*made);
    // Children are built recursively inside the new control. The "field_control", "label" and
    // "label2" children are not built as widgets.
    forEachWidget (&w, [&] (const juce::String& childName, const juce::XmlElement& child)
    {
        if (childName != "field_control" && childName != "label" && childName != "label2")
            buildWidget (*made, child);
    });
}

void PanelDeviceEditor::buildCabinetField (int block, const juce::XmlElement& w)
{
    auto field = panelparts::makeField (context.skinManager.get(), w);
    if (field == nullptr)
        return;
    blocks[(size_t) block].field = field.get();
    remember (w.getStringAttribute ("name"), field.get());
    // Cabinet fields always go into the background, not the parent passed to buildWidget.
    background->addAndMakeVisible (own (std::move (field)));
}

void PanelDeviceEditor::buildCabinetChild (int block, juce::Component& parent, const juce::XmlElement& w)
{
    const auto* skin = context.skinManager.get();
    const auto name = w.getStringAttribute ("name");
    auto& cab = blocks[(size_t) block];
    juce::Component* made = nullptr;

    // An image from the "background" attribute is placed at "boundsImage". An optional overlay
    // drawable is fitted, centred, into the same rectangle. Neither takes mouse clicks, so clicks
    // reach the field.
    if (name == "fieldBlockIcon")
    {
        auto field = panelparts::makeField (skin, w);
        juce::Rectangle<int> imageBounds;
        readSkinRectangle (w, "boundsImage", imageBounds);
        auto image = std::make_unique<juce::ImageComponent>();
        image->setImage (findSkinImage (w.getStringAttribute ("background")));
        image->setBounds (imageBounds);
        image->setInterceptsMouseClicks (false, false);
        field->addAndMakeVisible (own (std::move (image)));
        if (auto overlay = skin->copyDrawable (w.getStringAttribute ("overlay")))
        {
            overlay->setTransformToFit (imageBounds.toFloat(), juce::RectanglePlacement::centred);
            overlay->setInterceptsMouseClicks (false, false);
            field->addAndMakeVisible (own (std::move (overlay)));
        }
        made = &own (std::move (field));
    }
    else if (name == "blockName" || name == "labelChannel")
    {
        auto label = panelparts::makeLabel (skin, w);
        // The skin's text is replaced by the block number, giving "Cabinet 1" or "Cabinet 2".
        if (name == "blockName")
            label->setText (juce::String::formatted ("Cabinet %d", block + 1), juce::dontSendNotification);
        made = &own (std::move (label));
    }
    else if (name == "fieldChannels")
    {
        auto field = panelparts::makeField (skin, w);
        cab.channelField = field.get();
        if (const auto* buttonWidget = findWidget (&w, "btnChannel"))
        {
            PaintedButtonProperties properties;
            readPaintedButtonProperties (skin, buttonWidget, properties);
            const int width = properties.bounds.getWidth();
            // Four buttons of one width are centred as a row. For example, a field 200 wide with
            // buttons 30 wide gives firstX 100 - 60 = 40, so the buttons sit at 40, 70, 100 and
            // 130.
            const int firstX = field->getWidth() / 2 - 4 * width / 2;
            for (int channel = 0; channel < 4; ++channel)
            {
                properties.labelText = juce::String::formatted ("%c", 'A' + channel);
                properties.bounds.setX (firstX + channel * width);
                auto button = buildPaintedButton (properties);
                // A failed build ends the row; the remaining channels stay null.
                if (button == nullptr)
                    break;
                button->setName ("btnChannel" + properties.labelText);
                button->setEffectId ((juce::uint16) blockIds[block]);
                button->setParameterId ((juce::uint16) channel);
                button->setWantsKeyboardFocus (true);
                button->addChangeListener (this);
                cab.channels[(size_t) channel] = button.get();
                field->addAndMakeVisible (own (std::move (button)));
            }
        }
        made = &own (std::move (field));
    }
    else if (name == "btnBypass")
    {
        auto button = makeListenedButton (skin, w, this);
        if (button == nullptr)
            return;
        // Only the effect id is set; the bypass button gets no parameter id here.
        button->setEffectId ((juce::uint16) blockIds[block]);
        cab.bypass = button.get();
        made = &own (std::move (button));
    }
    if (made == nullptr)
        return;
    // Named but not remembered, so getControl cannot find the per-block children.
    made->setName (name);
    parent.addAndMakeVisible (*made);
}

void PanelDeviceEditor::readSlotTemplate (const juce::XmlElement& w)
{
    const auto* skin = context.skinManager.get();
    slotBounds = readSkinBoundsWithFallback (w);
    readLabelProperties (skin, findWidget (&w, "labelSlot"), slotLabelTemplate);
    readPaintedButtonProperties (skin, findWidget (&w, "btnPicker"), pickerTemplate);
    readPaintedButtonProperties (skin, findWidget (&w, "btnMute"), muteTemplate);
    readPaintedButtonProperties (skin, findWidget (&w, "btnSolo"), soloTemplate);
    readDropDownProperties (skin, findWidget (&w, "dropdownCabBank"), bankTemplate);
    readCabNumReadoutProperties (skin, findWidget (&w, "readoutCabNumber"), numberTemplate);
    readLabelProperties (skin, findWidget (&w, "labelCabName"), slotNameTemplate);
}

void PanelDeviceEditor::buildSlot (int block, int slot, juce::Point<int> position)
{
    auto& cab = blocks[(size_t) block];
    if (cab.field == nullptr)
        return;
    auto& c = cab.slots[(size_t) slot].controls;

    auto container = std::make_unique<juce::Component>();
    // Every slot has the template's size, placed at the slot widget's own position.
    container->setBounds (slotBounds.withPosition (position));
    // For example, block 1 slot 2 is named "slot12".
    container->setName ("slot" + juce::String (block) + juce::String (slot));
    c.container = &own (std::move (container));
    cab.field->addAndMakeVisible (*c.container);

    // Returns null for a failed build. Otherwise it names the control, adds it to the container,
    // hands it to ownedControls and returns a raw pointer of the same type.
    auto add = [&] (auto control, const char* name) -> decltype (control.get())
    {
        if (control == nullptr)
            return nullptr;
        control->setName (name);
        c.container->addAndMakeVisible (*control);
        return &own (std::move (control));
    };

    c.label = add (createLabelComponent (slotLabelTemplate), "labelSlot");
    if (c.label != nullptr)
    {
        // Slot labels count from 1, "Cab 1" to "Cab 4", and the label shrinks or grows to fit the
        // text.
        c.label->setText (juce::String::formatted ("Cab %d", slot + 1), juce::dontSendNotification);
        c.label->fitWidthToText();
    }
    c.picker = add (buildPaintedButton (pickerTemplate), "btnPicker");
    c.mute = add (buildPaintedButton (muteTemplate), "btnMute");
    c.solo = add (buildPaintedButton (soloTemplate), "btnSolo");
    c.bank = add (buildDropDown (bankTemplate), "dropdownCabBank");
    c.number = add (buildCabNumReadout (numberTemplate), "readoutCabNumber");
    c.name = add (createLabelComponent (slotNameTemplate), "labelCabName");

    // Only the five interactive controls report to changeListenerCallback; the two labels do not.
    for (BVSEffectParam* control : std::initializer_list<BVSEffectParam*> { c.picker, c.mute, c.solo, c.bank, c.number })
        if (control != nullptr)
            control->addChangeListener (this);
}
} // namespace kx
