/*
 * Turns attribute text into booleans and 16-byte identifiers, and finds child elements by tag;
 * every reader returns a value for any text.
 */
#include "dynamic_cabinets/AttributeValues.h"

namespace FluxaCapture::AttributeValues
{
bool readBoolean (const juce::String& text)
{
    // Empty or all-blank text yields a null character, which reads as false.
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

Uuid16 readUuid (const juce::String& text)
{
    Uuid16 bytes {};
    size_t digit = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && digit < bytes.size() * 2; ++p)
    {
        const int value = juce::CharacterFunctions::getHexDigitValue (*p);
        if (value < 0)
            continue;
        // Even-numbered digits fill the high nibble, which works because the bytes start at zero.
        // For example, "1a-2B" gives 0x1A, 0x2B, and an odd count of digits leaves the last low
        // nibble zero.
        bytes[digit / 2] = (juce::uint8) (bytes[digit / 2] | (digit % 2 == 0 ? value << 4 : value));
        ++digit;
    }
    return bytes;
}

const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& name)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName() == name)
            return child;
    return nullptr;
}
} // namespace FluxaCapture::AttributeValues
