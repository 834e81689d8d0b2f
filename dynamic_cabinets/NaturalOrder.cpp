#include "dynamic_cabinets/NaturalOrder.h"

namespace FluxaCapture
{
namespace
{
    using Pointer = juce::String::CharPointerType;

    bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    void skipWhitespace (Pointer& p)
    {
        while (p.isWhitespace())
            ++p;
    }

    /** Compares the digit runs at a and b by value (any length, leading zeros ignored) and
        moves both past their runs. */
    int compareNumbers (Pointer& a, Pointer& b)
    {
        while (*a == '0')
            ++a;
        while (*b == '0')
            ++b;

        int firstDifference = 0;
        while (isDigit (*a) || isDigit (*b))
        {
            if (! isDigit (*a) || ! isDigit (*b))
                return isDigit (*a) ? 1 : -1; // the longer run is the larger number
            if (firstDifference == 0 && *a != *b)
                firstDifference = *a < *b ? -1 : 1;
            ++a;
            ++b;
        }
        return firstDifference;
    }
} // namespace

int compareNatural (const juce::String& first, const juce::String& second)
{
    auto a = first.getCharPointer(), b = second.getCharPointer();
    for (;;)
    {
        skipWhitespace (a);
        skipWhitespace (b);
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() ? (b.isEmpty() ? 0 : -1) : 1;

        if (isDigit (*a) && isDigit (*b))
        {
            if (const int result = compareNumbers (a, b))
                return result;
            continue;
        }

        const auto ca = juce::CharacterFunctions::toUpperCase (*a);
        const auto cb = juce::CharacterFunctions::toUpperCase (*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++a;
        ++b;
    }
}
} // namespace FluxaCapture
