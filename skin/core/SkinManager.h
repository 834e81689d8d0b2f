#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

namespace kx
{
/** The store of one loaded skin: the layout document and every resource of its archive.

    The layout is validated and kept as its root element; the readers of each window find
    their section in it. Resources are decoded once and looked up by their entry name in the
    archive (folder part included). Images live in the process-wide juce::ImageCache under
    the 64-bit hash of their entry name; the manager keeps a second reference so the cache
    holds them for the manager's whole life. Lookups of names that appear twice in an archive
    return the first entry. Message thread only.
*/
class SkinManager final : public juce::FileBasedDocument
{
public:
    SkinManager();
    ~SkinManager() override;

    /** Parses and validates a layout (UTF-8 bytes). Returns an empty text on success,
        otherwise the reason, in which case no layout is kept. */
    juce::String loadFromXmlText (const juce::MemoryBlock& layoutBytes, double expectedVersion);

    /** Decodes every image, drawable and font entry of the archive; other entries are
        skipped. Fails only for an archive without entries. */
    juce::Result loadArchiveEntries (juce::ZipFile& archive);

    void addImage (const juce::String& entryName, juce::InputStream* stream, juce::ImageFileFormat* format);
    void addDrawable (const juce::String& entryName, juce::InputStream* stream);
    void addTypeface (const juce::String& entryName, juce::InputStream* stream, bool isSerialisedTypeface);

    /** The typeface of a font entry (not owned), or null when unknown. */
    juce::Typeface* getTypeface (const juce::String& entryName) const;
    juce::Typeface* findTypeface (const juce::String& entryName) const;

    /** The cached image whose entry name hashes to nameHash (juce::String::hashCode64);
        an invalid image when there is none. */
    static juce::Image getImage (juce::int64 nameHash);

    /** The manager's own drawable of that entry (owned by the manager), or null. */
    juce::Drawable* getDrawable (const juce::String& entryName) const;

    /** A copy of the drawable of that entry for the caller to keep, or null. */
    std::unique_ptr<juce::Drawable> copyDrawable (const juce::String& entryName) const;

    juce::XmlElement* getLayoutXml() const noexcept { return layoutRoot.get(); }
    bool isLoaded() const noexcept { return loaded; }

    void clearLayout();
    void clearResources();

    const juce::StringArray& getDrawableNames() const noexcept { return drawableNames; }
    const juce::StringArray& getFontNames() const noexcept { return fontNames; }

    // A skin can also come from a layout file on disk with its archive beside it.
    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& layoutFile) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override { return {}; }
    void setLastDocumentOpened (const juce::File&) override {}

private:
    juce::String adoptLayout (std::unique_ptr<juce::XmlElement> root);

    std::unique_ptr<juce::XmlElement> layoutRoot;
    juce::String archiveName;
    double expectedEngineVersion = 0.0;
    double foundEngineVersion = 0.0;
    bool loaded = false;

    juce::StringArray drawableNames;
    juce::OwnedArray<juce::Drawable> drawables;
    juce::Array<juce::Image> images;
    juce::StringArray fontNames;
    juce::OwnedArray<juce::Font> fonts;

    JUCE_DECLARE_NON_COPYABLE (SkinManager)
};

/** Loads a whole skin from a zip archive in memory (read in place, not copied): its entry
    "_layout.xml" as the layout and, when that is valid, every resource entry. Returns an
    empty text on success, otherwise the reason. */
juce::String loadSkinFromArchiveData (SkinManager& skin, const void* data, size_t size, double expectedVersion);
} // namespace kx
