#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
class LevelSlider;
class RectTextButton;
class SkinManager;
class TextEditorEx;
class Z3RotaryKnob;
struct TextEditorProperties;

/** The builders of the panels' session controls. The skin gives positions, texts, fonts and a
    few colours; the builders add the rest, so every such control has one fixed look: the
    shadow, face, highlight and ring of buttons, the frame of drop-downs, the blue arc of
    knobs, the fader's children.

    Each returns a new control for the caller to own, add and listen to. Without a skin or an
    element the buttons, drop-downs, frames and handles come back empty and at zero size; the
    knob and the fader come back null. */

/** A push or toggle button. The component reaches 3 px beyond the face on every side for
    its shadow. A toggle button never flips itself on a click: its owner sets the state. */
std::unique_ptr<RectTextButton> createButtonFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                      float outerRadius, float ringRadius, float faceRadius);

/** A drop-down face: the glyph of `text` at its right end and a caption (the value, set by
    the owner with setText) at `master_label_bounds`. */
std::unique_ptr<RectTextButton> createDropDownFromSkin (const SkinManager* skin, const juce::XmlElement* element);

/** A knob with a blue value arc and no track, whatever the skin says about the arc colours. */
std::unique_ptr<Z3RotaryKnob> createKnobFromSkin (const SkinManager* skin, const juce::XmlElement* element);

/** The vertical level fader at 0 dB, with its background, head, track, label and dB readout
    from the element's children. */
std::unique_ptr<LevelSlider> createLevelSliderFromSkin (const SkinManager* skin, const juce::XmlElement* element);

/** A framed dark rectangle in which the owner places a picture. */
std::unique_ptr<RectTextButton> createPictureFrameFromSkin (const SkinManager* skin, const juce::XmlElement* element);

/** A round, soft-shadowed handle lit from the top, for position sliders. */
std::unique_ptr<RectTextButton> createSliderHandleFromSkin (const SkinManager* skin, const juce::XmlElement* element);

std::unique_ptr<TextEditorEx> createTextEditorEx (const TextEditorProperties& properties);
} // namespace kx
