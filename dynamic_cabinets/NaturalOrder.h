#pragma once

#include <juce_core/juce_core.h>

namespace FluxaCapture
{
/** The order of every list the user sees: white space is skipped, runs of digits compare by
    their numeric value ("Mic 2" before "Mic 10") and other characters by their upper-case
    code point. Negative, zero or positive like strcmp. */
int compareNatural (const juce::String& a, const juce::String& b);

/** Inserts item into a list kept in natural order of item->name, after any equal names. */
template <typename Item>
void insertSorted (juce::OwnedArray<Item>& list, Item* item)
{
    int lo = 0, hi = list.size();
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        if (compareNatural (item->name, list.getUnchecked (mid)->name) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    list.insert (lo, item);
}
} // namespace FluxaCapture
