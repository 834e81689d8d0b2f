#include "skin/core/SkinManager.h"

#include "engine/ParseXmlSafely.h"
#include "skin/core/SkinPngDecoder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kx
{
namespace
{
const juce::String invalidSkinMessage { "Not a valid Skin file" };

// No resource of a skin comes near this; anything larger is damaged or hostile.
constexpr size_t maxEntryBytes = 64 * 1024 * 1024;

// The name lookups fall back to these entries; the built-in archive has neither, so a
// missing resource shows up as missing instead of as a placeholder.
const juce::String missingFontEntry { "_missing_font.stf" };
const juce::String missingImageEntry { "missing_image_release.png" };

bool hasSuffix (const juce::String& name, const char* suffix)
{
    return name.endsWithIgnoreCase (suffix);
}

bool readWhole (juce::InputStream& in, juce::MemoryBlock& out)
{
    return in.readIntoMemoryBlock (out, (ssize_t) maxEntryBytes + 1) <= maxEntryBytes;
}

/** A serialised typeface states its glyph and kerning-pair counts up front, and reading it
    trusts them: a damaged entry could make the reader loop billions of times. Walk the data
    once and check that each count fits in the bytes that follow it. */
bool isPlausibleSerialisedTypeface (const juce::MemoryBlock& compressed)
{
    juce::MemoryInputStream raw (compressed, false);
    juce::GZIPDecompressorInputStream unzipped (raw);
    juce::MemoryBlock data;

    if (! readWhole (unzipped, data))
        return false;

    juce::MemoryInputStream in (data, false);
    const auto readChar = [&in]
    {
        const auto unit = (juce::uint16) in.readShort();
        if (unit >= 0xd800 && unit <= 0xdfff)
            in.readShort();
    };

    in.readString();
    in.readBool();
    in.readBool();
    in.readFloat();
    readChar();

    constexpr juce::int64 minGlyphBytes = 2 + 4;
    const auto numGlyphs = in.readInt();
    if (numGlyphs < 0 || numGlyphs > in.getNumBytesRemaining() / minGlyphBytes)
        return false;

    for (int i = 0; i < numGlyphs; ++i)
    {
        readChar();
        in.readFloat();
        juce::Path outline;
        outline.loadPathFromStream (in);
    }

    constexpr juce::int64 minKerningBytes = 2 + 2 + 4;
    const auto numKerningPairs = in.readInt();
    return numKerningPairs >= 0 && numKerningPairs <= in.getNumBytesRemaining() / minKerningBytes;
}
/** The framework's font loader dereferences the face of a font it failed to open, and the
    first character map of a face that has none. Open the data once here and only hand on
    fonts it can use. */
bool isUsableFontFile (const juce::MemoryBlock& data)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    bool usable = false;

    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data.getData()), (FT_Long) data.getSize(), 0, &face) == 0)
    {
        usable = face->num_charmaps > 0 && face->ascender != face->descender && face->family_name != nullptr;
        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
    return usable;
}
} // namespace

SkinManager::SkinManager()
    : juce::FileBasedDocument (".xml", "*.xml", "Load Skin", "Save Skin")
{
}

SkinManager::~SkinManager()
{
    clearLayout();
    clearResources();
}

juce::String SkinManager::loadFromXmlText (const juce::MemoryBlock& layoutBytes, double expectedVersion)
{
    clearLayout();
    expectedEngineVersion = expectedVersion;

    auto message = adoptLayout (parseXmlSafely (layoutBytes.getData(), layoutBytes.getSize()));
    loaded = message.isEmpty();
    return message;
}

juce::String SkinManager::adoptLayout (std::unique_ptr<juce::XmlElement> root)
{
    clearLayout();

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("SKIN"))
        return invalidSkinMessage;

    archiveName = root->getStringAttribute ("skin");
    foundEngineVersion = root->getDoubleAttribute ("skinEngineVersion");

    // Exact comparison on purpose: a NaN never matches.
    if (! (foundEngineVersion == expectedEngineVersion))
        return "Wrong Skin Engine Version; " + juce::String (foundEngineVersion) + " != "
               + juce::String (expectedEngineVersion);

    if (archiveName.isEmpty())
        return invalidSkinMessage;

    layoutRoot = std::move (root);
    return {};
}

juce::Result SkinManager::loadArchiveEntries (juce::ZipFile& archive)
{
    if (archive.getNumEntries() == 0)
        return juce::Result::fail (invalidSkinMessage);

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (i));
        if (stream == nullptr)
            continue;

        const auto name = archive.getEntry (i)->filename;

        // The content decides first, so a picture stored under any name is still a picture.
        if (auto* format = juce::ImageFileFormat::findImageFormatForStream (*stream))
            addImage (name, stream.get(), format);
        else if (hasSuffix (name, ".svg"))
            addDrawable (name, stream.get());
        else if (hasSuffix (name, ".stf"))
            addTypeface (name, stream.get(), true);
        else if (hasSuffix (name, ".ttf") || hasSuffix (name, ".otf"))
            addTypeface (name, stream.get(), false);
    }

    return juce::Result::ok();
}

void SkinManager::addImage (const juce::String& entryName, juce::InputStream* stream,
                            juce::ImageFileFormat* format)
{
    if (stream == nullptr || format == nullptr)
        return;

    juce::Image image;
    if (dynamic_cast<juce::PNGImageFormat*> (format) != nullptr)
    {
        juce::MemoryBlock data;
        if (readWhole (*stream, data))
            image = decodePng (data.getData(), data.getSize());
    }
    else
    {
        image = format->decodeImage (*stream);
    }

    images.add (image);
    juce::ImageCache::addImageToCache (image, entryName.hashCode64());
}

void SkinManager::addDrawable (const juce::String& entryName, juce::InputStream* stream)
{
    if (stream == nullptr)
        return;

    juce::MemoryBlock data;
    std::unique_ptr<juce::Drawable> drawable;
    if (readWhole (*stream, data))
        if (auto svg = parseXmlSafely (data.getData(), data.getSize()))
            drawable = juce::Drawable::createFromSVG (*svg);

    drawableNames.add (entryName);
    drawables.add (drawable.release());
}

void SkinManager::addTypeface (const juce::String& entryName, juce::InputStream* stream,
                               bool isSerialisedTypeface)
{
    if (stream == nullptr)
        return;

    juce::MemoryBlock data;
    juce::Typeface::Ptr typeface;

    if (readWhole (*stream, data))
    {
        if (! isSerialisedTypeface)
        {
            if (isUsableFontFile (data))
                typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        }
        else if (isPlausibleSerialisedTypeface (data))
        {
            juce::MemoryInputStream in (data, false);
            typeface = new juce::CustomTypeface (in);
        }
    }

    // A font that could not be decoded stays in the list as a typeface without glyphs,
    // named after its entry (a font needs a family name).
    if (typeface == nullptr || typeface->getName().isEmpty())
    {
        auto empty = new juce::CustomTypeface();
        empty->setCharacteristics (entryName, 1.0f, false, false, 0);
        typeface = empty;
    }

    fontNames.add (entryName);
    fonts.add (new juce::Font (typeface));
}

juce::Typeface* SkinManager::findTypeface (const juce::String& entryName) const
{
    if (auto* font = fonts[fontNames.indexOf (entryName)])
        return font->getTypefacePtr().get();

    return nullptr;
}

juce::Typeface* SkinManager::getTypeface (const juce::String& entryName) const
{
    if (auto* typeface = findTypeface (entryName))
        return typeface;

    return findTypeface (missingFontEntry);
}

juce::Image SkinManager::getImage (juce::int64 nameHash)
{
    auto image = juce::ImageCache::getFromHashCode (nameHash);
    if (! image.isValid())
        image = juce::ImageCache::getFromHashCode (missingImageEntry.hashCode64());

    return image;
}

juce::Drawable* SkinManager::getDrawable (const juce::String& entryName) const
{
    return drawables[drawableNames.indexOf (entryName)];
}

std::unique_ptr<juce::Drawable> SkinManager::copyDrawable (const juce::String& entryName) const
{
    if (auto* drawable = getDrawable (entryName))
        return drawable->createCopy();

    return nullptr;
}

void SkinManager::clearLayout()
{
    layoutRoot.reset();
}

void SkinManager::clearResources()
{
    fonts.clear();
    drawables.clear();

    if (! images.isEmpty())
    {
        images.clear();
        // Drop the cache's now unshared copies, so a later skin with the same entry names
        // finds its own images rather than ours.
        juce::ImageCache::releaseUnusedImages();
    }
}

juce::String SkinManager::getDocumentTitle()
{
    const auto file = getFile();
    return file.existsAsFile() ? file.getFileNameWithoutExtension() : juce::String ("Unnamed");
}

juce::Result SkinManager::loadDocument (const juce::File& layoutFile)
{
    juce::MemoryBlock layoutBytes;
    std::unique_ptr<juce::XmlElement> root;
    if (auto in = layoutFile.createInputStream(); in != nullptr && readWhole (*in, layoutBytes))
        root = parseXmlSafely (layoutBytes.getData(), layoutBytes.getSize());

    const auto message = adoptLayout (std::move (root));
    if (message.isNotEmpty())
        return juce::Result::fail (message);

    // The archive must lie in the layout's folder or below it: a name that climbs out of that
    // folder reads as a missing archive.
    const auto folder = layoutFile.getParentDirectory();
    const auto archiveFile = folder.getChildFile (archiveName.substring (0, 256));

    std::unique_ptr<juce::InputStream> stream;
    if (archiveFile.isAChildOf (folder))
        stream = archiveFile.createInputStream();

    if (stream == nullptr)
        return juce::Result::fail (invalidSkinMessage);

    juce::ZipFile archive (stream.get(), false);
    return loadArchiveEntries (archive);
}

juce::String loadSkinFromArchiveData (SkinManager& skin, const void* data, size_t size, double expectedVersion)
{
    juce::MemoryInputStream stream (data, size, false);
    juce::ZipFile archive (&stream, false);

    juce::MemoryBlock layout;
    if (auto* entry = archive.getEntry ("_layout.xml", false))
        if (std::unique_ptr<juce::InputStream> in { archive.createStreamForEntry (*entry) })
            readWhole (*in, layout);

    auto message = skin.loadFromXmlText (layout, expectedVersion);
    if (message.isEmpty())
        message = skin.loadArchiveEntries (archive).getErrorMessage();

    return message;
}

juce::Result SkinManager::saveDocument (const juce::File&)
{
    return juce::Result::fail ("Couldn't create Skin file.");
}
} // namespace kx
