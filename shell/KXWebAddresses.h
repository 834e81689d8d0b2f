#pragma once

namespace kx::web
{
/** The maker's web site, its name as shown to users, and the support site. */
inline constexpr const char* siteUrl = "https://www.brelvin-audio.example";
inline constexpr const char* siteName = "www.brelvin-audio.example";
inline constexpr const char* supportUrl = "https://support.brelvin-audio.example";
} // namespace kx::web
