#include "engine/ParseXmlSafely.h"

#include <charconv>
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

// The parser takes each level of nesting on a new stack frame: a document nested deeper than
// any of ours is refused before it reaches it. Self-closed elements, end tags, comments and
// quoted '>' do not nest.
TEST (ParseXmlSafely, NestingDeeperThanTheLimitIsRefused)
{
    const auto nested = [] (int depth, const std::string& inner = {})
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += i % 2 == 0 ? "<a v=\"x>y\">" : "<b><!-- <c> --><d/>";
        text += inner;
        for (int i = depth; --i >= 0;)
            text += i % 2 == 0 ? "</a>" : "</b>";
        return text;
    };
    EXPECT_NE (parseBytes (nested (maxXmlNestingDepth)), nullptr);
    EXPECT_EQ (parseBytes (nested (maxXmlNestingDepth + 1)), nullptr);
    EXPECT_FALSE (xmlParserCanTake (juce::String (nested (maxXmlNestingDepth + 1))));

    // A stack's worth of unclosed elements, as a damaged file holds them.
    std::string unclosed;
    for (int i = 0; i < 100000; ++i)
        unclosed += "<a>";
    EXPECT_EQ (parseBytes (unclosed), nullptr);
    // A quote the parser does not take for a value must not hide that nesting from the count.
    EXPECT_EQ (parseBytes ("<r x=a\"/>" + unclosed + "\""), nullptr);
    EXPECT_EQ (parseBytes ("<r x \"/>" + unclosed + "\""), nullptr);
    // The parser ends an element at a character a tag cannot hold and reads the rest as text,
    // where a quote hides nothing: the nesting inside such a "value" counts.
    for (const std::string tag : { "<r\x85 v=\"", "<r a b=\"", "<r a=\"1\" / v=\"", "<r <s v=\"" })
        EXPECT_EQ (parseBytes ("<top>" + tag + unclosed + "\"/></top>"), nullptr) << tag;
    // Tags as the programs write them still read, spaced as the parser allows.
    EXPECT_NE (parseBytes ("<a  b = 'x>y'\tc=\"2\"\n><d e=\"&amp;\"/><f/></a>"), nullptr);
}

// Attribute values are decoded before the framework's parser sees them (it rebuilds the whole
// value per reference): every kind of reference must come out as the parser reads it.
TEST (ParseXmlSafely, ReferencesInAttributesReadAsWritten)
{
    struct Case
    {
        const char* name;
        std::string value; // as written between the quotes
        const char* text;  // UTF-8
    };
    const Case cases[] = {
        { "predefined", "&lt;&gt;&amp;&quot;&apos;", "<>&\"'" },
        { "predefined in any case", "&AMP;&Lt;", "&<" },
        { "numbers", "a&#10;b&#x9;c&#X20AC;&#128512;", "a\nb\tc\xE2\x82\xAC\xF0\x9F\x98\x80" },
        { "control character as our older files wrote it", "&#7;", "\x07" },
        { "unknown name reads as the name", "&nbsp;x", "nbspx" },
        { "marker character without references", "\x01" "0", "\x01" "0" },
        { "no references", "plain", "plain" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto root = parseBytes ("<r><a v=\"" + c.value + "\" w='&#10;&amp;'>&lt;t&gt;</a><b u=\"1\"/></r>");
        ASSERT_NE (root, nullptr);
        const auto* a = root->getChildByName ("a");
        ASSERT_NE (a, nullptr);
        EXPECT_EQ (a->getStringAttribute ("v"), juce::String (juce::CharPointer_UTF8 (c.text)));
        EXPECT_EQ (a->getStringAttribute ("w"), "\n&");
        EXPECT_EQ (a->getAllSubText(), "<t>");
        EXPECT_EQ (root->getChildByName ("b")->getStringAttribute ("u"), "1");
    }

    // A long text of line breaks and quotes, as a session's notes are written.
    // Built in a stream: appending to a String measures it whole each time.
    juce::MemoryOutputStream notesStream;
    for (int i = 0; i < 20000; ++i)
        notesStream << "line \"" << i << "\" & more\n";
    const auto notes = notesStream.toString();
    juce::XmlElement written ("s");
    written.setAttribute ("notes", notes);
    const auto read = parseXmlSafely (written.toString());
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("notes"), notes);

    // Numbers that name no character are refused, as malformed references are.
    for (const char* bad : { "&#0;", "&#xD800;", "&#x110000;", "&#;", "&#x;", "&#12a;", "&#1234567890123;", "&;" })
        EXPECT_EQ (parseBytes (std::string ("<a v=\"") + bad + "\"/>"), nullptr) << bad;
}

// Text an XML 1.0 document cannot hold, not even as a reference, is dropped; tab, line feed and
// carriage return stay.
TEST (ParseXmlSafely, TextXmlCanHoldDropsForbiddenCharacters)
{
    EXPECT_EQ (textXmlCanHold (juce::String (juce::CharPointer_UTF8 ("a\x01\x07\x1F\tb\nc\rd\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD"))),
               juce::String (juce::CharPointer_UTF8 ("a\tb\nc\rd\xEF\xBF\xBD")));
    EXPECT_EQ (textXmlCanHold ("plain"), "plain");
}

// The framework's number reading overflows an int on long digit runs; outside text is read
// through these instead, with the values a user would expect.
TEST (ParseXmlSafely, NumbersOfAnyLengthReadWithoutOverflow)
{
    EXPECT_EQ (readInteger (" 42x"), 42);
    EXPECT_EQ (readInteger ("77777777777777777777"), std::numeric_limits<int>::max());
    EXPECT_EQ (readInteger ("-77777777777777777777"), std::numeric_limits<int>::min());

    EXPECT_DOUBLE_EQ (parseDecimal ("2.5e3"), 2500.0);
    // Exactly what std::to_chars wrote, leading space, sign and trailing text as before.
    for (const double value : { 0.0022250738585072012, 5e-324, -12.345678901234567, 0.1 + 0.2 })
    {
        char text[32];
        *std::to_chars (text, text + sizeof (text) - 1, value).ptr = 0;
        EXPECT_EQ (parseDecimal (text), value) << text;
    }
    EXPECT_EQ (parseDecimal (" +2.2250738585072014e-3<8"), 2.2250738585072014e-3);
    EXPECT_EQ (parseDecimal ("-0.5x"), -0.5);
    EXPECT_EQ (parseDecimal ("x1"), 0.0);
    EXPECT_DOUBLE_EQ (parseDecimal ("1e0000005"), 1.0e5);
    EXPECT_TRUE (std::isinf (parseDecimal ("1e7777777777")));
    EXPECT_DOUBLE_EQ (parseDecimal ("1e-7777777777"), 0.0);
}

} // namespace
} // namespace kx
