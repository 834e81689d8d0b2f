#pragma once

#include <juce_core/juce_core.h>

namespace kx
{
/** Removes the package wrapper of a downloaded installer: a tag 00 00 00 01, a big-endian
    block length and check value, the block (one little-endian number transformed with the
    RSA key of keyText, "hex,hex") and the rest. On success data holds the transformed block
    followed by the rest; on failure (short data, wrong tag, check value or key, a block past
    the end or of value zero) false, with data unchanged. */
bool unwrapUpdatePackage (const juce::String& keyText, juce::MemoryBlock& data);

/** True when signatureBase64 is a valid Ed25519 signature of data by the public key given as
    64 hexadecimal digits. An empty or malformed key refuses every package. */
bool verifyPackageSignature (const juce::String& publicKeyHex, const juce::String& signatureBase64,
                             const void* data, size_t size);

/** The file a download is saved as: the last path segment of the address (without query or
    fragment) made a legal file name, with the extension appended, inside folder. An empty
    File when the name is empty, "." or "..", the extension holds other characters than
    letters, digits and dots or more than 16, or the result would leave the folder. */
juce::File makeDownloadTarget (const juce::File& folder, const juce::String& url, const juce::String& extension);
} // namespace kx
