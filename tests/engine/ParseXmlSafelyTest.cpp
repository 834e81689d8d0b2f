#include "engine/ParseXmlSafely.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kx
{
namespace
{
std::unique_ptr<juce::XmlElement> parseBytes (const std::string& bytes, NonUtf8Bytes nonUtf8 = NonUtf8Bytes::refuse)
{
    return parseXmlSafely (bytes.data(), bytes.size(), nonUtf8);
}

// An entity whose text holds an ampersand after a semicolon: the framework's parser expands it
// to the same text again, for ever.
const std::string endlessEntity = R"(<!DOCTYPE a [<!ENTITY x "ab;&c;">]><a>&x;</a>)";

TEST (ParseXmlSafely, RefusesWhatWouldHangOrOverrunTheParser)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // The parser steps back to the instruction to read the text after it, and loops.
        { "instruction before text", "<a><?p?>x</a>" },
        { "instruction between texts", "<a>x<?p?>y</a>" },
        { "instruction, comment, text", "<a>\n<?p?> <!-- c --> x</a>" },
        { "instruction in an unknown entity's name", "<a>&<b><?p?>x</b>;</a>" },
        { "endless entity", endlessEntity },
        { "self-referring entity", R"(<!DOCTYPE a [a b <!ENTITY x "<a>&x;</a>">]><a>&x;</a>)" },
        { "entity in an attribute", R"(<?xml version="1.0"?><!DOCTYPE a [<!entity x "ab;&c;">]><a v="&x;"/>)" },
        { "character reference cut off at the end", "<a>&#x" },
        { "ampersand that opens no reference", "<a v=\"x & y\"/>" },
        { "lead byte cut off at the end", "<a v=\"\xE2\x82" },
        { "lead byte before the closing quote", "<a v=\"\xF4\"/>" },
        { "stray continuation byte", "<a v=\"\x80\"/>" },
        { "byte that leads nothing", "<a v=\"\xFF\xFF\xFF\"/>" },
        { "beyond the last code point", "<a v=\"\xF4\x90\x80\x80\"/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parseBytes (c.bytes), nullptr);
    }
    EXPECT_EQ (parseXmlSafely (juce::String (endlessEntity)), nullptr);
    EXPECT_EQ (parseBytes (endlessEntity, NonUtf8Bytes::readAsSingleByte), nullptr);
}

TEST (ParseXmlSafely, ReadsWellFormedTextAndSingleByteTextOnRequest)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        NonUtf8Bytes nonUtf8;
        const char* value; // UTF-8; null when no document is expected
    };
    const Case cases[] = {
        { "plain", R"(<a v="x &amp; &#x20AC; &lt;"/>)", NonUtf8Bytes::refuse, "x & \xE2\x82\xAC <" },
        { "header, comment and byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><a v=\"\xC3\xA9\"/>",
          NonUtf8Bytes::refuse, "\xC3\xA9" },
        { "instructions before elements", "<?xml version=\"1.0\"?>\n<?style a?><a v=\"1\"><?p?> <!-- c --><b/><?q?>\n</a>",
          NonUtf8Bytes::refuse, "1" },
        { "document type without declarations",
          R"(<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd"><a v="1"/>)",
          NonUtf8Bytes::refuse, "1" },
        { "text ends at a zero byte", std::string ("<a v=\"1\"/>\0\xFF", 12), NonUtf8Bytes::refuse, "1" },
        { "single-byte text refused", "<a v=\"Caf\xE9\"/>", NonUtf8Bytes::refuse, nullptr },
        { "single-byte text read", "<a v=\"Caf\xE9\"/>", NonUtf8Bytes::readAsSingleByte, "Caf\xC3\xA9" },
        { "not XML", "just text", NonUtf8Bytes::readAsSingleByte, nullptr },
        { "empty", "", NonUtf8Bytes::refuse, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto root = parseBytes (c.bytes, c.nonUtf8);
        if (c.value == nullptr)
        {
            EXPECT_EQ (root, nullptr);
            continue;
        }
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getStringAttribute ("v"), juce::String (juce::CharPointer_UTF8 (c.value)));
    }

    juce::String text;
    EXPECT_TRUE (decodeUtf8Strictly ("\xEF\xBB\xBFok", 5, text));
    EXPECT_EQ (text, "ok");
    EXPECT_FALSE (decodeUtf8Strictly ("ok\xC3", 3, text));
    EXPECT_TRUE (text.isEmpty());
    EXPECT_TRUE (decodeUtf8Strictly (nullptr, 0, text)); // an empty block has no data pointer
    EXPECT_EQ (parseXmlSafely (nullptr, 0), nullptr);
}

// The framework's number reading overflows an int on long digit runs; outside text is read
// through these instead, with the values a user would expect.
TEST (ParseXmlSafely, NumbersOfAnyLengthReadWithoutOverflow)
{
    EXPECT_EQ (readInteger (" 42x"), 42);
    EXPECT_EQ (readInteger ("77777777777777777777"), std::numeric_limits<int>::max());
    EXPECT_EQ (readInteger ("-77777777777777777777"), std::numeric_limits<int>::min());

    EXPECT_DOUBLE_EQ (parseDecimal ("2.5e3"), 2500.0);
    EXPECT_DOUBLE_EQ (parseDecimal ("1e0000005"), 1.0e5);
    EXPECT_TRUE (std::isinf (parseDecimal ("1e7777777777")));
    EXPECT_DOUBLE_EQ (parseDecimal ("1e-7777777777"), 0.0);
}

} // namespace
} // namespace kx
