#pragma once

#include "shell/update/BVSAutoUpdate.h"

namespace kx
{
/** The update component of this product: its feed lies under the update server's base
    address (the setting AUTO_UPDATE_BASE_URL, else the built-in one). Without an https base
    address there is no feed, so no request is made. */
class KXAutoUpdate : public BVSAutoUpdate
{
public:
    KXAutoUpdate (int productCode, juce::PropertySet* settings);
    KXAutoUpdate (const SkinManager* skin, juce::uint32 programMajor, juce::uint32 programMinor,
                  juce::uint32 programRevision, juce::PropertySet* settings, const juce::String& keyText);

    bool getFeedUrl (juce::URL& out) override;

    static constexpr const char* feedPath = "/rss/qowzpatlbxevsk/Kestrix-4/kestrix-4.xml";
};
} // namespace kx
