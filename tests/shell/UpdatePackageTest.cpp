// What the download makes of a package before anything is written: the file name it is saved
// under, its signature and its wrapper.
#include "shell/update/UpdatePackage.h"
#include "tests/shell/support/UpdateTestServer.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

namespace kx::test
{
namespace
{
// Appends one byte per value, the int's first byte in memory, which is its low byte on a
// little-endian host. Every value used here fits in that byte.
juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
        block.append (&v, 1); // little-endian: the low byte
    return block;
}

// Writes the most significant byte first, so 1 becomes 00 00 00 01.
void appendBigEndian (juce::MemoryBlock& out, juce::uint32 value)
{
    const juce::uint8 b[] = { (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8),
                              (juce::uint8) value };
    out.append (b, 4);
}

/** A wrapped package: tag, length, check value (exclusive-or of the little-endian words),
    block, rest; the fields can be spoiled one by one. */
juce::MemoryBlock wrap (const juce::MemoryBlock& block, const juce::MemoryBlock& rest, juce::uint32 tag = 1,
                        juce::int64 lengthChange = 0, juce::uint32 checkChange = 0)
{
    // The check is the exclusive-or of the block's 16-bit little-endian words, and an odd last
    // byte is left out. For example, block bytes 01 02 03 04 give 0x0201 ^ 0x0403 = 0x0601.
    juce::uint32 check = 0;
    const auto* b = static_cast<const juce::uint8*> (block.getData());
    for (size_t i = 0; i + 1 < block.getSize(); i += 2)
        check ^= (juce::uint32) (b[i] | (b[i + 1] << 8));

    juce::MemoryBlock out;
    // The header is 12 bytes: the tag, the block length plus lengthChange, and the check
    // exclusive-or checkChange, each as four big-endian bytes.
    appendBigEndian (out, tag);
    appendBigEndian (out, (juce::uint32) ((juce::int64) block.getSize() + lengthChange));
    appendBigEndian (out, check ^ checkChange);
    out.append (block.getData(), block.getSize());
    out.append (rest.getData(), rest.getSize());
    return out;
}
} // namespace

TEST (UpdatePackage, TargetNameComesOnlyFromTheLastPathSegment)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kx-downloads");
    // Query and fragment are dropped, so a fragment holding ../ never reaches the name, and
    // characters such as : < > are removed from it. A last segment of .., . or nothing, or an
    // empty address, is refused. The extension is refused when it contains / or a space, and it
    // may be at most 16 characters including the dot: .123456789abcdef passes, while
    // .0123456789abcdef, which is 17 long, does not.
    const struct
    {
        const char* url;
        const char* extension;
        const char* expected; // relative to the folder; empty: refused
    } cases[] = {
        { "https://example.test/files/setup.bin", ".run", "setup.bin.run" },
        { "https://example.test/files/setup.bin", "", "setup.bin" },
        { "https://example.test/files/setup.bin?x=1#y", ".run", "setup.bin.run" },
        { "https://example.test/files/setup.bin#y/../../escape", "", "setup.bin" },
        { "https://example.test/files/set:up<1>.bin", "", "setup1.bin" },
        { "https://example.test/files/..", "", "" },
        { "https://example.test/files/.", "", "" },
        { "https://example.test/files/", ".run", "" },
        { "", ".run", "" },
        { "https://example.test/files/x", "/../x", "" },
        { "https://example.test/files/x", ".r un", "" },
        { "https://example.test/files/x", ".0123456789abcdef", "" },
        { "https://example.test/files/x", ".123456789abcdef", "x.123456789abcdef" },
    };
    for (const auto& c : cases)
    {
        const auto target = makeDownloadTarget (folder, c.url, c.extension);
        // An empty expected name means refusal, which makeDownloadTarget shows by returning a
        // default File.
        if (juce::String (c.expected).isEmpty())
            EXPECT_EQ (target, juce::File()) << c.url << " " << c.extension;
        else
            EXPECT_EQ (target, folder.getChildFile (c.expected)) << c.url << " " << c.extension;
    }
}

TEST (UpdatePackage, SignatureMustMatchKeyAndBytes)
{
    // Two separate test keys, so a signature from one must fail under the other.
    const TestSigningKey key, otherKey;
    const auto package = bytesOf ({ 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    const auto signature = key.sign (package);
    auto spoiled = package;
    // Flips the low bit of the fifth byte, a one-bit change the signature must catch.
    static_cast<char*> (spoiled.getData())[4] ^= 1;

    EXPECT_TRUE (verifyPackageSignature (key.publicKeyHex, signature, package.getData(), package.getSize()));
    // The public key's hex digits are accepted in upper case as well.
    EXPECT_TRUE (verifyPackageSignature (key.publicKeyHex.toUpperCase(), signature, package.getData(), package.getSize()));

    // Every malformed or mismatched input gives false: a key that is short, not hex or empty; a
    // signature that is empty, not Base64 or too short; and a signature made over different bytes.
    const struct
    {
        const char* what;
        juce::String key, signature;
        juce::MemoryBlock data;
    } refused[] = {
        { "changed byte", key.publicKeyHex, signature, spoiled },
        { "other key", otherKey.publicKeyHex, signature, package },
        { "no key (the built-in default)", "", signature, package },
        { "short key", key.publicKeyHex.dropLastCharacters (2), signature, package },
        { "key not hex", key.publicKeyHex.replaceSection (0, 1, "g"), signature, package },
        { "no signature", key.publicKeyHex, "", package },
        { "signature not Base64", key.publicKeyHex, "!!!!", package },
        { "short signature", key.publicKeyHex, juce::Base64::toBase64 ("x", 1), package },
        { "signature of other bytes", key.publicKeyHex, key.sign (spoiled), package },
    };
    for (const auto& c : refused)
        EXPECT_FALSE (verifyPackageSignature (c.key, c.signature, c.data.getData(), c.data.getSize())) << c.what;
}

TEST (UpdatePackage, WrapperIsRefusedUnlessEveryFieldHolds)
{
    juce::RSAKey publicKey, privateKey;
    // A small 256-bit key pair made afresh for this test.
    juce::RSAKey::createKeyPair (publicKey, privateKey, 256);

    // The block is the installer's first bytes transformed with the private key; unwrapping
    // with the public key must give them back exactly.
    const auto head = bytesOf ({ 0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x11 });
    juce::BigInteger value;
    // The bytes become a big integer, which is transformed with the private key and stored back as
    // the block inside the wrapper.
    value.loadFromMemoryBlock (head);
    ASSERT_TRUE (privateKey.applyToValue (value));
    const auto block = value.toMemoryBlock();
    const auto rest = bytesOf ({ 0xAA, 0xBB, 0xCC });

    auto data = wrap (block, rest);
    // Unwrapping succeeds and replaces the data in place with the restored head followed by the
    // untouched rest.
    ASSERT_TRUE (unwrapUpdatePackage (publicKey.toString(), data));
    auto expected = head;
    expected.append (rest.getData(), rest.getSize());
    EXPECT_EQ (data, expected);

    // A block of three zero bytes gets check value 0 and length 3, so only its zero content can
    // cause the refusal.
    const auto zeroBlock = wrap (bytesOf ({ 0, 0, 0 }), {});
    // Each case spoils one thing: an empty block, a zero block, 11 bytes where the header needs
    // 12, tag 2 instead of 1, a check off by 0x100, a check with bit 16 set although an
    // exclusive-or of 16-bit words never exceeds 0xFFFF, a length one past the end, a stored
    // length of 0xFFFFFFFF, and key texts that are empty, lack a comma or have a zero part.
    const struct
    {
        const char* what;
        juce::String key;
        juce::MemoryBlock data;
    } refused[] = {
        { "12 bytes with length 0", publicKey.toString(), wrap ({}, {}) },
        { "a zero block", publicKey.toString(), zeroBlock },
        { "shorter than the header", publicKey.toString(), bytesOf ({ 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 }) },
        { "wrong tag", publicKey.toString(), wrap (block, rest, 2) },
        { "wrong check value", publicKey.toString(), wrap (block, rest, 1, 0, 0x100) },
        { "check value beyond 16 bits", publicKey.toString(), wrap (block, rest, 1, 0, 0x10000) },
        { "block past the end", publicKey.toString(), wrap (block, {}, 1, 1) },
        { "length near 4 GiB", publicKey.toString(), wrap (block, rest, 1, 0xFFFFFFFFll - (juce::int64) block.getSize()) },
        { "empty key text (this program's)", "", wrap (block, rest) },
        { "key text without a comma", "12345", wrap (block, rest) },
        { "key with a zero part", "0,1234", wrap (block, rest) },
    };
    for (const auto& c : refused)
    {
        auto bytes = c.data;
        EXPECT_FALSE (unwrapUpdatePackage (c.key, bytes)) << c.what;
        // A refused unwrap must leave the bytes exactly as downloaded.
        EXPECT_EQ (bytes, c.data) << c.what << ": refused data stays as downloaded";
    }
}
} // namespace kx::test
