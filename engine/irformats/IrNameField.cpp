#include "engine/irformats/IrNameField.h"

namespace kx
{
void storeIrNameField (uint8_t* field, int width, const juce::String& name) noexcept
{
    auto character = name.getCharPointer();
    for (int i = 0; i < width; ++i)
    {
        const auto c = character.isEmpty() ? juce::juce_wchar (' ') : character.getAndAdvance();
        field[i] = static_cast<uint8_t> (c & 0xFF);
    }
}

juce::String readIrNameField (const uint8_t* field, int width)
{
    juce::String name;
    for (int i = 0; i < width && field[i] != 0; ++i)
        name += juce::String::charToString (static_cast<juce::juce_wchar> (field[i]));
    return name.trimEnd();
}
} // namespace kx
