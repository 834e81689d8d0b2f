// Writes a font of the skin in the framework's serialised-typeface format (".stf"):
//   kx_make_stf <source .ttf> <family name> <output .stf>
// It copies the printable ASCII and Latin-1 glyphs. The family name must differ from the
// source font's, as the source's licence asks of converted fonts.
//   kx_make_stf --symbols <family name> <output .stf>
// draws the skin's own symbol font instead: the drop-down arrow (a down triangle) at U+00C9.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

static juce::File argumentFile (const char* argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
}

static bool writeTypeface (juce::CustomTypeface& typeface, const juce::File& target)
{
    target.deleteFile();
    juce::FileOutputStream out (target);
    return out.openedOk() && typeface.writeToStream (out);
}

// Glyphs are drawn in font-height units, the baseline at 0 and upwards negative.
static bool writeSymbols (const juce::String& family, const juce::File& target)
{
    juce::CustomTypeface symbols;
    symbols.setCharacteristics (family, 0.8f, false, false, ' ');
    juce::Path arrow;
    arrow.addTriangle (0.1f, -0.55f, 0.7f, -0.55f, 0.4f, -0.2f);
    symbols.addGlyph (0xC9, arrow, 0.8f);
    symbols.addGlyph (' ', {}, 0.3f);
    return writeTypeface (symbols, target);
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: kx_make_stf <source.ttf> <family name> <output.stf>\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    if (juce::String (argv[1]) == "--symbols")
        return writeSymbols (juce::String::fromUTF8 (argv[2]), argumentFile (argv[3])) ? 0 : 1;

    juce::MemoryBlock data;
    if (! argumentFile (argv[1]).loadFileAsData (data))
    {
        std::fprintf (stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    auto source = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    if (source == nullptr)
        return 1;

    juce::CustomTypeface converted;
    converted.setCharacteristics (juce::String::fromUTF8 (argv[2]), source->getAscent(), false, false, ' ');
    converted.addGlyphsFromOtherTypeface (*source, 32, 95);   // ' ' to '~'
    converted.addGlyphsFromOtherTypeface (*source, 160, 96);  // Latin-1 supplement

    return writeTypeface (converted, argumentFile (argv[3])) ? 0 : 1;
}
