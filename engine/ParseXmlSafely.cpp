#include "engine/ParseXmlSafely.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/** The reference that starts at an ampersand, read as the framework's parser reads it: one of
    the five predefined names (in any case), a character number, or another name, which that
    parser puts in as the bare name. */
struct Reference
{
    size_t end = none;          // just past the semicolon; npos when the reference is malformed
    juce::juce_wchar code = 0;  // the character it stands for; 0 for a bare name
    std::string_view name;
};

bool isCharacterCode (juce::int64 code)
{
    return code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

Reference readReference (std::string_view text, size_t ampersand)
{
    Reference ref;
    auto end = ampersand + 1;
    while (end < text.size() && (juce::CharacterFunctions::isLetterOrDigit (text[end]) || text[end] == '#'))
        ++end;
    if (end == text.size() || text[end] != ';')
        return ref;

    const auto body = text.substr (ampersand + 1, end - ampersand - 1);
    if (body.empty())
        return ref;
    if (body[0] == '#')
    {
        // The parser takes up to 8 hexadecimal or 12 decimal digits.
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const auto digits = body.substr (hex ? 2 : 1);
        if (digits.empty() || digits.size() > (hex ? 8u : 12u))
            return ref;
        juce::int64 code = 0;
        for (auto c : digits)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (uint8_t) c)
                                  : (c >= '0' && c <= '9' ? c - '0' : -1);
            if (digit < 0)
                return ref;
            code = code * (hex ? 16 : 10) + digit;
        }
        if (! isCharacterCode (code))
            return ref;
        ref.code = (juce::juce_wchar) code;
    }
    else
    {
        static constexpr std::pair<std::string_view, char> predefined[] = {
            { "amp", '&' }, { "quot", '"' }, { "apos", '\'' }, { "lt", '<' }, { "gt", '>' }
        };
        const auto sameIgnoringCase = [&] (std::string_view word)
        {
            return std::equal (body.begin(), body.end(), word.begin(), word.end(), [] (char a, char b)
                               { return juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (uint8_t) a) == (juce::juce_wchar) b; });
        };
        for (const auto& [word, character] : predefined)
            if (sameIgnoringCase (word))
                ref.code = (juce::juce_wchar) character;
        if (ref.code == 0)
            ref.name = body;
    }
    ref.end = end + 1;
    return ref;
}

/** True when an ampersand opens no reference the parser reads safely: one not closed by a
    semicolon (the parser steps one character past whatever ended it, and when that was the end
    of the text it reads on past it), or a character number that is malformed or names no
    character (the parser would put the number in as it is, making text that is not UTF-8).
    Well-formed XML never holds one. */
bool hasMalformedReference (std::string_view text)
{
    for (auto amp = text.find ('&'); amp != none; amp = text.find ('&', amp + 1))
        if (readReference (text, amp).end == none)
            return true;
    return false;
}

/** Appends the text with its references replaced by what they stand for. */
void appendDecoded (std::string_view text, std::string& out)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto amp = text.find ('&', i);
        out.append (text.substr (i, amp == none ? none : amp - i));
        if (amp == none)
            return;
        const auto ref = readReference (text, amp);
        if (ref.code != 0)
            out.append (juce::String::charToString (ref.code).toRawUTF8());
        else
            out.append (ref.name);
        i = ref.end;
    }
}

constexpr char valueMarker = '\x01'; // no XML 1.0 text may hold it

/** What the parser will meet in the markup: how deep the elements nest and where the
    attribute values are that hold a reference (or the marker character). Comments, character
    data, instructions and declarations are stepped over. Where malformed markup leaves room
    for doubt the count errs upwards. */
struct Markup
{
    int deepest = 0;
    std::vector<std::pair<size_t, size_t>> valuesToDecode; // begin and end, quotes excluded
};

/** The parser's white space in markup: space, tab, line feed, vertical tab, form feed, return. */
size_t skipXmlSpace (std::string_view text, size_t from)
{
    while (from < text.size() && (text[from] == ' ' || (text[from] >= 9 && text[from] <= 13)))
        ++from;
    return from;
}

/** The end of a tag or attribute name. Only ASCII names are taken: the parser's test for other
    characters depends on their decoded value, and no document read here needs them. */
size_t tokenEnd (std::string_view text, size_t from)
{
    while (from < text.size()
           && (std::isalnum ((unsigned char) text[from]) != 0 || text[from] == '_' || text[from] == '-'
               || text[from] == ':' || text[from] == '.'))
        ++from;
    return from;
}

Markup scanMarkup (std::string_view text)
{
    Markup markup;
    int depth = 0;
    const auto skipTo = [&] (size_t from, std::string_view closing)
    {
        const auto end = text.find (closing, from);
        return end == none ? none : end + closing.size();
    };
    for (auto i = text.find ('<'); i != none && i < text.size(); i = text.find ('<', i))
    {
        const auto rest = text.substr (i);
        if (rest.substr (0, 4) == "<!--")
            i = skipTo (i + 4, "-->");
        else if (rest.substr (0, 9) == "<![CDATA[")
            i = skipTo (i + 9, "]]>");
        else if (rest.substr (0, 2) == "<?")
            i = skipTo (i + 2, "?>");
        else if (rest.substr (0, 2) == "<!")
            i = skipTo (i + 2, ">");
        else if (rest.substr (0, 2) == "</")
        {
            depth = std::max (0, depth - 1);
            i = skipTo (i + 2, ">");
        }
        else
        {
            // A start tag, read as the parser reads one: a name, then attributes of the form
            // name = "value" or name = 'value', then '>' or "/>". Where the parser meets
            // anything else it ends the element there, without children, and reads what
            // follows as text, in which a quote hides nothing; such markup is refused, so that
            // this scan never skips a quoted stretch whose tags the parser does read.
            const auto malformed = [&markup]
            {
                markup.deepest = std::numeric_limits<int>::max();
                return markup;
            };
            auto j = skipXmlSpace (text, i + 1);
            if (tokenEnd (text, j) == j)
                return malformed();
            j = skipXmlSpace (text, tokenEnd (text, j));
            while (j < text.size() && text[j] != '>' && text[j] != '/')
            {
                const auto nameEnd = tokenEnd (text, j);
                if (nameEnd == j)
                    return malformed();
                const auto equals = skipXmlSpace (text, nameEnd);
                if (equals == text.size())
                    return markup;
                if (text[equals] != '=')
                    return malformed();
                const auto open = skipXmlSpace (text, equals + 1);
                if (open == text.size())
                    return markup;
                if (text[open] != '"' && text[open] != '\'')
                    return malformed();
                const auto close = text.find (text[open], open + 1);
                if (close == none)
                    return markup;
                // Looked for inside the value only: a search on to the end of the text for
                // every value makes a long document of values without references quadratic.
                if (text.substr (open + 1, close - open - 1).find_first_of ("&\x01") != none)
                    markup.valuesToDecode.emplace_back (open + 1, close);
                j = skipXmlSpace (text, close + 1);
            }
            if (j == text.size())
                return markup;
            if (text[j] == '/')
            {
                if (j + 1 < text.size() && text[j + 1] != '>')
                    return malformed();
                i = j + 2;
            }
            else
            {
                markup.deepest = std::max (markup.deepest, ++depth);
                i = j + 1;
            }
        }
    }
    return markup;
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
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return isWellFormedUtf8 (bytes.data(), bytes.size()) && ! wouldNotFinish (text)
           && ! hasMalformedReference (bytes) && scanMarkup (bytes).deepest <= maxXmlNestingDepth;
}

bool xmlParserTakesQuickly (const juce::String& text)
{
    // A thousand references in values read in milliseconds even at the growth they cost.
    constexpr size_t maxReferences = 1024;
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    size_t references = 0;
    for (const auto& [begin, end] : scanMarkup (bytes).valuesToDecode)
        references += (size_t) std::count (bytes.begin() + (std::ptrdiff_t) begin, bytes.begin() + (std::ptrdiff_t) end, '&');
    return references <= maxReferences;
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text)
{
    if (! xmlParserCanTake (text))
        return nullptr;

    // The parser rebuilds an attribute value whole for each reference in it, which makes a long
    // text of line breaks take minutes. Values with references are decoded here instead and the
    // parser sees a numbered marker in their place, put back once it is done.
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto markup = scanMarkup (bytes);
    if (markup.valuesToDecode.empty())
        return juce::XmlDocument (text).getDocumentElement();

    std::string form;
    form.reserve (bytes.size());
    std::vector<juce::String> values;
    size_t copied = 0;
    for (const auto& [begin, end] : markup.valuesToDecode)
    {
        form.append (bytes.substr (copied, begin - copied));
        std::string value;
        appendDecoded (bytes.substr (begin, end - begin), value);
        form += valueMarker;
        form += std::to_string (values.size());
        values.push_back (juce::String::fromUTF8 (value.data(), (int) value.size()));
        copied = end;
    }
    form.append (bytes.substr (copied));

    auto root = juce::XmlDocument (juce::String::fromUTF8 (form.data(), (int) form.size())).getDocumentElement();
    if (root == nullptr)
        return nullptr;

    std::vector<juce::XmlElement*> pending { root.get() };
    while (! pending.empty())
    {
        auto* element = pending.back();
        pending.pop_back();
        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            const auto value = element->getAttributeValue (i);
            if (! value.startsWithChar (valueMarker))
                continue;
            const auto index = value.substring (1);
            if (index.containsOnly ("0123456789") && index.length() < 10 && index.getIntValue() < (int) values.size())
                element->setAttribute (element->getAttributeName (i), values[(size_t) index.getIntValue()]);
        }
        for (auto* child : element->getChildIterator())
            pending.push_back (child);
    }
    return root;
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

juce::String textXmlCanHold (const juce::String& text)
{
    // Worked on the UTF-8 bytes: a control character is one byte, U+FFFE and U+FFFF are
    // EF BF BE and EF BF BF, and those bytes stand for nothing else in that order.
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto forbiddenLength = [&] (size_t i) -> size_t
    {
        const auto c = (uint8_t) bytes[i];
        if (c < 0x20)
            return c != '\t' && c != '\n' && c != '\r' ? 1 : 0;
        const auto next = bytes.substr (i + 1, 2);
        return c == 0xEF && (next == "\xBF\xBE" || next == "\xBF\xBF") ? 3 : 0;
    };

    std::string kept;
    bool dropped = false;
    for (size_t i = 0; i < bytes.size();)
    {
        if (const auto length = forbiddenLength (i); length > 0)
        {
            dropped = true;
            i += length;
        }
        else
        {
            kept += bytes[i++];
        }
    }
    return dropped ? juce::String::fromUTF8 (kept.data(), (int) kept.size()) : text;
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

    // A plain number is read exactly, as the inverse of std::to_chars, which writes the numbers
    // of our files: the framework's conversion rounds some 17-digit numbers to a neighbour, and
    // such a value would change each time its file is saved and opened again.
    const char* first = bytes.data();
    const char* const last = first + bytes.size();
    while (first != last && juce::CharacterFunctions::isWhitespace (*first))
        ++first;
    if (last - first > 1 && first[0] == '+' && first[1] != '-' && first[1] != '+')
        ++first;
    double exact = 0.0;
    if (std::from_chars (first, last, exact).ec == std::errc())
        return exact;

    // Anything else, numbers beyond the range of a double among them, the framework's way.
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
