// Feeds arbitrary bytes to the package unwrapper, with a real key and with this program's
// empty one, and to the signature check: refused data must stay exactly as downloaded.
#include "shell/update/UpdatePackage.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::String keyText = [] {
        juce::RSAKey publicKey, privateKey;
        const int seeds[] = { 1, 2, 3, 4 }; // a fixed key, so findings replay
        juce::RSAKey::createKeyPair (publicKey, privateKey, 128, seeds, 4);
        return publicKey.toString();
    }();
    static const juce::String publicKeyHex ("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");

    for (const auto& key : { keyText, juce::String() })
    {
        juce::MemoryBlock bytes (data, size);
        if (kx::unwrapUpdatePackage (key, bytes))
        {
            if (key.isEmpty())
                std::abort(); // without a key nothing unwraps
        }
        else if (bytes != juce::MemoryBlock (data, size))
            std::abort();
    }

    // The first 88 bytes as a Base64 signature of the rest.
    const auto split = std::min<size_t> (size, 88);
    juce::String signature;
    for (size_t i = 0; i < split; ++i)
        if (data[i] >= 0x20 && data[i] < 0x7f)
            signature += (char) data[i];
    if (kx::verifyPackageSignature (publicKeyHex, signature, data + split, size - split)
        || kx::verifyPackageSignature ({}, signature, data + split, size - split))
        std::abort(); // nobody holds the private half of this key, and no key refuses all
    return 0;
}
