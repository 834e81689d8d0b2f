#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kx
{
/** An owned drawable that is duplicated when copied. */
class DrawableCopy
{
public:
    DrawableCopy() = default;
    explicit DrawableCopy (const juce::Drawable* source) : drawable (source != nullptr ? source->createCopy() : nullptr) {}
    DrawableCopy (const DrawableCopy& other) : DrawableCopy (other.get()) {}
    DrawableCopy& operator= (const DrawableCopy& other)
    {
        if (this != &other)
            drawable = other.get() != nullptr ? other.get()->createCopy() : nullptr;
        return *this;
    }
    DrawableCopy (DrawableCopy&&) noexcept = default;
    DrawableCopy& operator= (DrawableCopy&&) noexcept = default;

    juce::Drawable* get() const noexcept { return drawable.get(); }
    juce::Drawable* operator->() const noexcept { return drawable.get(); }
    bool operator== (std::nullptr_t) const noexcept { return drawable == nullptr; }
    bool operator!= (std::nullptr_t) const noexcept { return drawable != nullptr; }

private:
    std::unique_ptr<juce::Drawable> drawable;
};

/** One item of the scrollable list, copied by value (the icon is duplicated). */
struct ListItemRecord
{
    juce::int32 id = 0;
    juce::String numberText;
    juce::int32 numberJustification = juce::Justification::centredLeft;
    juce::String nameText;
    juce::int32 nameJustification = juce::Justification::centredLeft;
    bool italic = false;
    bool bold = false;
    bool showIcon = false;
    DrawableCopy icon;
    juce::int32 iconColumnWidth = -1; // -1: the list's icon column width
    juce::int32 iconSize = -1;        // -1: the drawable's width
    bool draggable = true;
    bool allowPlainDrop = true;
    bool allowShiftDrop = true;
    bool allowCtrlDrop = true;
    bool showInsertPosition = false;
    bool hasBackground = false;
    juce::Colour backgroundColour { 0 };
    bool hasNumberBox = false;
    juce::Colour numberBoxColour { 0 };
    float numberBoxCorner = 4.0f;
    bool hasNameBox = false;
    juce::Colour nameBoxColour { 0 };
    float nameBoxCorner = 4.0f;
    bool hasNumberColour = false;
    juce::Colour numberColour { 0 };
    bool hasNameColour = false;
    juce::Colour nameColour { 0 };
    bool hasRenameLimits = false;
    bool renameOnClick = false;
    juce::int32 renameMaxLength = 0;
    juce::String renameAllowedCharacters;

    /** A colour painted over the whole cell, e.g. to dim the empty slots of a device list. */
    bool hasOverlay = false;
    juce::Colour overlayColour { 0 };

    bool hasContent() const noexcept { return numberText.isNotEmpty() || nameText.isNotEmpty(); }
};

/** Appends count short preset names: prefix, a letter per group of four (A, B, ...), the digit
    1 to 4 within the group, suffix; so A1 A2 A3 A4 B1 ... */
void buildPresetNameList (int count, const juce::String& prefix, const juce::String& suffix, juce::StringArray& out);
} // namespace kx
