/*
 * Builds this product's feed address from the server base address; both constructors only pass
 * their arguments on.
 */
#include "shell/update/KXAutoUpdate.h"

namespace kx
{
KXAutoUpdate::KXAutoUpdate (int code, juce::PropertySet* propertySet)
    : BVSAutoUpdate (code, propertySet)
{
}

KXAutoUpdate::KXAutoUpdate (const SkinManager* skin, juce::uint32 programMajor, juce::uint32 programMinor,
                            juce::uint32 programRevision, juce::PropertySet* propertySet, const juce::String& key)
    : BVSAutoUpdate (skin, programMajor, programMinor, programRevision, propertySet, key)
{
}

bool KXAutoUpdate::getFeedUrl (juce::URL& out)
{
    juce::String base = builtInUpdateBaseUrl();
    if (auto* propertySet = getSettings())
        base = propertySet->getValue (autoUpdateBaseUrlKey, base);

    base = base.trim();
    if (! base.startsWithIgnoreCase ("https://"))
        return false;

    // Dropping trailing slashes keeps the path's own leading slash from being doubled.
    while (base.endsWithChar ('/'))
        base = base.dropLastCharacters (1);
    out = juce::URL (base + feedPath);
    return true;
}
} // namespace kx
