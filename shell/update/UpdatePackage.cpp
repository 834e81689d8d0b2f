/*
 * Handles downloaded installer packages in three ways. unwrapUpdatePackage checks a 12-byte header
 * (tag, block length, check value), transforms the block with a framework RSA key, and replaces
 * the data with the result followed by the untouched rest. verifyPackageSignature checks an
 * Ed25519 signature through OpenSSL. makeDownloadTarget turns the package address into a file
 * inside a given folder and rejects names that could escape it.
 */
#include "shell/update/UpdatePackage.h"

#include <juce_cryptography/juce_cryptography.h>

#include <openssl/evp.h>

#include <memory>

namespace kx
{
namespace
{
// Three big-endian 32-bit fields: tag, block length and check value.
constexpr size_t headerSize = 12;

juce::uint32 readBigEndian (const juce::uint8* p) noexcept
{
    // Example: the bytes 00 00 01 02 read as 258.
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

// XORs the block as little-endian 16-bit words, and a final odd byte is not included. Example: 01
// 02 03 04 gives 0x0201 ^ 0x0403 = 0x0602.
juce::uint32 blockCheckValue (const juce::uint8* block, size_t length) noexcept
{
    juce::uint32 value = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        value ^= (juce::uint32) block[i] | ((juce::uint32) block[i + 1] << 8);
    return value;
}

/** The framework's key reading stops with an assertion on text without a comma and its key
    operation on a zero part, so both are refused before a key is made. */
bool isUsableKeyText (const juce::String& keyText)
{
    if (! keyText.containsChar (','))
        return false;
    juce::BigInteger part1, part2;
    part1.parseString (keyText.upToFirstOccurrenceOf (",", false, false), 16);
    part2.parseString (keyText.fromFirstOccurrenceOf (",", false, false), 16);
    return ! part1.isZero() && ! part2.isZero();
}

bool decodeHex (const juce::String& hex, juce::MemoryBlock& out)
{
    // The digits are checked before loading, so a key with stray characters or an odd digit count
    // is refused instead of being loaded.
    if (hex.length() % 2 != 0 || ! hex.containsOnly ("0123456789abcdefABCDEF"))
        return false;
    out.loadFromHexString (hex);
    return true;
}
} // namespace

bool unwrapUpdatePackage (const juce::String& keyText, juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const size_t size = data.getSize();
    // The tag must be exactly 1.
    if (size < headerSize || readBigEndian (bytes) != 1)
        return false;

    const size_t length = readBigEndian (bytes + 4);
    // Compared against size - headerSize, which cannot wrap because size is at least headerSize
    // here. Adding headerSize to an untrusted length could overflow instead.
    if (length > size - headerSize)
        return false;
    if (blockCheckValue (bytes + headerSize, length) != readBigEndian (bytes + 8))
        return false;

    juce::BigInteger value;
    // The block bytes become one number, read little-endian.
    value.loadFromMemoryBlock (juce::MemoryBlock (bytes + headerSize, length));
    if (value.isZero() || ! isUsableKeyText (keyText))
        return false;

    const juce::RSAKey key (keyText);
    if (! key.applyToValue (value))
        return false;

    juce::MemoryBlock unwrapped = value.toMemoryBlock();
    // The bytes after the block are appended unchanged.
    unwrapped.append (bytes + headerSize + length, size - headerSize - length);
    // data is replaced only here, so every earlier false return leaves it as it was.
    data = std::move (unwrapped);
    return true;
}

bool verifyPackageSignature (const juce::String& publicKeyHex, const juce::String& signatureBase64,
                             const void* data, size_t size)
{
    juce::MemoryBlock key, signature;
    // A raw Ed25519 public key is 32 bytes, which is 64 hexadecimal digits.
    if (! decodeHex (publicKeyHex, key) || key.getSize() != 32)
        return false;

    juce::MemoryOutputStream decoded;
    // Trimmed so whitespace around the feed attribute does not break decoding. An Ed25519
    // signature is exactly 64 bytes.
    if (signatureBase64.isEmpty() || ! juce::Base64::convertFromBase64 (decoded, signatureBase64.trim())
        || decoded.getDataSize() != 64)
        return false;
    signature = decoded.getMemoryBlock();

    std::unique_ptr<EVP_PKEY, decltype (&EVP_PKEY_free)> publicKey (
        EVP_PKEY_new_raw_public_key (EVP_PKEY_ED25519, nullptr, static_cast<const unsigned char*> (key.getData()), 32),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype (&EVP_MD_CTX_free)> context (EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (publicKey == nullptr || context == nullptr)
        return false;

    // No digest is named because Ed25519 signs the whole message in one pass.
    if (EVP_DigestVerifyInit (context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    // Only a return of 1 counts: OpenSSL returns 0 for a bad signature and a negative value for
    // errors.
    return EVP_DigestVerify (context.get(), static_cast<const unsigned char*> (signature.getData()), signature.getSize(),
                             static_cast<const unsigned char*> (data), size)
           == 1;
}

juce::File makeDownloadTarget (const juce::File& folder, const juce::String& url, const juce::String& extension)
{
    if (folder.getFullPathName().isEmpty())
        return {};

    // The name is the last path segment: no query or fragment, and nothing after a '?' or
    // '#' may smuggle a separator in.
    auto path = url.upToFirstOccurrenceOf ("#", false, false).upToFirstOccurrenceOf ("?", false, false);
    // Example: ".../dl/pkg-1.3.1?v=a/b#x" is cut to ".../dl/pkg-1.3.1", giving the name
    // "pkg-1.3.1". An address ending in '/' gives an empty name.
    const auto name = juce::File::createLegalFileName (path.fromLastOccurrenceOf ("/", false, false));
    if (name.isEmpty() || name == "." || name == "..")
        return {};

    // Allows up to 16 letters, digits and dots, such as ".tar.gz". An empty extension passes.
    if (extension.length() > 16 || ! extension.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789."))
        return {};

    const auto target = folder.getChildFile (name + extension);
    // A final guard: the joined name must resolve directly inside folder.
    if (target.getParentDirectory() != folder)
        return {};
    return target;
}
} // namespace kx
