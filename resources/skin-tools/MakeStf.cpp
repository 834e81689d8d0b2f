// Writes a font of the skin in the framework's serialised-typeface format (".stf"):
//   kx_make_stf <source .ttf> <family name> <output .stf>
// It copies the printable ASCII and Latin-1 glyphs. The family name must differ from the
// source font's, as the source's licence asks of converted fonts.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

static juce::File argumentFile (const char* argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: kx_make_stf <source.ttf> <family name> <output.stf>\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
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

    const auto target = argumentFile (argv[3]);
    target.deleteFile();
    juce::FileOutputStream out (target);
    return out.openedOk() && converted.writeToStream (out) ? 0 : 1;
}
