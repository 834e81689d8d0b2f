/*
 * Small helpers for the IR formats that hold no state. They build zero-padded numbered names,
 * check numeric text, write a file so the old one is replaced only after the new bytes are
 * complete, and order names with empty ones last. They also look up tables that end in a -1
 * sentinel and measure text widths.
 */
#include "engine/irformats/TextUtilities.h"

#include "device/sysex/DeviceEffectIdTable.h"

namespace kx
{
void makeNumberedName (int start, int count, const juce::String& prefix, const juce::String& suffix,
                       juce::StringArray& names)
{
    // The width is the digit count of count, not of the largest number: start 1, count 12 gives
    // width 2 and the names 01 to 12.
    const auto width = juce::String (count).length();
    for (int i = 0; i < count; ++i)
        names.add (prefix + juce::String (start + i).paddedLeft ('0', width) + suffix);
}

bool isNumericText (const juce::String& text, bool allowSign, bool allowDecimalPoint)
{
    bool seenPoint = false, seenDigit = false;
    bool first = true;
    // The loop step clears first, so a sign is accepted only as the first character; "+" or "."
    // alone ends with seenDigit false, and "1.2.3" fails at the second point.
    for (auto c = text.getCharPointer(); ! c.isEmpty(); first = false)
    {
        const auto character = c.getAndAdvance();
        if (character >= '0' && character <= '9')
        {
            seenDigit = true;
            continue;
        }
        if (first && allowSign && (character == '+' || character == '-'))
            continue;
        if (character == '.' && allowDecimalPoint && ! seenPoint)
        {
            seenPoint = true;
            continue;
        }
        return false;
    }
    return seenDigit;
}

juce::String writeMemoryToFile (const juce::File& file, const juce::MemoryBlock& block)
{
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory())
        folder.createDirectory();
    if (file.isDirectory())
        return "Cannot write over the folder " + file.getFullPathName();

    // The bytes go to a sibling first: the old file is replaced only once the new one is
    // complete, so a failed write leaves it as it was.
    juce::TemporaryFile temporary (file);
    {
        // The stream lives in its own block so that it is closed, with its 16384-byte buffer
        // written out, before the temporary file replaces the target.
        juce::FileOutputStream stream (temporary.getFile(), 16384);
        if (! stream.openedOk())
            return stream.getStatus().getErrorMessage();
        if (! stream.write (block.getData(), block.getSize()))
            return "Cannot write " + temporary.getFile().getFullPathName();
        // Buffered bytes are written only on flush, so a failure there shows up in the status
        // checked next.
        stream.flush();
        if (stream.getStatus().failed())
            return stream.getStatus().getErrorMessage();
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        return "Cannot replace " + file.getFullPathName();
    return {};
}

int compareNamesEmptyLast (const juce::String& a, const juce::String& b)
{
    const auto effective = [] (const juce::String& name)
    {
        const auto trimmed = name.trimEnd();
        return trimmed == "<EMPTY>" ? juce::String() : trimmed;
    };
    const auto nameA = effective (a), nameB = effective (b);
    // Both empty gives 1 - 1 = 0, only a empty gives 1 so a sorts after b, and only b empty gives
    // -1; trailing spaces are trimmed first, so "<EMPTY>  " also counts as empty.
    if (nameA.isEmpty() || nameB.isEmpty())
        return (nameA.isEmpty() ? 1 : 0) - (nameB.isEmpty() ? 1 : 0);
    return nameA.compareNatural (nameB);
}

int findIdByName (const IdNameRow* table, const juce::String& name)
{
    // A null table finds nothing, and the walk stops at the first row whose id is -1, so -1 itself
    // is never matched; the text must match exactly, case included.
    for (auto* row = table; row != nullptr && row->id != -1; ++row)
        if (name == row->text)
            return row->id;
    return -1;
}

juce::String findNameById (const IdNameRow* table, int id)
{
    for (auto* row = table; row != nullptr && row->id != -1; ++row)
        if (row->id == id)
            return row->text;
    return {};
}

int findIdGroup (int id)
{
    // This table ends at a row whose value, not its key, is -1, so a key paired with -1 is never
    // reached.
    for (auto* row = deviceEffectIdTable(); row != nullptr && row->value != -1; ++row)
        if (row->key == id)
            return row->value;
    return -1;
}

int compareNaturalSafe (const juce::String* a, const juce::String* b)
{
    return (a == nullptr || b == nullptr) ? 0 : a->compareNatural (*b);
}

void replaceNonAscii (const char* source, int length, char* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    for (int i = 0; i < length; ++i)
        destination[i] = (static_cast<unsigned char> (source[i]) >= 0x80) ? ' ' : source[i];
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return text.isEmpty() ? 0.0f : font.getStringWidthFloat (text);
}

int textWidthCeil (const juce::Font& font, const juce::String& text)
{
    // Rounds up so that a box of this width holds the text: 10.2 becomes 11.
    return (int) std::ceil (textWidth (font, text));
}
} // namespace kx
