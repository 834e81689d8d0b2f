/*
 * Folds names to printable ASCII and moves them in and out of fixed-width byte fields.
 * appendPlainForm maps each character: ASCII passes through, combining accents vanish, and Latin
 * letters U+00C0 to U+017F are looked up in a string of sixteen per row. Two-letter forms and
 * punctuation come from a list, and anything else becomes a space. Writing folds first, so every
 * stored byte is ASCII. Reading widens each byte back to a character.
 */
#include "engine/irformats/IrNameField.h"

#include <cstring>

namespace kx
{
namespace
{
// The plain forms of the Latin letters U+00C0 to U+017F, sixteen to a row; '*' marks the
// ones whose plain form has two letters, which twoLetterForms gives.
constexpr juce::juce_wchar firstLatinLetter = 0x00C0, lastLatinLetter = 0x017F;
// Indexed by code point minus 0xC0. For example, U+00DC gives offset 28, which is row 1, column
// 12, holding 'U'.
constexpr const char* latinLetters = "AAAAAA*CEEEEIIII" // U+00C0
                                     "DNOOOOOxOUUUUY**"
                                     "aaaaaa*ceeeeiiii"
                                     "dnooooo/ouuuuy*y"
                                     "AaAaAaCcCcCcCcDd" // U+0100
                                     "DdEeEeEeEeEeGgGg"
                                     "GgGgHhHhIiIiIiIi"
                                     "Ii**JjKkkLlLlLlL"
                                     "lLlNnNnNnnNnOoOo"
                                     "Oo**RrRrRrSsSsSs"
                                     "SsTtTtTtUuUuUuUu"
                                     "UuUuWwYyYZzZzZzs";

struct PlainForm
{
    juce::juce_wchar character;
    const char* text;
};

constexpr PlainForm otherForms[] = {
    // Letters written with two.
    { 0x00C6, "AE" }, { 0x00DE, "Th" }, { 0x00DF, "ss" }, { 0x00E6, "ae" }, { 0x00FE, "th" },
    { 0x0132, "IJ" }, { 0x0133, "ij" }, { 0x0152, "OE" }, { 0x0153, "oe" },
    // Punctuation that keyboards, word processors and file names bring along.
    { 0x00A0, " " }, { 0x00A1, "!" }, { 0x00AB, "\"" }, { 0x00B4, "'" }, { 0x00B7, "." },
    { 0x00BB, "\"" }, { 0x00BF, "?" },
    { 0x2010, "-" }, { 0x2011, "-" }, { 0x2012, "-" }, { 0x2013, "-" }, { 0x2014, "-" }, { 0x2015, "-" },
    { 0x2018, "'" }, { 0x2019, "'" }, { 0x201A, "'" }, { 0x201B, "'" },
    { 0x201C, "\"" }, { 0x201D, "\"" }, { 0x201E, "\"" }, { 0x201F, "\"" },
    { 0x2026, "..." }, { 0x2032, "'" }, { 0x2033, "\"" }, { 0x2039, "'" }, { 0x203A, "'" },
    { 0x2044, "/" }, { 0x2212, "-" },
};

bool isCombiningAccent (juce::juce_wchar c) { return c >= 0x0300 && c <= 0x036F; }

void appendPlainForm (juce::juce_wchar c, juce::String& out)
{
    // Printable ASCII, from space to tilde, passes unchanged; tabs and other control characters
    // fall through to the final space.
    if (c >= 0x20 && c <= 0x7E)
    {
        out += juce::String::charToString (c);
        return;
    }
    if (isCombiningAccent (c))
        return; // the letter before it already stands for both

    // A '*' entry falls through to the list below, which holds every two-letter form the table
    // marks.
    if (c >= firstLatinLetter && c <= lastLatinLetter && latinLetters[c - firstLatinLetter] != '*')
    {
        out += juce::String::charToString ((juce::juce_wchar) latinLetters[c - firstLatinLetter]);
        return;
    }
    // A linear search; a code point missing from both tables gets one space, so an unknown
    // character still takes up one position.
    for (const auto& form : otherForms)
    {
        if (form.character == c)
        {
            out += form.text;
            return;
        }
    }
    out += " ";
}
} // namespace

juce::String foldIrName (const juce::String& name)
{
    juce::String folded;
    // getAndAdvance reads whole code points, so a multi-byte UTF-8 character yields one plain
    // form, not one per byte.
    for (auto character = name.getCharPointer(); ! character.isEmpty();)
        appendPlainForm (character.getAndAdvance(), folded);
    return folded;
}

void storeIrNameField (uint8_t* field, int width, const juce::String& name)
{
    const auto folded = foldIrName (name);
    // Folding leaves only ASCII, so the UTF-8 byte count equals the character count; at most width
    // bytes are copied, and a negative width copies nothing.
    const auto length = juce::jmin ((size_t) juce::jmax (0, width), folded.getNumBytesAsUTF8());
    std::memset (field, ' ', (size_t) juce::jmax (0, width));
    std::memcpy (field, folded.toRawUTF8(), length);
}

juce::String readIrNameField (const uint8_t* field, int width)
{
    juce::String name;
    // Stops at a zero byte, so a name written with a terminator inside the field reads without it.
    for (int i = 0; i < width && field[i] != 0; ++i)
        name += juce::String::charToString (static_cast<juce::juce_wchar> (field[i]));
    // Strips the space padding that storeIrNameField adds, along with any other trailing white
    // space.
    return name.trimEnd();
}
} // namespace kx
