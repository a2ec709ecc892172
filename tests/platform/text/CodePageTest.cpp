/*
 * Tests the text conversions: wideToAnsi and ansiToWide between wide strings and UTF-8, and
 * wideToUtf16 and utf16ToWide with surrogate pairs. It also tests the case functions toUpper,
 * equalsIgnoreCase and compareIgnoreCase. In each conversion tested, whatever is not a valid
 * character becomes U+FFFD instead of causing a failure. toUpper changes each character into
 * exactly one character. It is compared with the C library's C.UTF-8 mapping over the blocks its
 * table covers.
 */
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ormid::platform::text;

TEST(CodePageTest, Utf8RoundTrips)
{
    // Cases use one to four UTF-8 bytes per character, up to U+10FFFF, plus an embedded NUL that
    // must pass through both ways.
    const std::vector<std::pair<std::wstring, std::string>> cases = {
        {L"", ""},
        {L"Ready", "Ready"},
        {L"\u00e9t\u00e9 \u00fc\u00df", "\xC3\xA9t\xC3\xA9 \xC3\xBC\xC3\x9F"},
        {L"\u20ac\u4e2d", "\xE2\x82\xAC\xE4\xB8\xAD"},
        {L"\U0001F600\U0010FFFF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [wide, utf8] : cases) {
        SCOPED_TRACE(utf8);
        EXPECT_EQ(wideToAnsi(wide), utf8);
        EXPECT_EQ(ansiToWide(utf8), wide);
    }
}

TEST(CodePageTest, InvalidUtf8BecomesReplacementCharacters)
{
    // Each byte of an overlong form, an encoded surrogate or a value above U+10FFFF gets its own
    // U+FFFD. A sequence cut short counts as one U+FFFD, whether it ends the input or is followed
    // by a byte such as X that cannot continue it.
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"\xFF", L"\uFFFD"},
        {"a\x80"
         "b",
         L"a\uFFFDb"},
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                     // overlong '/'
        {"\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},           // overlong, three bytes
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82", L"\uFFFD"},                           // cut off at the end: one replacement
        {"\xE2\x82X", L"\uFFFDX"},
        {"\xF0\x9F\x98", L"\uFFFD"},
        {"\xC3\xA9\xC3", L"\u00e9\uFFFD"},
    };
    for (const auto& [utf8, wide] : cases) {
        // PrintToString shows the invalid bytes escaped in the trace rather than raw.
        SCOPED_TRACE(testing::PrintToString(utf8));
        EXPECT_EQ(ansiToWide(utf8), wide);
    }
}

TEST(CodePageTest, WideValuesThatAreNoCharacterBecomeReplacementCharacters)
{
    // 0xD800 is a lone surrogate, 0x110000 lies past the last code point and -1 is neither. Each
    // becomes one U+FFFD, which is the three bytes EF BF BD in UTF-8.
    const std::wstring invalid = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                                  static_cast<wchar_t>(-1), L'b'};
    EXPECT_EQ(wideToAnsi(invalid), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                                   "b");
    EXPECT_EQ(wideToUtf16(invalid), u"a\uFFFD\uFFFD\uFFFDb");
}

TEST(CodePageTest, Utf16RoundTripsWithSurrogatePairs)
{
    const std::wstring wide = L"A\u00e9\u20ac\U0001F600\U00010000";
    // U+1F600 becomes the pair D83D DE00, and U+10000, the first value beyond 16 bits, becomes
    // D800 DC00.
    const std::u16string utf16 = u"A\u00e9\u20ac\xD83D\xDE00\xD800\xDC00";
    EXPECT_EQ(wideToUtf16(wide), utf16);
    EXPECT_EQ(utf16ToWide(utf16), wide);
}

TEST(CodePageTest, UnpairedUtf16SurrogatesBecomeReplacementCharacters)
{
    const std::vector<std::pair<std::u16string, std::wstring>> cases = {
        {std::u16string{0xD800, u'x'}, L"\uFFFDx"},
        {std::u16string{u'x', 0xDC00}, L"x\uFFFD"},
        {std::u16string{0xD83D}, L"\uFFFD"},
        {std::u16string{0xDE00, 0xD83D}, L"\uFFFD\uFFFD"}, // the wrong order is no pair
    };
    for (const auto& [utf16, wide] : cases)
        EXPECT_EQ(utf16ToWide(utf16), wide);
}

TEST(CodePageTest, ToUpperMapsLettersOneToOne)
{
    // Letters change one for one and nothing expands. ß stays because its upper case would be two
    // letters, ı becomes plain I, ŉ stays, ς becomes Σ like σ, and fullwidth a becomes fullwidth
    // A.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"message queue mutex", L"MESSAGE QUEUE MUTEX"},
        {L"TM_DTE_QUERY-{2eb37238-abed}", L"TM_DTE_QUERY-{2EB37238-ABED}"},
        {L"\u00e9\u00e0\u00fe\u00ff\u00f7\u00df", L"\u00c9\u00c0\u00de\u0178\u00f7\u00df"}, // ÷ and ß stay
        {L"\u0105\u017e\u0131\u0149", L"\u0104\u017dI\u0149"},
        {L"\u03c9\u03c2\u03ac", L"\u03a9\u03a3\u0386"},
        {L"\u044f\u0451\u04d1", L"\u042f\u0401\u04d0"},
        {L"\uff41", L"\uff21"},
        {L"123 _-{}", L"123 _-{}"},
    };
    for (const auto& [text, upper] : cases)
        EXPECT_EQ(toUpper(text), upper);
}

// Where the C library carries Unicode case data (the C.UTF-8 locale), it agrees with the table for
// every character of the blocks the table claims, whatever the process's own locale is.
TEST(CodePageTest, ToUpperAgreesWithUnicodeSimpleMapping)
{
    // A separate locale object lets towupper_l use Unicode data without changing the process's own
    // locale.
    const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!unicode)
        GTEST_SKIP() << "the C.UTF-8 locale is not installed";
    // Each pair is an inclusive range of code points.
    const std::vector<std::pair<wchar_t, wchar_t>> blocks = {{0x0000, 0x024F}, {0x0391, 0x03CE}, {0x0400, 0x052F},
                                                             {0x0531, 0x0586}, {0x1E00, 0x1EFF}, {0xFF21, 0xFF5A}};
    for (const auto& [first, last] : blocks) {
        for (wchar_t c = first; c <= last; ++c) {
            SCOPED_TRACE(static_cast<unsigned>(c));
            EXPECT_EQ(toUpper(std::wstring(1, c)), std::wstring(1, static_cast<wchar_t>(towupper_l(c, unicode))));
        }
    }
    freelocale(unicode);
}

TEST(CodePageTest, CaseInsensitiveComparison)
{
    EXPECT_TRUE(equalsIgnoreCase(L"Temp", L"TEMP"));
    EXPECT_TRUE(equalsIgnoreCase(L"\u00e9t\u00e9", L"\u00c9T\u00c9"));
    EXPECT_TRUE(equalsIgnoreCase(L"", L""));
    EXPECT_FALSE(equalsIgnoreCase(L"TMP", L"TEMP"));
    EXPECT_FALSE(equalsIgnoreCase(L"tmp", L"tmp "));
    // e and é differ, because comparing without case does not remove accents.
    EXPECT_FALSE(equalsIgnoreCase(L"e", L"\u00e9"));

    EXPECT_EQ(compareIgnoreCase(L"abc", L"ABC"), 0);
    EXPECT_LT(compareIgnoreCase(L"abc", L"ABD"), 0);
    EXPECT_GT(compareIgnoreCase(L"abd", L"ABC"), 0);
    EXPECT_LT(compareIgnoreCase(L"ab", L"ABC"), 0);
    EXPECT_GT(compareIgnoreCase(L"ABC", L"ab"), 0);
    // Both sides are upper-cased before comparing: '_' (0x5F) lies between 'Z' and 'a'.
    EXPECT_GT(compareIgnoreCase(L"a_", L"AZ"), 0);
    // After upper-casing, é becomes É (0xC9), which lies above 'Z', so Zeta sorts first.
    EXPECT_LT(compareIgnoreCase(L"Zeta", L"\u00e9"), 0);
}

} // namespace
