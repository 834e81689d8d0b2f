#pragma once

namespace kx::web
{
/** The maker's web site, its name as shown to users, and the support site. */
inline constexpr const char* siteUrl = "https://www.brelvin-audio.example";
inline constexpr const char* siteName = "www.brelvin-audio.example";
inline constexpr const char* supportUrl = "https://support.brelvin-audio.example";
/** The capture panel's link to the device's owner's manual. */
inline constexpr const char* ownersManualUrl = "https://support.brelvin-audio.example/manuals/zentor-iii";
} // namespace kx::web
