#include "engine/ParseXmlSafely.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace kx
{
namespace
{
bool isWellFormedUtf8 (const char* bytes, size_t size)
{
    return size <= (size_t) std::numeric_limits<int>::max()
           && juce::CharPointer_UTF8::isValidString (bytes, (int) size);
}

constexpr auto none = std::string_view::npos;

/** The first position from `from` on that is not white space, a processing instruction or a
    comment, as the parser skips them between elements; npos when the text ends first. A
    character this scan does not take for white space ends it early, which only makes the test
    below stricter. */
size_t skipSpaceAndMarkup (std::string_view text, size_t from)
{
    for (auto i = from;;)
    {
        i = text.find_first_not_of (" \t\r\n", i);
        if (i == none)
            return none;
        const auto skipPast = [&] (std::string_view opening, std::string_view closing)
        {
            if (text.substr (i, opening.size()) != opening)
                return false;
            const auto end = text.find (closing, i + opening.size());
            i = end == none ? text.size() : end + closing.size();
            return true;
        };
        if (! skipPast ("<?", "?>") && ! skipPast ("<!--", "-->"))
            return i;
    }
}

/** True when an ampersand does not open a reference closed by a semicolon. The framework's
    reference reader steps one character past whatever ended a malformed reference, and when
    that was the end of the text it reads on past it. Well-formed XML never holds one. */
bool hasUnfinishedReference (std::string_view text)
{
    for (auto amp = text.find ('&'); amp != none; amp = text.find ('&', amp + 1))
    {
        auto end = amp + 1;
        while (end < text.size() && (juce::CharacterFunctions::isLetterOrDigit (text[end]) || text[end] == '#'))
            ++end;
        if (end == text.size() || text[end] != ';')
            return true;
    }
    return false;
}

/** Text the framework's parser would never finish with:
    - a processing instruction inside an element followed by character data: the parser skips
      the instruction, finds text, steps back to read that text from where the instruction
      began, stops at its '<' and starts over, for ever. (In the prolog, and before another
      element, the parser skips instructions without stepping back.)
    - an entity declaration: the parser expands such entities, and one whose text holds an
      ampersand after a semicolon expands to itself again and again (one that refers to itself
      recurses until the stack runs out). A document type without declarations is harmless.
    None of the documents read here has a use for either. The markers are looked for in the
    raw text, comments and character-data sections included, which is only stricter. */
bool wouldNotFinish (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!ENTITY"))
        return true;

    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto root = skipSpaceAndMarkup (bytes, 0);
    if (root == none)
        return false;
    for (auto instruction = bytes.find ("<?", root); instruction != none;)
    {
        const auto next = skipSpaceAndMarkup (bytes, instruction);
        if (next == none)
            return false;
        if (bytes[next] != '<')
            return true;
        instruction = bytes.find ("<?", next);
    }
    return false;
}
} // namespace

bool decodeUtf8Strictly (const void* data, size_t size, juce::String& text)
{
    text.clear();
    if (size == 0)
        return true;
    auto* bytes = static_cast<const char*> (data);
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }

    // The framework's text ends at the first zero byte; what follows it is never read.
    if (const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, size)))
        size = (size_t) (zero - bytes);

    if (! isWellFormedUtf8 (bytes, size))
        return false;
    text = juce::String::fromUTF8 (bytes, (int) size);
    return true;
}

bool xmlParserCanTake (const juce::String& text)
{
    // A String made from raw bytes keeps them as they were, malformed sequences included.
    return isWellFormedUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8()) && ! wouldNotFinish (text)
           && ! hasUnfinishedReference ({ text.toRawUTF8(), text.getNumBytesAsUTF8() });
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text)
{
    if (! xmlParserCanTake (text))
        return nullptr;
    return juce::XmlDocument (text).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const void* data, size_t size, NonUtf8Bytes nonUtf8)
{
    juce::String text;
    if (decodeUtf8Strictly (data, size, text))
        return parseXmlSafely (text);
    if (nonUtf8 == NonUtf8Bytes::refuse || size > (size_t) std::numeric_limits<int>::max())
        return nullptr;
    // The framework re-encodes every character it reads as single-byte text, so the result
    // is well-formed whatever the bytes were.
    return parseXmlSafely (juce::String::createStringFromData (data, (int) size));
}

int readInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min (limit, value * 10 + (*p - '0'));

    if (negative)
        return (int) -value;
    return (int) std::min (value, (juce::int64) std::numeric_limits<int>::max());
}

double parseDecimal (const juce::String& text)
{
    auto bytes = text.toStdString();
    for (auto e = bytes.find_first_of ("eE"); e != std::string::npos; e = bytes.find_first_of ("eE", e + 1))
    {
        auto first = e + 1;
        if (first < bytes.size() && (bytes[first] == '+' || bytes[first] == '-'))
            ++first;
        while (first < bytes.size() && bytes[first] == '0')
            ++first;
        auto end = first;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9')
            ++end;
        if (end - first > 5)
            bytes.replace (first, end - first, "99999");
    }
    return juce::String (bytes).getDoubleValue();
}

int readIntegerAttribute (const juce::XmlElement& element, const char* name, int missing)
{
    return element.hasAttribute (name) ? readInteger (element.getStringAttribute (name)) : missing;
}

double readDecimalAttribute (const juce::XmlElement& element, const char* name, double missing)
{
    if (! element.hasAttribute (name))
        return missing;
    const double value = parseDecimal (element.getStringAttribute (name));
    return std::isfinite (value) ? value : missing;
}
} // namespace kx
