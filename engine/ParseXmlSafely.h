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

/** Parses an XML document that came from outside (a file, an archive entry). The framework's
    parser loops forever on some documents type declarations can build, and it reads past its
    text on malformed UTF-8, so text that holds either is refused before it reaches the parser;
    no document the programs read needs a type declaration. Null when the text is refused or
    does not parse. */
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text);

/** The same for the bytes of a file. */
std::unique_ptr<juce::XmlElement> parseXmlSafely (const void* data, size_t size,
                                                   NonUtf8Bytes nonUtf8 = NonUtf8Bytes::refuse);
} // namespace kx
