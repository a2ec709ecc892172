/*
 * Checks the printf-style formatter against exact expected text. Each case pairs a format and a
 * list of FormatArg values with the output that formatNarrow or formatWide must give, and
 * expectNarrow runs a whole table of narrow cases. The tables cover integer size prefixes, star
 * widths, floating forms, characters and strings of either width, pointers, and formats that must
 * yield no value because they do not fit their arguments. A sweep compares plain conversions with
 * std::snprintf, and one test switches to a decimal-comma locale to show numbers stay
 * locale-independent, with LocaleGuard restoring both locales afterwards.
 */
#include "platform/text/Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace {

using ormid::platform::text::FormatArg;
using ormid::platform::text::formatNarrow;
using ormid::platform::text::formatWide;

// One row of a narrow table; expected is compared with the complete output, not a prefix of it.
struct NarrowCase {
    const char* format;
    std::vector<FormatArg> args;
    std::string expected;
};

// The wide counterpart of NarrowCase; args may still hold narrow texts, which a wide format
// converts to wide characters.
struct WideCase {
    const wchar_t* format;
    std::vector<FormatArg> args;
    std::wstring expected;
};

void expectNarrow(const std::vector<NarrowCase>& cases)
{
    for (const auto& c : cases) {
        // Labels any failure with the format text so a table row can be found.
        SCOPED_TRACE(c.format);
        const auto result = formatNarrow(c.format, c.args);
        // ASSERT_TRUE returns from expectNarrow on the first row that yields no value, so the rows
        // after it in that table are not run.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

TEST(FormatTest, IntegerConversions)
{
    // Worked cases: "%u" reads -1 as 32 unsigned bits, 4294967295; a precision of zero prints
    // nothing for a zero value; "%#x" adds no prefix to zero, while "%#o" still prints a single 0.
    expectNarrow({
        {"%d", {42}, "42"},
        {"%i", {-42}, "-42"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%05d", {-42}, "-0042"},
        {"%04d", {7}, "0007"},
        {"%02d:%02d:%02d.%03d", {9, 5, 0, 42}, "09:05:00.042"},
        {"%+d %+d", {5, -5}, "+5 -5"},
        {"% d", {5}, " 5"},
        {"%.3d", {5}, "005"},
        {"%8.3d|", {-5}, "    -005|"},
        {"%08.3d|", {5}, "     005|"}, // a precision cancels the zero flag
        {"[%.0d]", {0}, "[]"},
        {"%u", {-1}, "4294967295"},
        {"%x %X", {255, 255}, "ff FF"},
        {"%08x", {0xBEEF}, "0000beef"},
        {"0x%.2X", {10}, "0x0A"},
        {"%04X%04X", {0x409, 0x4B0}, "040904B0"},
        {"%#x %#X %#x", {255, 255, 0}, "0xff 0XFF 0"},
        {"%o %#o %#o", {8, 8, 0}, "10 010 0"},
        {"%%d %d%%", {3}, "%d 3%"},
        {"%d", {true}, "1"},
    });
}

TEST(FormatTest, IntegersAreReadWithTheWidthTheirSizePrefixGives)
{
    // Each value is cut to the prefix's width and read back: 70000 - 65536 = 4464 for "%hu", 40000
    // - 65536 = -25536 for "%hd", 200 - 256 = -56 for "%hhd", 300 - 256 = 44 for "%hhu", and the
    // low 32 bits 0x80000000 of 0x180000000 give -2147483648 for "%I32d".
    expectNarrow({
        // No prefix and "l" read 32 bits, as the system's runtime reads an int or a long.
        {"%d", {std::int64_t(0x100000005)}, "5"},
        {"%d", {4294967295u}, "-1"},
        {"%ld", {std::int64_t(0x1FFFFFFFF)}, "-1"},
        {"%lu", {-1L}, "4294967295"},
        {"%I32d", {std::int64_t(0x180000000)}, "-2147483648"},
        {"%hu", {70000}, "4464"},
        {"%hd", {40000}, "-25536"},
        {"%hhd", {200}, "-56"},
        {"%hhu", {300}, "44"},
        {"%I64d", {std::int64_t(-9000000000)}, "-9000000000"},
        {"%lld", {std::int64_t(-9000000000)}, "-9000000000"},
        {"%I64u", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        {"%I64x", {std::uint64_t(0x123456789AB)}, "123456789ab"},
        {"%lld", {-3}, "-3"},
        {"%I64d", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        {"%Id", {std::int64_t(-5)}, "-5"},
    });
}

TEST(FormatTest, StarTakesWidthAndPrecisionFromTheArguments)
{
    // Each star consumes one integer argument ahead of the value, so "%*.*f" takes 8 as width, 2
    // as precision and then 3.14159, giving 3.14 right-aligned in eight columns.
    expectNarrow({
        {"%*d|", {5, 42}, "   42|"},
        {"%-*d|", {5, 42}, "42   |"},
        {"%*d|", {-5, 42}, "42   |"}, // a negative width left-justifies
        {"%.*d", {3, 7}, "007"},
        {"%.*d", {-1, 7}, "7"}, // a negative precision counts as none
        {"%*.*f|", {8, 2, 3.14159}, "    3.14|"},
    });
}

TEST(FormatTest, FloatingConversions)
{
    // Infinity takes sign and width like a number, so "%5f" pads -inf to five columns, and "%F"
    // prints it in capitals.
    const double inf = std::numeric_limits<double>::infinity();
    // Exponents show at least three digits, as the system's runtime prints them, so 1.0 gives
    // 1.000000e+000. "%g" switches to exponent form once the exponent reaches the default
    // precision of six, so 100000 stays fixed while 1000000 becomes 1e+006.
    expectNarrow({
        {"%f", {1.5}, "1.500000"},
        {"%.3f", {2.0 / 3.0}, "0.667"},
        {"%2.4f", {3.14159265}, "3.1416"},
        {"%2.3f Hz", {433.92}, "433.920 Hz"},
        {"%1.4f", {0.0021}, "0.0021"},
        {"%.1f vdc", {3.6f}, "3.6 vdc"},
        {"%2.0f%%", {55.0}, "55%"},
        {"%.0f", {3.7}, "4"},
        {"%08.2f", {-3.14159}, "-0003.14"},
        {"%+.1f % .1f", {2.0, 2.0}, "+2.0  2.0"},
        {"%-8.2f|", {1.0}, "1.00    |"},
        {"%#.0f", {3.0}, "3."},
        {"%.3f", {1e20}, "100000000000000000000.000"},
        {"%f", {-0.0}, "-0.000000"},
        {"%lf %Lf", {1.25, 1.25}, "1.250000 1.250000"},
        {"%e", {1.0}, "1.000000e+000"},
        {"%E", {12345.678}, "1.234568E+004"},
        {"%.2e", {0.000123}, "1.23e-004"},
        {"%e", {1e100}, "1.000000e+100"},
        {"%e", {-1e-300}, "-1.000000e-300"},
        {"%#.0e", {5.0}, "5.e+000"},
        {"%g", {0.0001}, "0.0001"},
        {"%g", {100000.0}, "100000"},
        {"%g", {1000000.0}, "1e+006"},
        {"%G", {1e-5}, "1E-005"},
        {"%g", {1.5}, "1.5"},
        {"%#g", {1.5}, "1.50000"},
        {"%.3g", {3.14159}, "3.14"},
        {"%g", {0.0}, "0"},
        {"%f %F", {inf, inf}, "inf INF"},
        {"%5f|", {-inf}, " -inf|"},
        {"%f", {std::nan("")}, "nan"},
    });
}

TEST(FormatTest, CharactersAndStringsInANarrowFormat)
{
    // Either width of text fits any string conversion. "%05s" shows that the zero flag pads
    // strings too, and a null pointer of either width prints (null).
    expectNarrow({
        {"%c", {'A'}, "A"},
        {"%3c|%-3c|", {'x', 'y'}, "  x|y  |"},
        {"%lc", {L'\u00e9'}, "\xC3\xA9"},
        {"%C", {L'\u00e9'}, "\xC3\xA9"}, // the other kind: wide in a narrow format
        {"%s", {"abc"}, "abc"},
        {"%5s|%-5s|", {"ab", "ab"}, "   ab|ab   |"},
        {"%05s", {"ab"}, "000ab"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%s", {static_cast<const char*>(nullptr)}, "(null)"},
        {"%ls", {L"wide"}, "wide"},
        {"%ws", {L"wide"}, "wide"},
        {"%S", {L"\u00e9t\u00e9"}, "\xC3\xA9t\xC3\xA9"},
        {"%hs", {"narrow"}, "narrow"},
        {"%s", {L"\u00e9"}, "\xC3\xA9"}, // a wide text for "%s" is converted
        {"%ls", {"narrow"}, "narrow"},   // and a narrow one for "%ls"
        {"[%.1s]", {"\xC3\xA9"}, "[]"},  // never half a character
        {"%s|%s|%s", {std::string("std"), std::wstring(L"wide"), std::string_view("view")}, "std|wide|view"},
        {"%d-%s", {5, "a"}, "5-a"},
        {"%s : %d", {"Key", 3, "unused", 4.5}, "Key : 3"}, // unused arguments are fine
    });
}

TEST(FormatTest, PointerIsUpperCaseHexOfThePointerWidth)
{
    // With 8-byte pointers this is 16 digits, so the expected text is 12 zeros followed by AB12.
    const std::size_t digits = sizeof(void*) * 2;
    const auto result = formatNarrow("%p", std::vector<FormatArg>{reinterpret_cast<const void*>(0xAB12)});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::string(digits - 4, '0') + "AB12");
}

TEST(FormatTest, WideFormat)
{
    // In a wide format "%s" takes wide text and "%hs" narrow text. "%c" of 0x1F600 must match
    // however the wide literal stores that code point, and "%.2s" counts wide characters.
    const std::vector<WideCase> cases = {
        {L"%s", {L"abc"}, L"abc"},
        {L"%ls|%ws", {L"l", L"w"}, L"l|w"},
        {L"%hs", {"narrow"}, L"narrow"},
        {L"%S", {"other"}, L"other"}, // the other kind: narrow in a wide format
        {L"%s", {"\xC3\xA9t\xC3\xA9"}, L"\u00e9t\u00e9"},
        {L"%hs", {"a\xFF"}, L"a\uFFFD"},
        {L"%s", {static_cast<const wchar_t*>(nullptr)}, L"(null)"},
        {L"%hs", {static_cast<const char*>(nullptr)}, L"(null)"},
        {L"%c%c", {L'\u00e9', 0x1F600}, L"\u00e9\U0001F600"},
        {L"%C%hc", {'A', 'b'}, L"Ab"},
        {L"%.2s|", {L"\u00e9t\u00e9"}, L"\u00e9t|"},
        {L"%-6s|", {L"ab"}, L"ab    |"},
        {L"%d-%s", {5, L"a"}, L"5-a"},
        {L"%I64d %2.3f %x", {std::int64_t(1) << 40, 1.5, 255}, L"1099511627776 1.500 ff"},
        {L"Encountered error [%d]:\n\n\t", {1223}, L"Encountered error [1223]:\n\n\t"},
    };
    for (const auto& c : cases) {
        // A wide format cannot be passed to SCOPED_TRACE as it is, so PrintToString renders it as
        // a printable string.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.format)));
        const auto result = formatWide(c.format, c.args);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

TEST(FormatTest, FormatsThatDoNotFitTheirArgumentsCannotBeMeasured)
{
    // Every row must make both formatNarrow and formatWide return an empty optional rather than
    // partial text; the last two rows ask for a precision of 2000000 and a width of 5000000.
    const std::vector<std::pair<const char*, std::vector<FormatArg>>> cases = {
        {"%d", {"a"}}, // a number conversion given a text
        {"%x", {L"a"}},
        {"%s", {5}}, // a text conversion given a number
        {"%ls", {2.5}},
        {"%s", {reinterpret_cast<const void*>(0x10)}},
        {"%c", {"a"}},
        {"%d %d", {1}}, // too few arguments
        {"%d", {}},
        {"%*d", {"x", 5}},
        {"%.*f", {1.5, 2.0}},
        {"%f", {5}},   // an integer for a floating conversion
        {"%d", {1.5}}, // and a floating value for an integer one
        {"%p", {"a"}},
        {"%p", {2.0}},
        {"%y", {1}}, // unknown conversions
        {"%a", {1.0}},
        {"%\xC3\xA9", {1}},
        {"%n", {reinterpret_cast<const void*>(0x10)}}, // writing through a pointer is refused
        {"100%", {}},                                  // a conversion cut off by the end of the format
        {"%5", {1}},
        {"%ll", {1}},
        {"%hhs", {"a"}}, // size prefixes that do not fit the conversion
        {"%lls", {"a"}},
        {"%Ld", {1}},
        {"%wd", {1}},
        {"%hf", {1.0}},
        {"%lp", {reinterpret_cast<const void*>(0x10)}},
        {"%.2000000f", {1.0}}, // a precision beyond any use
        {"%*d", {5000000, 1}},
    };
    for (const auto& [format, args] : cases) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(formatNarrow(format, args).has_value());
        const std::string narrow(format);
        // The narrow format is widened char by char, so each row is rerun unchanged against
        // formatWide, its non-ASCII bytes included.
        const std::wstring wide(narrow.begin(), narrow.end());
        EXPECT_FALSE(formatWide(wide, args).has_value());
    }
}

TEST(FormatTest, VariadicFormMatchesTheSpanForm)
{
    EXPECT_EQ(ormid::platform::text::format("%d-%s", 5, "a"), std::optional<std::string>("5-a"));
    EXPECT_EQ(ormid::platform::text::format(L"%d-%s", 5, L"a"), std::optional<std::wstring>(L"5-a"));
    // Arguments in the wrong order make the variadic form yield nullopt, as the span form does.
    EXPECT_EQ(ormid::platform::text::format("%d-%s", "a", 5), std::nullopt);
    enum class Mode { Constant = 1, Pulse = 2 };
    // The scoped enumeration is formatted as its underlying integer, 2 here.
    EXPECT_EQ(ormid::platform::text::format("%d", Mode::Pulse), std::optional<std::string>("2"));
}

// The integer, fixed-point and general conversions agree with the C library wherever the system's runtime
// and the C standard agree: every flag combination with widths and precisions over edge values.
TEST(FormatTest, AgreesWithTheCLibraryOnPlainConversions)
{
    // The sweep runs 12 flag sets by 3 widths by 4 precisions, each with six integer conversions
    // over seven values and two floating conversions over nine values.
    const std::vector<std::string> flagSets = {"", "-", "+", " ", "0", "-0", "+0", " 0", "+-", "#", "#0", "-#"};
    const std::vector<std::string> widths = {"", "1", "12"};
    const std::vector<std::string> precisions = {"", ".0", ".1", ".5"};
    const std::vector<int> integers = {
        0, 1, -1, 42, 255, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const std::vector<double> doubles = {0.0, -0.0, 1.5, -2.25, 0.1, 123456.789, 1e-5, 3.14159265358979, 99999.5};

    // 256 bytes hold every reference here; the widest output, 123456.789 or INT_MIN with a width
    // of 12, stays far below that.
    char expected[256];
    for (const auto& flags : flagSets) {
        for (const auto& width : widths) {
            for (const auto& precision : precisions) {
                for (const char conversion : std::string("diuoxX")) {
                    if (flags.find('#') != std::string::npos &&
                        (conversion == 'd' || conversion == 'i' || conversion == 'u'))
                        continue; // undefined in C
                    const std::string format = "%" + flags + width + precision + conversion;
                    for (const int value : integers) {
                        SCOPED_TRACE(format + " " + std::to_string(value));
                        // snprintf with the same format and value gives the reference text for
                        // this case.
                        std::snprintf(expected, sizeof expected, format.c_str(), value);
                        EXPECT_EQ(formatNarrow(format, std::vector<FormatArg>{value}),
                                  std::optional<std::string>(expected));
                    }
                }
                for (const char conversion : std::string("fg")) {
                    const std::string format = "%" + flags + width + precision + conversion;
                    for (const double value : doubles) {
                        SCOPED_TRACE(format + " " + std::to_string(value));
                        std::snprintf(expected, sizeof expected, format.c_str(), value);
                        // Any reference containing an exponent is skipped, which drops "%g"
                        // outputs such as the one for 1e-5.
                        if (std::string(expected).find('e') != std::string::npos)
                            continue; // exponents have three digits by design (see FloatingConversions)
                        EXPECT_EQ(formatNarrow(format, std::vector<FormatArg>{value}),
                                  std::optional<std::string>(expected));
                    }
                }
            }
        }
    }
}

// Restores the C and C++ locales a test changed.
class LocaleGuard {
public:
    // setlocale with a null name only queries. The result is copied into a std::string at once
    // because the returned buffer may be overwritten by the next setlocale call.
    LocaleGuard() : _c(std::setlocale(LC_ALL, nullptr)), _cpp(std::locale()) {}
    ~LocaleGuard()
    {
        std::setlocale(LC_ALL, _c.c_str());
        std::locale::global(_cpp);
    }

private:
    std::string _c;
    std::locale _cpp;
};

TEST(FormatTest, NumbersDoNotDependOnTheLocale)
{
    LocaleGuard guard;
    const char* commaLocale = nullptr;
    // Locale names differ between systems, so several spellings are tried until one is installed
    // and uses a comma as its decimal point.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "es_ES.UTF-8",
                             "it_IT.UTF-8", "nl_NL.UTF-8", "pt_BR.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            commaLocale = name;
            break;
        }
    }
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // The C++ global locale is switched as well, so neither the C nor the C++ locale may reach the
    // formatter's output.
    std::locale::global(std::locale(commaLocale));

    char c[32];
    std::snprintf(c, sizeof c, "%.1f", 1.5);
    ASSERT_STREQ(c, "1,5") << "the locale is in force for the C library";

    EXPECT_EQ(ormid::platform::text::format("%f", 1.5), std::optional<std::string>("1.500000"));
    EXPECT_EQ(ormid::platform::text::format("%.2e|%g|%2.3f", 1234.5, 0.25, 433.92),
              std::optional<std::string>("1.23e+003|0.25|433.920"));
    EXPECT_EQ(ormid::platform::text::format(L"%.4f", 0.0021), std::optional<std::wstring>(L"0.0021"));
    EXPECT_EQ(ormid::platform::text::format("%d", 1234567), std::optional<std::string>("1234567"));
}

} // namespace
