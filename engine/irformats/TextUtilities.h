#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace kx
{
/** Appends count names prefix + number + suffix for the numbers start to start + count - 1,
    each number zero-padded on the left to the number of digits of count. */
void makeNumberedName (int start, int count, const juce::String& prefix, const juce::String& suffix,
                       juce::StringArray& names);

/** Whether the text is a run of decimal digits, with an optional leading sign and at most one
    decimal point where allowed; a sign or a point without a digit is no number. */
bool isNumericText (const juce::String& text, bool allowSign, bool allowDecimalPoint);

/** Writes the whole block to the file, creating its folder and replacing an older file only
    once the new bytes are completely written (an older file survives a failed write).
    Returns an empty text on success, otherwise an error text. */
juce::String writeMemoryToFile (const juce::File& file, const juce::MemoryBlock& block);

/** Natural order of two list names, with empty names (and "<EMPTY>") after all others. */
int compareNamesEmptyLast (const juce::String& a, const juce::String& b);

/** The order of two list items that carry a name text (a `nameText` member); missing items
    compare equal. */
template <typename Item>
int sortNamesEmptyLast (const Item* a, const Item* b)
{
    return (a == nullptr || b == nullptr) ? 0 : compareNamesEmptyLast (a->nameText, b->nameText);
}

/** Sorts items[0] to items[lastIndex] by sortNamesEmptyLast, keeping the order of equal names. */
template <typename Item>
void sortEntriesByName (Item** items, int lastIndex)
{
    if (items == nullptr || lastIndex < 1)
        return;
    std::stable_sort (items, items + lastIndex + 1,
                      [] (const Item* a, const Item* b) { return sortNamesEmptyLast (a, b) < 0; });
}

/** One row of a name table; a table ends with a row whose id is -1. */
struct IdNameRow
{
    int32_t id;
    const char* text;
};

/** The id of the first row whose text equals the name exactly, or -1. */
int findIdByName (const IdNameRow* table, const juce::String& name);

/** The text of the first row with the id, or an empty text. */
juce::String findNameById (const IdNameRow* table, int id);

/** The value of the first row of the device effect-id table whose key is the id, or -1. */
int findIdGroup (int id);

/** juce::String::compareNatural of two texts, or 0 when either is missing. */
int compareNaturalSafe (const juce::String* a, const juce::String* b);

/** Copies length bytes, each byte of 0x80 or above replaced by a space. */
void replaceNonAscii (const char* source, int length, char* destination);

float textWidth (const juce::Font& font, const juce::String& text);
int textWidthCeil (const juce::Font& font, const juce::String& text);
} // namespace kx
