/*
 * Normalises the capitalisation of IR names token by token. splitNameTokens cuts the name wherever
 * the ASCII class of the characters changes, so "4x12V30" becomes "4", "x", "12", "V", "30".
 * normaliseIrName then keeps listed acronyms exactly, applies fixed spellings that look at the
 * neighbouring tokens, and title-cases the rest. The previous token passed to the rules is the
 * output form after a fixed spelling and the input form otherwise.
 */
#include "engine/irformats/IrNameNormaliser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

namespace kx
{
namespace
{
// Matched exactly and with case, so "dB" is kept as an acronym, "DB" reaches fixedSpelling, and
// "Usb" is title-cased.
constexpr std::array<std::string_view, 110> acronyms {
    "AA", "AB", "AC", "ACB", "ADSR", "AES", "AFS", "AQ", "AT", "AX", "BAT", "BB", "BBD", "BE", "BF",
    "BG", "BS", "BQ", "CA", "CC", "CCV", "CE", "CJ", "CS", "dB", "dBu", "dBV", "DC", "EC", "ECC",
    "EF", "EL", "EJ", "EV", "EQ", "BVS", "FB", "FC", "FF", "FET", "FO", "WG", "FRFR", "FT", "FW",
    "FX", "GB", "HBE", "HRM", "HV", "II", "IIC", "III", "IV", "JFET", "JJ", "JM", "JP", "JS", "JVM",
    "KSM", "KT", "LB", "LED", "LD", "LFO", "LV", "MA", "ML", "NR", "OD", "ODS", "OH", "PAB", "PC",
    "pF", "PI", "PR", "PVH", "RCA", "RCB", "RI", "RMS", "RNR", "RV", "RW", "SDD", "SE", "SF", "SLP",
    "SM", "SPDIF", "SS", "SSB", "SV", "TAF", "TB", "TV", "TX", "UK", "MG", "US", "USA", "USB", "VCA",
    "VI", "VII", "VIII", "IX", "XTC"
};

enum class CharClass { letter, digit, space, punctuation, other };

CharClass classOf (juce::juce_wchar c)
{
    // Anything outside ASCII counts as other, which keeps the <cctype> calls within their defined
    // range of values.
    if (c < 0 || c > 127)
        return CharClass::other;
    if (std::isalpha ((int) c)) return CharClass::letter;
    if (std::isdigit ((int) c)) return CharClass::digit;
    if (std::isspace ((int) c)) return CharClass::space;
    if (std::ispunct ((int) c)) return CharClass::punctuation;
    return CharClass::other;
}

// An empty token, which is what next holds after the last token, never counts as digits.
bool isAllDigits (const juce::String& token)
{
    return token.isNotEmpty() && token.containsOnly ("0123456789");
}

juce::juce_wchar asciiCase (juce::juce_wchar c, bool upper)
{
    if (classOf (c) != CharClass::letter)
        return c;
    return (juce::juce_wchar) (upper ? std::toupper ((int) c) : std::tolower ((int) c));
}

juce::String titleCase (const juce::String& token)
{
    juce::String result;
    bool first = true;
    // Upper-cases the first character and lower-cases the rest, so "GREEN" gives "Green"; digits
    // and punctuation pass unchanged.
    for (auto c = token.getCharPointer(); ! c.isEmpty(); first = false)
        result += juce::String::charToString (asciiCase (c.getAndAdvance(), first));
    return result;
}

/** The output of a token by the fixed rules, or nothing when only title case applies. */
std::optional<juce::String> fixedSpelling (const juce::String& t, const juce::String& prev, const juce::String& next)
{
    if (t == "W" && next == "/")
        return "w";
    if (prev == "'" && t.equalsIgnoreCase ("S"))
        return "s";
    // Applies only when the x is joined to digits on both sides, as in "4x12"; in "4 x 12" its
    // neighbours are space tokens, so it title-cases to "X".
    if (t.equalsIgnoreCase ("X") && isAllDigits (next) && isAllDigits (prev))
        return "x";
    // Suffixes after a number, matched ignoring case: "2ND" gives "2nd".
    if (isAllDigits (prev) && juce::StringArray { "ST", "ND", "RD", "TH", "US" }.contains (t, true))
        return t.toLowerCase();
    if (t == "DB")
        return "dB";
    // Repairs a zero typed in place of the letter o. "stere0" splits into "stere" and "0"; the
    // first title-cases to "Stere" while prev keeps "stere", so the whole name becomes "Stereo".
    if (t == "0" && prev.equalsIgnoreCase ("stere"))
        return "o";
    if (t.equalsIgnoreCase ("eigth"))
        return "Eighth";
    if (t.equalsIgnoreCase ("maxgrain"))
        return "Maxgrain";
    if (t.equalsIgnoreCase ("jmpre"))
        return "JMPre";
    return std::nullopt;
}
} // namespace

bool isAcronym (const juce::String& token)
{
    const auto utf8 = token.toStdString();
    return std::find (acronyms.begin(), acronyms.end(), std::string_view (utf8)) != acronyms.end();
}

void splitNameTokens (const juce::String& name, juce::StringArray& tokens)
{
    tokens.clear();
    juce::String current;
    auto previous = CharClass::other;
    bool atStart = true;
    for (auto c = name.getCharPointer(); ! c.isEmpty();)
    {
        const auto character = c.getAndAdvance();
        const auto kind = classOf (character);
        // A cut happens only where the class changes and the previous class is not other. A
        // non-ASCII character therefore stays in one token with the character that follows it.
        if (! atStart && previous != CharClass::other && kind != previous)
        {
            tokens.add (current);
            current.clear();
        }
        current += juce::String::charToString (character);
        previous = kind;
        atStart = false;
    }
    // The last token is added even when it is empty, so an empty name yields one empty token and
    // an empty result.
    tokens.add (current);
}

void normaliseIrName (juce::String& name)
{
    juce::StringArray tokens;
    splitNameTokens (name, tokens);

    juce::String result, prev;
    for (int i = 0; i < tokens.size(); ++i)
    {
        const auto& t = tokens[i];
        const auto next = tokens[i + 1]; // empty after the last
        // The acronym test comes first, so a listed token is never changed by the fixed rules or
        // by title case.
        if (isAcronym (t))
        {
            result += t;
            prev = t;
        }
        else if (const auto fixed = fixedSpelling (t, prev, next))
        {
            result += *fixed;
            prev = *fixed;
        }
        else
        {
            result += titleCase (t);
            // prev keeps the raw token here; the rules compare it ignoring case or test it as
            // digits, so its casing does not matter.
            prev = t;
        }
    }
    name = result;
}
} // namespace kx
