/*
 * Converts between UTF-8, UTF-16 and wide (UTF-32) text, replacing anything undecodable with
 * U+FFFD. It also upper-cases wide characters through a fixed range table, which toUpper and both
 * case-insensitive comparisons use. Decoding validates each UTF-8 sequence by its lead byte and
 * the range of its second byte. Encoding first passes each wide character through scalarOf, so
 * surrogates and values above U+10FFFF never reach the output.
 */
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cstdint>

namespace ormid::platform::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A wide character as a Unicode scalar value; anything that is not one becomes U+FFFD.
char32_t scalarOf(wchar_t c)
{
    // Going through the unsigned type first keeps a negative wchar_t from sign-extending; such
    // values land above 0x10FFFF and become U+FFFD.
    const auto value = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c));
    return value > 0x10FFFF || isSurrogate(value) ? kReplacement : value;
}

void appendUtf8(std::string& out, char32_t c)
{
    // The byte count follows the value's size. 0xE9 is at least 0x80 and below 0x800, so it
    // becomes 0xC0|0x03 and 0x80|0x29, the bytes C3 A9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Unicode simple upper-case mapping for the scripts the system's names are written in: ASCII,
// Latin-1, Latin Extended-A and -B, Latin Extended Additional,
// basic Greek, Cyrillic (with its supplement), Armenian and the full-width Latin letters. Other
// characters map to themselves. A table of our own keeps the result independent of the C locale
// and of the locales installed on the machine.
char32_t upper(char32_t c)
{
    // Where upper and lower case alternate code by code, oddPair maps odd codes down by one (0x101
    // to 0x100) and evenPair maps even codes down (0x13A to 0x139). In both cases the capital
    // itself is left unchanged.
    const auto oddPair = [c] { return (c & 1) ? c - 1 : c; };  // lower case at odd positions
    const auto evenPair = [c] { return (c & 1) ? c : c - 1; }; // lower case at even positions

    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (c < 0x100) {
        if (c == 0xB5)
            return 0x39C; // micro sign -> Greek capital mu
        if (c == 0xFF)
            return 0x178;
        // 0xE9 gives 0xC9, while 0xF7 is left as it is.
        return c >= 0xE0 && c != 0xF7 && c != 0xFF ? c - 0x20 : c;
    }
    if (c < 0x180) {
        if (c == 0x131)
            return 'I';
        if (c == 0x17F)
            return 'S';
        // Below 0x138 every pair has its lower case at the odd code, except 0x130, which stays
        // itself.
        if (c < 0x138)
            return c == 0x130 ? c : oddPair();
        if (c >= 0x139 && c <= 0x148)
            return evenPair();
        if (c >= 0x14A && c <= 0x177)
            return oddPair();
        if (c >= 0x179 && c <= 0x17E)
            return evenPair();
        return c;
    }
    if (c < 0x250) {
        if (c == 0x1C5 || c == 0x1C6)
            return 0x1C4;
        if (c == 0x1C8 || c == 0x1C9)
            return 0x1C7;
        if (c == 0x1CB || c == 0x1CC)
            return 0x1CA;
        if (c == 0x1F2 || c == 0x1F3)
            return 0x1F1;
        if (c == 0x1DD)
            return 0x18E;
        // These codes map to capitals outside their own block, or one below, where the pair
        // pattern does not hold.
        switch (c) {
        case 0x180: return 0x243;
        case 0x195: return 0x1F6;
        case 0x19A: return 0x23D;
        case 0x19E: return 0x220;
        case 0x1BF: return 0x1F7;
        case 0x1F5: return 0x1F4;
        case 0x23F: return 0x2C7E;
        case 0x240: return 0x2C7F;
        case 0x183:
        case 0x185:
        case 0x188:
        case 0x18C:
        case 0x192:
        case 0x199:
        case 0x1A1:
        case 0x1A3:
        case 0x1A5:
        case 0x1A8:
        case 0x1AD:
        case 0x1B0:
        case 0x1B4:
        case 0x1B6:
        case 0x1B9:
        case 0x1BD:
        case 0x23C:
        case 0x242: return c - 1;
        default: break;
        }
        if (c >= 0x1CD && c <= 0x1DC)
            return evenPair();
        if ((c >= 0x1DE && c <= 0x1EF) || (c >= 0x1F8 && c <= 0x21F) || (c >= 0x222 && c <= 0x233) ||
            (c >= 0x246 && c <= 0x24F))
            return oddPair();
        return c;
    }
    // Greek and Cyrillic small letters sit a fixed distance above their capitals: 0x3B1 becomes
    // 0x391 and 0x450 becomes 0x400.
    if (c >= 0x370 && c < 0x400) {
        if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2)
            return c - 0x20;
        switch (c) {
        case 0x3C2: return 0x3A3; // final sigma
        case 0x3AC: return 0x386;
        case 0x3AD: return 0x388;
        case 0x3AE: return 0x389;
        case 0x3AF: return 0x38A;
        case 0x3CC: return 0x38C;
        case 0x3CD: return 0x38E;
        case 0x3CE: return 0x38F;
        default: return c;
        }
    }
    if (c >= 0x400 && c < 0x530) {
        if (c >= 0x430 && c <= 0x44F)
            return c - 0x20;
        if (c >= 0x450 && c <= 0x45F)
            return c - 0x50;
        if (c == 0x4CF)
            return 0x4C0;
        if (c >= 0x4C1 && c <= 0x4CE)
            return evenPair();
        if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || c >= 0x4D0)
            return oddPair();
        return c;
    }
    if (c >= 0x561 && c <= 0x586)
        return c - 0x30; // Armenian
    if (c >= 0x1E00 && c <= 0x1EFF) {
        if (c == 0x1E9B)
            return 0x1E60;
        // In this block, codes from 0x1E96 to 0x1E9F are left alone, apart from 0x1E9B handled
        // above.
        return c <= 0x1E95 || c >= 0x1EA0 ? oddPair() : c;
    }
    if (c >= 0xFF41 && c <= 0xFF5A)
        return c - 0x20; // full-width Latin
    return c;
}

wchar_t upperWide(wchar_t c)
{
    const auto value = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c));
    return static_cast<wchar_t>(upper(value));
}

} // namespace

std::wstring ansiToWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    // ASCII bytes are copied straight through. Any other lead byte picks the sequence length and
    // the allowed range of the second byte.
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++p;
            continue;
        }
        // Length of the sequence and the range of its second byte, which rules out overlong
        // forms, surrogates and values above U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        // Bytes 0x80 to 0xC1 and above 0xF4 cannot start a sequence, and each one alone becomes
        // U+FFFD.
        if (length == 0) {
            out += static_cast<wchar_t>(kReplacement);
            ++p;
            continue;
        }
        // Every maximal valid prefix of a broken sequence becomes one U+FFFD.
        int taken = 1;
        bool complete = true;
        // On a bad or missing byte, p advances only past the bytes already accepted, so the
        // offending byte is read again as a new lead. For C3 A9 the value is 0x03, then
        // (0x03<<6)|0x29, giving 0xE9. For E0 80, the 80 is below 0xA0, so E0 alone becomes U+FFFD
        // and 80 gives a second one.
        for (; taken < length; ++taken) {
            if (p + taken >= end) {
                complete = false;
                break;
            }
            const unsigned char next = p[taken];
            const unsigned char min = taken == 1 ? low : 0x80;
            const unsigned char max = taken == 1 ? high : 0xBF;
            if (next < min || next > max) {
                complete = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        out += static_cast<wchar_t>(complete ? value : kReplacement);
        p += taken;
    }
    return out;
}

std::string wideToAnsi(std::wstring_view text)
{
    std::string out;
    // The reservation is only a lower bound, because characters above 0x7F take two to four bytes
    // each.
    out.reserve(text.size());
    for (const wchar_t c : text)
        appendUtf8(out, scalarOf(c));
    return out;
}

std::u16string wideToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        const char32_t value = scalarOf(c);
        if (value < 0x10000) {
            out += static_cast<char16_t>(value);
        } else {
            // Above U+FFFF the value is split into a surrogate pair: 0x1F600 gives v = 0xF600,
            // hence 0xD83D and 0xDE00.
            const char32_t v = value - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::wstring utf16ToWide(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // Only a high surrogate followed by a low one is combined; either half alone becomes
        // U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += static_cast<wchar_t>(isSurrogate(unit) ? kReplacement : unit);
        }
    }
    return out;
}

std::wstring toUpper(std::wstring_view text)
{
    std::wstring out(text);
    std::transform(out.begin(), out.end(), out.begin(), upperWide);
    return out;
}

bool equalsIgnoreCase(std::wstring_view a, std::wstring_view b)
{
    // Lengths are compared first, since the mapping is one-to-one and never changes the length.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return upperWide(x) == upperWide(y); });
}

int compareIgnoreCase(std::wstring_view a, std::wstring_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Code values are compared as unsigned after upper-casing. When one text is a prefix of
        // the other, the shorter sorts first, so "ab" comes before "ABC".
        const auto x = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(upperWide(a[i])));
        const auto y = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(upperWide(b[i])));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace ormid::platform::text
