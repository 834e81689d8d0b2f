#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kx
{
/** The list the picker shows of a connected device's cabinets: its items, grouped by bank,
    and the icons that mark an item's IR class. Owned by the editor. */
struct DeviceCabList
{
    struct Item
    {
        int id = 0; // (bank kind << 16) | slot
        juce::String slotLabel, name;
        bool hasIcon = false;
        std::unique_ptr<juce::Drawable> icon;
        int iconWidth = 0;
        bool standardClass = false;
        bool dimmed = false;
        juce::Colour dimmedTextColour;
    };

    struct BankGroup
    {
        juce::String name;
        int slotCount = 0;
    };

    std::vector<std::unique_ptr<Item>> items;
    std::vector<BankGroup> bankGroups;

    int iconWidth = 0;
    std::unique_ptr<juce::Drawable> iconStandard, iconMaxgrain, iconWidegrain;

    /** Empties the items and the bank groups; the icons stay. */
    void clear()
    {
        items.clear();
        bankGroups.clear();
    }
};
} // namespace kx
