#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kx
{
/** What parseXmlSafely does with file bytes that are not UTF-8. */
enum class NonUtf8Bytes
{
    refuse,          // no document
    readAsSingleByte // read as Windows-1252 text, as older files of some formats were written
};

/** Decodes file bytes as UTF-8 text, dropping a leading byte-order mark. False, with the text
    empty, when the bytes are not well-formed UTF-8 or hold a zero byte: the framework's text
    classes step over a malformed sequence by its lead byte alone, past the end of the text. */
bool decodeUtf8Strictly (const void* data, size_t size, juce::String& text);

/** Deeper nesting than any document the programs read: the framework's parser takes each
    level on a new stack frame, and a few hundred kilobytes of nested elements overflow it. */
constexpr int maxXmlNestingDepth = 256;

/** True when the framework's XML parser may be given this text. That parser loops forever on
    some documents type declarations can build, it reads past its text on malformed UTF-8
    or on an ampersand that starts no finished reference, and it recurses once per level of
    nesting, so text that holds any of them, or nests deeper than maxXmlNestingDepth, is
    refused; no document the programs read needs a type declaration. */
bool xmlParserCanTake (const juce::String& text);

/** True when the framework's parser, given the text as it is (its WAV reader parses metadata
    chunks itself), is quick with it: that parser rebuilds an attribute value whole for each
    reference in it, so a long value of references takes minutes. parseXmlSafely does not
    need this; it decodes the values itself. */
bool xmlParserTakesQuickly (const juce::String& text);

/** Parses an XML document that came from outside (a file, an archive entry): null when
    xmlParserCanTake refuses the text or it does not parse. */
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text);

/** The same for the bytes of a file. */
std::unique_ptr<juce::XmlElement> parseXmlSafely (const void* data, size_t size,
                                                   NonUtf8Bytes nonUtf8 = NonUtf8Bytes::refuse);

/** The text without the characters an XML 1.0 document cannot hold, even as a reference:
    the control characters other than tab, line feed and carriage return, and U+FFFE and
    U+FFFF. The framework writes them as references, which most other readers refuse. */
juce::String textXmlCanHold (const juce::String& text);

/** Leading white space, an optional sign, then decimal digits up to the first other character;
    no digits gives 0 and values beyond the 32-bit range saturate. The framework's own integer
    reading overflows on long digit runs, which files of outside origin may hold. */
int readInteger (const juce::String& text);

/** Leading white space, an optional sign, then a decimal number up to the first other character,
    read exactly (the inverse of std::to_chars); no number gives 0. A number beyond the range of
    a double goes the framework's way, made safe for outside text: it accumulates an exponent's
    digits in an int, which overflows on a long run, so a run of more than five significant
    exponent digits is read as 99999 (still infinite or zero, as such a number is). The result
    may be infinite or NaN ("inf", "nan"): callers choose what stands in for it. */
double parseDecimal (const juce::String& text);

/** The attribute read with readInteger; `missing` when the element does not have it. */
int readIntegerAttribute (const juce::XmlElement& element, const char* name, int missing);

/** The attribute read with parseDecimal; `missing` when the element does not have it or it is
    not a finite number, which would travel on into arithmetic that cannot use it. */
double readDecimalAttribute (const juce::XmlElement& element, const char* name, double missing);
} // namespace kx
