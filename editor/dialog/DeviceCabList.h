#pragma once

#include "skin/properties/ListItemRecord.h"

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

    /** The items as the picker lists them: slot label, name, icon, dimmed text; never dragged. */
    std::vector<ListItemRecord> pickerRecords() const
    {
        std::vector<ListItemRecord> records;
        records.reserve (items.size());
        for (const auto& item : items)
        {
            ListItemRecord record;
            record.id = item->id;
            record.numberText = item->slotLabel;
            record.nameText = item->name;
            record.showIcon = item->hasIcon && item->icon != nullptr;
            if (record.showIcon)
            {
                record.icon = DrawableCopy (item->icon.get());
                record.iconColumnWidth = item->iconWidth;
            }
            if (item->dimmed)
            {
                record.hasNumberColour = record.hasNameColour = true;
                record.numberColour = record.nameColour = item->dimmedTextColour;
            }
            record.draggable = record.allowPlainDrop = record.allowShiftDrop = record.allowCtrlDrop = false;
            records.push_back (std::move (record));
        }
        return records;
    }

    /** Empties the items and the bank groups; the icons stay. */
    void clear()
    {
        items.clear();
        bankGroups.clear();
    }
};
} // namespace kx
