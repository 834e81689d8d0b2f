/*
 * Supplies the update server address and package-signing key fixed at build time. Both are empty
 * when the build defines neither macro.
 */
#include "shell/update/UpdateTrust.h"

#ifndef KX_UPDATE_BASE_URL
 #define KX_UPDATE_BASE_URL ""
#endif
#ifndef KX_UPDATE_PUBLIC_KEY
 #define KX_UPDATE_PUBLIC_KEY ""
#endif

namespace kx
{
const char* const autoUpdateBaseUrlKey = "AUTO_UPDATE_BASE_URL";

UpdateTrust UpdateTrust::builtIn()
{
    return { {}, KX_UPDATE_PUBLIC_KEY };
}

juce::String builtInUpdateBaseUrl()
{
    return KX_UPDATE_BASE_URL;
}
} // namespace kx
