/*
 * Exchanges values between dialog controls and variables: numbers through a printf-style format
 * with exactly one conversion, plus strings, check boxes, slider positions and a menu-item search
 * by text. Loading formats the value into the edit control. Saving reads the control's text the
 * way scanf would. parseFormat describes the conversion, matchLiteral and fieldText isolate the
 * field, and scanInteger or scanFloating converts it, with a range check against the target type.
 * A format that does not suit the value throws std::invalid_argument; text that does not scan
 * calls dx.fail().
 */
#include "foundation/ui/UiHelpers.h"

#include "platform/qt/CommandRouter.h"
#include "platform/qt/Controls.h"
#include "platform/text/Format.h"

#include <QAbstractSlider>
#include <QWidget>

#include <charconv>
#include <cwctype>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace kem::windows::ui {
namespace {

// The text buffers of the exchange hold 64 characters with the terminator.
constexpr std::size_t kMaxText = 63;

// The one conversion of a format, as scanning needs it.
struct Conversion {
    std::wstring_view before; // the format's text before the conversion
    std::size_t width = 0;    // the field's maximum width; 0 for none
    // Set for the e, f, g and a conversions; exchangeFormatted then requires a float or double
    // value.
    bool floating = false;
    int base = 10; // 0: decided by the text's prefix (%i)
};

bool isFlag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0'; }

// The format's single conversion; std::invalid_argument when it has none, several, or one that is
// not a number.
Conversion parseFormat(std::wstring_view format)
{
    // The whole format is scanned, so any text after the first conversion is still checked for a
    // second one.
    std::optional<Conversion> found;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%')
            continue;
        // A %% pair is literal text; skipping both characters keeps the second % from starting a
        // conversion.
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            ++i;
            continue;
        }
        if (found)
            throw std::invalid_argument("the format has more than one conversion");
        Conversion conversion;
        // This text keeps %% pairs as they are; matchLiteral matches each pair against a single %
        // of the input.
        conversion.before = format.substr(0, i);
        std::size_t at = i + 1;
        // printf's flags and precision mean nothing to scanning and are passed over.
        while (at < format.size() && isFlag(format[at]))
            ++at;
        // Example: in "%5d" the width becomes 5, so at most five characters form the field.
        while (at < format.size() && std::iswdigit(format[at]))
            conversion.width = conversion.width * 10 + (format[at++] - L'0');
        if (at < format.size() && format[at] == L'.')
            for (++at; at < format.size() && std::iswdigit(format[at]);)
                ++at;
        // hh and ll are tried before h and l, so that "%hhd" is not read as the modifier h
        // followed by a conversion h, which would throw.
        for (const std::wstring_view length : {L"hh", L"h", L"ll", L"l", L"L", L"I64", L"I32", L"j", L"z", L"t"})
            if (format.substr(at).starts_with(length)) {
                at += length.size();
                break;
            }
        // A format that ends in flags, a width or a modifier, such as "%5", has no conversion
        // character.
        if (at >= format.size())
            throw std::invalid_argument("the format's conversion is incomplete");
        switch (format[at]) {
        case L'd':
        case L'u': break;
        // The base is left to the text: a 0x prefix gives 16, a leading 0 gives 8.
        case L'i': conversion.base = 0; break;
        case L'x':
        case L'X': conversion.base = 16; break;
        case L'o': conversion.base = 8; break;
        case L'e':
        case L'E':
        case L'f':
        case L'F':
        case L'g':
        case L'G':
        case L'a':
        case L'A': conversion.floating = true; break;
        default: throw std::invalid_argument("the format's conversion is not a number");
        }
        found = conversion;
        // Scanning continues after the conversion character.
        i = at;
    }
    if (!found)
        throw std::invalid_argument("the format has no conversion");
    return *found;
}

// Matches the format's literal text against the input as scanf does (a blank in the format takes
// any run of blanks); the rest of the input, or nothing on a mismatch.
std::optional<std::wstring_view> matchLiteral(std::wstring_view literal, std::wstring_view input)
{
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const wchar_t c = literal[i];
        // Example: the literal "Value: " also accepts "Value:42", because the blank matches zero
        // or more blanks.
        if (std::iswspace(c)) {
            while (!input.empty() && std::iswspace(input.front()))
                input.remove_prefix(1);
            continue;
        }
        // Both characters of the pair are consumed, and a single % of the input is compared.
        if (c == L'%')
            ++i; // "%%" stands for "%"
        if (input.empty() || input.front() != c)
            return std::nullopt;
        input.remove_prefix(1);
    }
    return input;
}

// The field's characters: leading blanks skipped, at most `width`, ASCII only.
std::string fieldText(std::wstring_view input, std::size_t width)
{
    while (!input.empty() && std::iswspace(input.front()))
        input.remove_prefix(1);
    std::string field;
    for (wchar_t c : input) {
        // The field stops at the width, at a NUL, or at the first non-ASCII character; the
        // converters read only the characters gathered.
        if ((width != 0 && field.size() >= width) || c <= 0 || c > 0x7F)
            break;
        field.push_back(static_cast<char>(c));
    }
    return field;
}

// The integer that scanf would convert, as a sign and a magnitude; nothing when no digit converts
// or the magnitude does not fit in 64 bits.
std::optional<std::pair<bool, unsigned long long>> scanInteger(std::string_view field, int base)
{
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    // A 0x prefix counts only when a hex digit follows. Under %i, "0x" alone is therefore read as
    // octal and converts to 0.
    const bool hexPrefix = field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X') &&
                           std::isxdigit(static_cast<unsigned char>(field[2]));
    if (base == 0)
        base = hexPrefix ? 16 : (field.size() > 1 && field[0] == '0') ? 8 : 10;
    if (base == 16 && hexPrefix)
        field.remove_prefix(2);
    unsigned long long magnitude = 0;
    // from_chars stops at the first character that is not a digit, so "12px" converts to 12. A
    // value beyond unsigned long long gives an error and so nothing.
    const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), magnitude, base);
    if (error != std::errc() || stop == field.data())
        return std::nullopt;
    return std::make_pair(negative, magnitude);
}

std::optional<double> scanFloating(std::string_view field)
{
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
        // A second sign is refused because from_chars accepts a leading minus itself; "--1" would
        // otherwise convert to 1.
        if (!field.empty() && (field.front() == '+' || field.front() == '-'))
            return std::nullopt;
    }
    double value = 0;
    const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || stop == field.data())
        return std::nullopt;
    return negative ? -value : value;
}

// One converted field of the type T, or nothing: the exchange then fails.
template <typename T>
std::optional<T> scan(std::wstring_view text, const Conversion& conversion)
{
    // Only the first kMaxText characters of the control's text are scanned.
    const std::optional<std::wstring_view> rest = matchLiteral(conversion.before, text.substr(0, kMaxText));
    if (!rest)
        return std::nullopt;
    const std::string field = fieldText(*rest, conversion.width);
    if constexpr (std::is_floating_point_v<T>) {
        const std::optional<double> value = scanFloating(field);
        if (!value)
            return std::nullopt;
        return static_cast<T>(*value);
    } else {
        const auto value = scanInteger(field, conversion.base);
        if (!value)
            return std::nullopt;
        const auto [negative, magnitude] = *value;
        // A number the type cannot hold is refused, never wrapped round.
        using Limits = std::numeric_limits<T>;
        // "-0" falls through to the positive path and converts to 0, even for unsigned types.
        if (negative && magnitude != 0) {
            if constexpr (!Limits::is_signed) {
                return std::nullopt;
            } else {
                // This is the magnitude of the type's minimum, computed without overflow. For
                // short, -(-32768 + 1) is 32767, and adding 1 gives 32768.
                const unsigned long long limit =
                    static_cast<unsigned long long>(-(static_cast<long long>(Limits::min()) + 1)) + 1;
                if (magnitude > limit)
                    return std::nullopt;
                // Subtracting 1 before negating keeps the minimum's magnitude inside long long:
                // 32768 becomes -32767 - 1.
                return static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
            }
        }
        // Example: 70000 does not fit in unsigned short, whose maximum is 65535, so it is refused.
        if (magnitude > static_cast<unsigned long long>(Limits::max()))
            return std::nullopt;
        return static_cast<T>(magnitude);
    }
}

template <typename T>
void exchangeFormatted(DataExchange& dx, int id, const wchar_t* format, T& value)
{
    if (!format)
        throw std::invalid_argument("no format");
    const Conversion conversion = parseFormat(format);
    // The format is checked against the type before the control is touched, so a mismatch throws
    // whichever way the exchange runs.
    if (conversion.floating != std::is_floating_point_v<T>)
        throw std::invalid_argument("the format's conversion does not suit the value");
    QWidget& control = dx.prepareEditControl(id);
    if (dx.saving()) {
        const std::optional<T> scanned = scan<T>(ormid::platform::qt::windowText(control), conversion);
        if (!scanned)
            dx.fail();
        value = *scanned;
        return;
    }
    // When the formatter rejects the value, the control gets empty text; longer output is cut to
    // kMaxText characters.
    std::wstring text = ormid::platform::text::format(std::wstring_view(format), value).value_or(std::wstring());
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    ormid::platform::qt::setWindowText(control, text);
}

} // namespace

void DDX_TextFormat(DataExchange& dx, int id, unsigned, const wchar_t* format, unsigned short& value)
{
    exchangeFormatted(dx, id, format, value);
}

void DDX_TextFormat(DataExchange& dx, int id, unsigned, const wchar_t* format, short& value)
{
    exchangeFormatted(dx, id, format, value);
}

void DDX_TextFormat(DataExchange& dx, int id, unsigned, const wchar_t* format, int& value)
{
    exchangeFormatted(dx, id, format, value);
}

void DDX_TextFormat(DataExchange& dx, int id, unsigned, const wchar_t* format, unsigned& value)
{
    exchangeFormatted(dx, id, format, value);
}

void DDX_TextFormat(DataExchange& dx, int id, unsigned, const wchar_t* format, float& value)
{
    exchangeFormatted(dx, id, format, value);
}

void DDX_TextFormat(DataExchange& dx, int id, unsigned, const wchar_t* format, double& value)
{
    exchangeFormatted(dx, id, format, value);
}

// The third argument is unused by the formatted overloads; this overload always exchanges through
// %hu.
void DDX_TextFormat(DataExchange& dx, int id, unsigned short& value)
{
    DDX_TextFormat(dx, id, kPromptUnsignedShort, L"%hu", value);
}

void DDX_TextWString(DataExchange& dx, int id, std::wstring& value) { ormid::platform::qt::DDX_Text(dx, id, value); }

void DDX_CheckBox(DataExchange& dx, int id, bool& value)
{
    QWidget& control = dx.prepareControl(id);
    // Only check state 1 saves true; any other state saves false.
    if (dx.saving())
        value = ormid::platform::qt::checkState(control) == 1;
    else
        ormid::platform::qt::setCheckState(control, value ? 1 : 0);
}

void DDX_TrackbarPos(DataExchange& dx, int id, unsigned short& value)
{
    // A control that is not a QAbstractSlider throws std::invalid_argument naming its id.
    auto* slider = qobject_cast<QAbstractSlider*>(&dx.prepareControl(id));
    if (!slider)
        throw std::invalid_argument("control " + std::to_string(id) + " is not a trackbar");
    if (dx.saving())
        value = static_cast<unsigned short>(slider->value());
    else
        slider->setValue(value);
}

int findMenuItem(const QWidget* menu, std::wstring_view text)
{
    if (!menu)
        return -1;
    const int count = ormid::platform::qt::menuItemCount(*menu);
    // Returns the position of the first item whose text matches exactly; returns -1 for a null
    // menu or when no item matches.
    for (int position = 0; position < count; ++position)
        if (ormid::platform::qt::menuItemText(*menu, position) == text)
            return position;
    return -1;
}

} // namespace kem::windows::ui
