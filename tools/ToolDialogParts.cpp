/*
 * Builds the batch tools' dialog controls from skin widgets and applies the small rules the
 * dialogs share: sizing and colouring a dialog from its skin section, stepping a drop-down's id
 * through its range, and turning batch progress into a status text or a failure alert. Each make
 * function reads the widget's properties into a properties object and then builds the control from
 * them. The caller stores the result with place and adds it with addNamed, which skips a null
 * control, so a builder that returns nothing leaves the dialog without that child.
 */
#include "tools/ToolDialogParts.h"

#include "engine/PromptService.h"
#include "skin/buttons/BVSPaintedButton.h"
#include "skin/core/SimpleSkinFactories.h"
#include "skin/core/SkinAttributes.h"
#include "skin/lists/DropDownCtrl.h"
#include "skin/overlays/BVSProgressBar.h"
#include "skin/properties/DropDownProperties.h"
#include "skin/properties/LabelProperties.h"
#include "skin/properties/PaintedButtonProperties.h"
#include "skin/shapes/BVSLabelComponent.h"

namespace kx::tooldlg
{
const juce::XmlElement* readSection (juce::Component& dialog, const SkinManager* skin, const juce::String& sectionName,
                                     juce::Colour& background)
{
    const auto* section = findSkinSection (skin, sectionName);
    if (section == nullptr)
        return nullptr;
    // The dialog's current size is the fallback, so a section without "width" or "height" keeps
    // that dimension.
    dialog.setSize (section->getIntAttribute ("width", dialog.getWidth()), section->getIntAttribute ("height", dialog.getHeight()));
    // The background is written only when a section was found; a section without "bgColor" gets
    // the default colour string.
    background = juce::Colour (parseSkinColour (section->getStringAttribute ("bgColor", "FFEDEDED")));
    return section;
}

void addNamed (juce::Component& dialog, juce::Component* control, const juce::String& name)
{
    if (control == nullptr)
        return;
    control->setComponentID (name);
    dialog.addAndMakeVisible (*control);
}

std::unique_ptr<BVSLabelComponent> makeLabel (const SkinManager* skin, const juce::XmlElement& widget)
{
    LabelProperties properties;
    readLabelProperties (skin, &widget, properties);
    return createLabelComponent (properties);
}

std::unique_ptr<DropDownCtrl> makeDropDown (const SkinManager* skin, const juce::XmlElement& widget,
                                            const juce::StringArray& items, juce::ChangeListener& listener)
{
    DropDownProperties properties;
    readDropDownProperties (skin, &widget, properties);
    auto dropDown = buildDropDown (properties);
    // Position i becomes id i + 1, with that number's text as the item's name; for example, three
    // items give ids 1, 2 and 3, named "1", "2" and "3".
    for (int i = 0; i < items.size(); ++i)
        dropDown->addItem (juce::String (i + 1), items[i], i + 1);
    dropDown->setSelectedId (1);
    dropDown->addChangeListener (&listener);
    return dropDown;
}

std::unique_ptr<BVSPaintedButton> makeButton (const SkinManager* skin, const juce::XmlElement& widget,
                                              juce::ChangeListener& listener)
{
    PaintedButtonProperties properties;
    readPaintedButtonProperties (skin, &widget, properties);
    auto button = buildPaintedButton (properties);
    // A null button from the builder is returned as it is, and addNamed then adds nothing.
    if (button != nullptr)
        button->addChangeListener (&listener);
    return button;
}

std::unique_ptr<juce::TextEditor> makeTextEditor (const SkinManager* skin, const juce::XmlElement& widget,
                                                  const juce::String& name)
{
    return std::unique_ptr<juce::TextEditor> (createTextEditorFromSkin (skin, &widget, name));
}

std::unique_ptr<BVSProgressBar> makeProgressBar (const juce::XmlElement& widget)
{
    auto bar = std::make_unique<BVSProgressBar>();
    bar->setColour (juce::ProgressBar::foregroundColourId,
                    juce::Colour (parseSkinColour (widget.getStringAttribute ("foregroundColor", "FF00CCFF"))));
    bar->setColour (juce::ProgressBar::backgroundColourId,
                    juce::Colour (parseSkinColour (widget.getStringAttribute ("backgroundColor", "FF2B323B"))));
    bar->setBounds (readSkinBoundsWithFallback (widget));
    // A new bar shows no progress until its owner sets progress.
    bar->progress = 0.0;
    return bar;
}

void stepDropDownId (DropDownCtrl& dropDown, int code, int& value, int maxId, bool wrap)
{
    // Step codes move relative to the stored id, while valueChanged replaces it with the
    // drop-down's pending value, rounded to an id.
    int id = value;
    switch (code)
    {
        case ControlEvent::valueChanged: id = juce::roundToInt (dropDown.getPendingValue()); break;
        case ControlEvent::stepUpCoarse:
        case ControlEvent::stepUpFine: ++id; break;
        case ControlEvent::stepDownCoarse:
        case ControlEvent::stepDownFine: --id; break;
        case ControlEvent::resetToDefault: id = 1; break;
        // Any other code returns before touching value or the drop-down.
        default: return;
    }
    // With maxId 5 and value 5, a step up gives 6: with wrap it becomes 1, without wrap it is held
    // at 5. A step down from 1 gives 0, which becomes 1 in both modes.
    if (id < 1 || id > maxId)
        id = wrap ? 1 : juce::jlimit (1, maxId, id);
    value = id;
    dropDown.setSelectedId (id);
}

juce::String statusText (const BatchProgress& progress)
{
    // A fresh run shows an empty status until a file has been counted and the fraction has moved
    // off zero.
    if (progress.done == 0 || progress.fraction == 0.0)
        return {};
    return "Converted: " + juce::String (progress.done) + " of " + juce::String (progress.total);
}

void reportFailures (const BatchProgress& progress, const juce::File& log)
{
    // A run with no failures raises no alert.
    if (progress.failed > 0)
        PromptService::get().showAlert (PromptService::Icon::warning, "Kestrix 4",
                                        "Failed: " + juce::String (progress.failed) + " of " + juce::String (progress.total)
                                            + "\nSee the error log: " + log.getFullPathName());
}

void setCaption (BVSPaintedButton& button, const juce::String& caption)
{
    // Comparing first means an unchanged caption never reaches setLabelText.
    if (button.getLabelText() != caption)
        button.setLabelText (caption);
}

void closeEnclosingWindow (juce::Component& content)
{
    // Does nothing when the content is not inside a DialogWindow.
    if (auto* window = content.findParentComponentOfClass<juce::DialogWindow>())
        window->closeButtonPressed();
}

juce::File fileOrNone (const juce::String& path)
{
    // An empty or relative path gives a default-constructed File rather than a File built from
    // that path.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace kx::tooldlg
