/*
 * Builds zip archives in memory, loads them into SkinManager and checks what is kept and what
 * reason each failure gives. The tests cover layout validation, how entries become images,
 * drawables or typefaces, and which duplicated or damaged entries survive. Images are read back
 * through the static getImage cache, keyed by the 64-bit hash of the entry name, while drawables
 * and fonts are looked up on the manager by exact name. The last tests load a whole skin from
 * bytes, or from a layout file with its archive beside it.
 */
#include "skin/core/SkinManager.h"
#include "tests/skin/support/SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kx::test
{
namespace
{
// The stream reads the block in place without copying, and the ZipFile does not own the stream.
// Declaring the stream first means it is destroyed after the archive that reads it.
juce::Result loadArchive (SkinManager& skin, const juce::MemoryBlock& zip)
{
    juce::MemoryInputStream stream (zip, false);
    juce::ZipFile archive (&stream, false);
    return skin.loadArchiveEntries (archive);
}

// Puts the layout entry first in the archive, ahead of the given entries.
std::vector<ArchiveEntry> withLayout (std::vector<ArchiveEntry> entries)
{
    entries.insert (entries.begin(), { "_layout.xml", textBytes (layoutText()) });
    return entries;
}
} // namespace

// A parse failure, a wrong root tag, or an empty or missing skin attribute all give the generic
// message, while a version mismatch names both numbers, with a missing version read as 0. The root
// tag matches in any case, "4" equals 4.0, and bytes left after the root element make the text
// invalid.
TEST (SkinManager, LayoutValidationGivesTheReason)
{
    struct Case
    {
        const char* layout;
        const char* message;
    };
    const Case cases[] = {
        { "not xml at all", "Not a valid Skin file" },
        { "<THEME skin=\"a.zip\" skinEngineVersion=\"4.0\"/>", "Not a valid Skin file" },
        { "<SKIN skin=\"a.zip\" skinEngineVersion=\"3.5\"/>", "Wrong Skin Engine Version; 3.5 != 4" },
        { "<SKIN skin=\"a.zip\"/>", "Wrong Skin Engine Version; 0 != 4" },
        { "<SKIN skin=\"\" skinEngineVersion=\"4.0\"/>", "Not a valid Skin file" },
        { "<SKIN skinEngineVersion=\"4.0\"/>", "Not a valid Skin file" },
        { "<skin skin=\"a.zip\" skinEngineVersion=\"4\"/>", "" },
        { "<SKIN skin=\"a.zip\" skinEngineVersion=\"4.0\"/>", "" },
        { "<SKIN skin=\"a.zip\" skinEngineVersion=\"4.0\"/> \xf0", "Not a valid Skin file" }, // cut-off character
        { "<SKIN skin=\"a.zip\" skinEngineVersion=\"4.0\"><?p?>x</SKIN>", "Not a valid Skin file" }, // would hang the parser
    };

    for (const auto& c : cases)
    {
        SkinManager skin;
        const juce::MemoryBlock bytes (c.layout, std::strlen (c.layout));
        EXPECT_EQ (skin.loadFromXmlText (bytes, 4.0), juce::String (c.message)) << c.layout;
        // An empty message means success, and only then must the manager report itself loaded with
        // a layout tree.
        const bool ok = juce::String (c.message).isEmpty();
        EXPECT_EQ (skin.isLoaded(), ok) << c.layout;
        EXPECT_EQ (skin.getLayoutXml() != nullptr, ok) << c.layout;
    }
}

// Archive resources do not depend on the layout: a failed text load clears the layout, but the
// drawable loaded earlier still resolves.
TEST (SkinManager, AFailedReloadDropsTheLayoutButKeepsTheResources)
{
    SkinManager skin;
    ASSERT_TRUE (skin.loadFromXmlText (textBytes (layoutText()), 4.0).isEmpty());
    ASSERT_TRUE (loadArchive (skin, makeArchive ({ { "knob.svg", svgBytes (10, 10) } })).wasOk());

    EXPECT_EQ (skin.loadFromXmlText (textBytes ("<<<"), 4.0), "Not a valid Skin file");
    EXPECT_FALSE (skin.isLoaded());
    EXPECT_EQ (skin.getLayoutXml(), nullptr);
    EXPECT_NE (skin.getDrawable ("knob.svg"), nullptr);
}

TEST (SkinManager, EntriesAreRecognisedByContentThenBySuffix)
{
    SkinManager skin;
    const auto zip = makeArchive (withLayout ({
        { "png/picture.dat", pngBytes (7, 5, juce::Colours::red) },
        { "svg/Knob.SVG", svgBytes (20, 10) },
        { "broken.svg", textBytes ("no drawing here") },
        { "_heading.STF", stfBytes ("Heading") },
        { "Fonts/Body.ttf", ttfBytes() },
        { "notes.txt", textBytes ("hello") },
    }));
    ASSERT_TRUE (loadArchive (skin, zip).wasOk());

    const auto picture = SkinManager::getImage (juce::String ("png/picture.dat").hashCode64());
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 7, 5));

    // A .svg entry is listed even when its content does not parse, and getDrawable then returns
    // null for it.
    EXPECT_EQ (skin.getDrawableNames(), juce::StringArray ({ "svg/Knob.SVG", "broken.svg" }));
    ASSERT_NE (skin.getDrawable ("svg/Knob.SVG"), nullptr);
    EXPECT_EQ (skin.getDrawable ("broken.svg"), nullptr);
    auto copy = skin.copyDrawable ("svg/Knob.SVG");
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy.get(), skin.getDrawable ("svg/Knob.SVG"));

    EXPECT_EQ (skin.getFontNames(), juce::StringArray ({ "_heading.STF", "Fonts/Body.ttf" }));
    ASSERT_NE (skin.getTypeface ("_heading.STF"), nullptr);
    EXPECT_EQ (skin.getTypeface ("_heading.STF")->getName(), "Heading");
    ASSERT_NE (skin.getTypeface ("Fonts/Body.ttf"), nullptr);
    // A nonzero string width shows that the TTF typeface supplies real glyphs, not only a name.
    EXPECT_GT (juce::Font (skin.getTypeface ("Fonts/Body.ttf")).getStringWidthFloat ("Kestrix"), 0.0f);

    // Lookups compare the whole name with its case.
    EXPECT_EQ (skin.getTypeface ("_heading.stf"), nullptr);
    EXPECT_EQ (skin.getDrawable ("svg/knob.svg"), nullptr);
    EXPECT_EQ (skin.copyDrawable ("missing.svg"), nullptr);
    EXPECT_FALSE (SkinManager::getImage (juce::String ("png/missing.png").hashCode64()).isValid());
}

// A damaged PNG does not fail the archive load; it is stored as an invalid image, while its valid
// neighbour decodes normally.
TEST (SkinManager, ADamagedPngLoadsAsAnInvalidImage)
{
    auto damaged = pngBytes (16, 16, juce::Colours::green);
    auto* bytes = static_cast<char*> (damaged.getData());
    for (size_t i = 40; i < damaged.getSize() - 12; ++i) // the pixel data, checksum included
        bytes[i] = (char) (bytes[i] ^ 0x5a);

    SkinManager skin;
    ASSERT_TRUE (loadArchive (skin, makeArchive ({ { "damaged.png", damaged },
                                                   { "sound.png", pngBytes (2, 3, juce::Colour (0x80ff0000)) } })).wasOk());
    EXPECT_FALSE (SkinManager::getImage (juce::String ("damaged.png").hashCode64()).isValid());

    const auto sound = SkinManager::getImage (juce::String ("sound.png").hashCode64());
    ASSERT_TRUE (sound.isValid());
    EXPECT_TRUE (sound.hasAlphaChannel());
    // Premultiplying on load and reading back can round the red channel, so it is checked to
    // within 4 of full.
    const auto pixel = sound.getPixelAt (1, 2);
    EXPECT_EQ (pixel.getAlpha(), 0x80);
    EXPECT_NEAR (pixel.getRed(), 0xff, 4); // premultiplied on the way in
    EXPECT_EQ (pixel.getGreen(), 0);
}

// For images, drawables and fonts alike, a later entry with a name already seen is ignored: width
// 3, width 11 and the name First all come from the earlier entries.
TEST (SkinManager, TheFirstOfTwoEntriesWithOneNameWins)
{
    SkinManager skin;
    const auto zip = makeArchive ({
        { "same.png", pngBytes (3, 3, juce::Colours::red) },
        { "same.png", pngBytes (4, 4, juce::Colours::blue) },
        { "same.svg", svgBytes (11, 11) },
        { "same.svg", svgBytes (22, 22) },
        { "same.stf", stfBytes ("First") },
        { "same.stf", stfBytes ("Second") },
    });
    ASSERT_TRUE (loadArchive (skin, zip).wasOk());

    EXPECT_EQ (SkinManager::getImage (juce::String ("same.png").hashCode64()).getWidth(), 3);
    EXPECT_EQ (skin.getDrawable ("same.svg")->getDrawableBounds().getWidth(), 11.0f);
    EXPECT_EQ (skin.getTypeface ("same.stf")->getName(), "First");
}

// The image cache is static, yet destroying the manager removes the images it added, so the same
// key finds nothing afterwards.
TEST (SkinManager, ImagesLeaveTheCacheWithTheirManager)
{
    const auto key = juce::String ("leaving.png").hashCode64();
    {
        SkinManager skin;
        ASSERT_TRUE (loadArchive (skin, makeArchive ({ { "leaving.png", pngBytes (2, 2, juce::Colours::red) } })).wasOk());
        EXPECT_TRUE (SkinManager::getImage (key).isValid());
    }
    EXPECT_FALSE (SkinManager::getImage (key).isValid());
}

// An empty archive and bytes that are not a zip give the same generic error, and an archive
// holding only the layout loads with no fonts.
TEST (SkinManager, ArchivesWithoutEntriesAreRefusedAndALayoutAloneIsEnough)
{
    SkinManager skin;
    EXPECT_EQ (loadArchive (skin, makeArchive ({})).getErrorMessage(), "Not a valid Skin file");
    EXPECT_EQ (loadArchive (skin, textBytes ("not a zip")).getErrorMessage(), "Not a valid Skin file");
    EXPECT_TRUE (loadArchive (skin, makeArchive (withLayout ({}))).wasOk());
    EXPECT_TRUE (skin.getFontNames().isEmpty());
}

// The inner scope destroys the compressor so that it flushes into raw before the block is taken.
// The loader still accepts the entry, and its typeface takes the entry name instead of the name
// written.
TEST (SkinManager, ADamagedSerialisedFontLoadsWithoutGlyphs)
{
    // A glyph count of two billion in a few bytes must not be believed.
    juce::MemoryOutputStream raw;
    {
        juce::GZIPCompressorOutputStream zipped (raw);
        zipped.writeString ("Damaged");
        zipped.writeBool (false);
        zipped.writeBool (false);
        zipped.writeFloat (0.8f);
        zipped.writeShort (' ');
        zipped.writeInt (0x7fffffff);
    }

    SkinManager skin;
    ASSERT_TRUE (loadArchive (skin, makeArchive ({ { "bad.stf", raw.getMemoryBlock() } })).wasOk());
    ASSERT_NE (skin.getTypeface ("bad.stf"), nullptr);
    EXPECT_EQ (skin.getTypeface ("bad.stf")->getName(), "bad.stf"); // the glyphless stand-in
}

// Success returns an empty string and makes the archive's drawables available.
TEST (SkinManager, LoadsAWholeSkinFromArchiveBytes)
{
    SkinManager skin;
    const auto good = makeArchive (withLayout ({ { "a.svg", svgBytes (5, 5) } }));
    EXPECT_EQ (loadSkinFromArchiveData (skin, good.getData(), good.getSize(), 4.0), "");
    EXPECT_NE (skin.getDrawable ("a.svg"), nullptr);

    // The layout entry's name is compared with its case.
    SkinManager other;
    // Without an entry named exactly "_layout.xml" the whole load fails, and no other entry of the
    // archive is kept.
    const auto misnamed = makeArchive ({ { "_Layout.xml", textBytes (layoutText()) }, { "b.svg", svgBytes (5, 5) } });
    EXPECT_EQ (loadSkinFromArchiveData (other, misnamed.getData(), misnamed.getSize(), 4.0), "Not a valid Skin file");
    EXPECT_EQ (other.getDrawable ("b.svg"), nullptr);
}

// createTempFile only picks an unused name, so createDirectory is what makes the folder. The
// archive is written both inside the folder and in its parent, which shows that a path leaving the
// layout's folder is refused even though the file exists.
TEST (SkinManager, LoadsALayoutFileWithItsArchiveBeside)
{
    const auto folder = juce::File::createTempFile ("kx-skin");
    ASSERT_TRUE (folder.createDirectory());
    const auto archive = makeArchive ({ { "c.svg", svgBytes (5, 5) } });
    folder.getChildFile ("skin.zip").replaceWithData (archive.getData(), archive.getSize());
    folder.getParentDirectory().getChildFile ("outside.zip").replaceWithData (archive.getData(), archive.getSize());

    const auto writeLayout = [&] (const juce::String& archiveName)
    {
        auto file = folder.getChildFile ("layout.xml");
        file.replaceWithText (layoutText ({}, "skin=\"" + archiveName + "\" skinEngineVersion=\"4.0\""));
        return file;
    };

    SkinManager skin;
    skin.loadFromXmlText ({}, 4.0); // sets the expected version
    EXPECT_TRUE (skin.loadDocument (writeLayout ("skin.zip")).wasOk());
    EXPECT_NE (skin.getDrawable ("c.svg"), nullptr);
    EXPECT_EQ (skin.getDocumentTitle(), "Unnamed"); // loadDocument alone does not set the file

    SkinManager climbing;
    climbing.loadFromXmlText ({}, 4.0);
    EXPECT_EQ (climbing.loadDocument (writeLayout ("../outside.zip")).getErrorMessage(), "Not a valid Skin file");
    EXPECT_EQ (climbing.getDrawable ("c.svg"), nullptr);

    EXPECT_EQ (skin.saveDocument (folder.getChildFile ("x.xml")).getErrorMessage(), "Couldn't create Skin file.");

    // deleteRecursively covers only the folder, so the archive written beside it is removed
    // separately.
    folder.getParentDirectory().getChildFile ("outside.zip").deleteFile();
    folder.deleteRecursively();
}
} // namespace kx::test
