#pragma once

#include "engine/ParseXmlSafely.h"

#include <juce_core/juce_core.h>

#include <array>

namespace FluxaCapture
{
/** A 16-byte identifier (a Voxset, a microphone or a capture session). */
using Uuid16 = std::array<juce::uint8, 16>;

/** How the text attributes of capture-session files and pack directories become values.
    They come from files of outside origin, so every reader accepts any text. */
namespace AttributeValues
{
    using kx::readInteger;

    /** True when the first character after white space is 1, t, T, y or Y. */
    bool readBoolean (const juce::String& text);

    /** The hexadecimal digits of the text, in order, taken in pairs as bytes; other characters
        are skipped and missing digits leave zero bytes. */
    Uuid16 readUuid (const juce::String& text);

    /** The first child of parent whose tag equals name, case included; null when none. */
    const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& name);
} // namespace AttributeValues
} // namespace FluxaCapture
