/*
 * Expands a printf-style format into text the way the Microsoft C runtime would, but against a
 * span of typed FormatArg values instead of a raw argument list. formatWide and formatNarrow each
 * build one Formatter per call. Its run() copies literal characters and hands each '%' to
 * conversion(), which parses flags, width, precision, size prefix and type. It then dispatches to
 * integer, pointer, floating, character or string, each taking arguments in order through
 * nextArg(). A mismatch, an unknown conversion, too few arguments or an oversized field throws the
 * local Unmeasurable, and formatAny turns it, like allocation failures, into an empty optional, so
 * no partial text is ever returned.
 */
#include "platform/text/Format.h"

#include "platform/text/CodePage.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace ormid::platform::text {

// The signed alternative is returned directly; an unsigned one is reinterpreted by the
// two's-complement cast, so 0xFFFFFFFFFFFFFFFF reads as -1. Any non-integer kind makes std::get
// throw std::bad_variant_access, so callers check the kind first.
std::int64_t FormatArg::asSigned() const
{
    if (const auto* value = std::get_if<std::int64_t>(&_value))
        return *value;
    return static_cast<std::int64_t>(std::get<std::uint64_t>(_value));
}

// Mirror of asSigned: a signed value is reinterpreted, so -1 reads as 0xFFFFFFFFFFFFFFFF; integer
// conversions rely on this and then mask the pattern to the width of their size prefix.
std::uint64_t FormatArg::asUnsigned() const
{
    if (const auto* value = std::get_if<std::uint64_t>(&_value))
        return *value;
    return static_cast<std::uint64_t>(std::get<std::int64_t>(_value));
}

namespace {

// The size prefix of a conversion.
enum class Size { None, Char, Short, Long, LongLong, Int32, Int64, PointerSized, LongDouble, Wide };

// One parsed conversion, filled by conversion() and read by the emit helpers; width is never
// negative because a negative '*' width is folded into the left flag.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1; // -1: none given
    Size size = Size::None;
    char type = 0;
};

// Widths and precisions above this make a format unmeasurable rather than exhaust the memory.
constexpr long long kMaxField = 1 << 20;

// Thrown inside the formatter when the format does not fit its arguments; never leaves this file.
struct Unmeasurable {};

bool isInteger(const FormatArg& arg)
{
    return arg.kind() == FormatArg::Kind::Signed || arg.kind() == FormatArg::Kind::Unsigned;
}

// The bits of an integer conversion's argument as the C runtime reads them: `bits` wide, sign-
// or zero-extended.
std::uint64_t integerBits(const FormatArg& arg)
{
    // Integers yield their 64-bit pattern and pointers their address, so %x and %d also accept
    // pointers; the caller masks the result to the conversion's width, and any other kind throws.
    if (isInteger(arg))
        return arg.asUnsigned();
    if (arg.kind() == FormatArg::Kind::Pointer)
        return reinterpret_cast<std::uintptr_t>(arg.pointer());
    throw Unmeasurable{};
}

int integerWidth(Size size)
{
    // No prefix, 'l' and 'I32' all mean 32 bits, and 'I' alone means pointer-sized; 'L' and 'w'
    // have no integer meaning and throw.
    switch (size) {
    case Size::None:
    case Size::Long:
    case Size::Int32: return 32;
    case Size::Char: return 8;
    case Size::Short: return 16;
    case Size::LongLong:
    case Size::Int64: return 64;
    case Size::PointerSized: return static_cast<int>(sizeof(void*) * CHAR_BIT);
    default: throw Unmeasurable{};
    }
}

std::string digitsOf(std::uint64_t value, int base, bool upper)
{
    // 72 characters exceed the 64 digits a 64-bit value needs in the widest base, 2, so to_chars
    // cannot run out of room; only bases 8, 10 and 16 are passed.
    char buffer[72];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    std::string digits(buffer, result.ptr);
    if (upper)
        for (char& c : digits)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
    return digits;
}

// The exponent of a scientific form written with at least three digits, as the system's runtime
// prints it ("1.5e+000").
void widenExponent(std::string& text)
{
    // to_chars writes at least two exponent digits after the sign, so "1.5e+00" gets one zero and
    // becomes "1.5e+000", while "1e+100" is left alone; text without an exponent, such as a fixed
    // form from %g, returns unchanged.
    const auto e = text.find_first_of("eE");
    if (e == std::string::npos)
        return;
    const std::size_t digitsAt = e + 2; // after the sign
    const std::size_t count = text.size() - digitsAt;
    if (count < 3)
        text.insert(digitsAt, 3 - count, '0');
}

std::string toChars(double value, std::chars_format format, int precision)
{
    // Room for the requested decimals plus 400 more covers the at most 309 integer digits of a
    // fixed-form double; precision itself is bounded by kMaxField, and any to_chars error is
    // reported as Unmeasurable.
    std::string buffer(static_cast<std::size_t>(precision) + 400, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (result.ec != std::errc())
        throw Unmeasurable{};
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

// %g: the shorter of %e and %f for the given number of significant digits.
std::string generalForm(double value, int precision, bool alternate)
{
    // Precision 0 counts as one significant digit. The exponent X comes from the rounded
    // scientific form with P-1 decimals, and fixed form with P-1-X decimals is chosen when P > X
    // >= -4. With P=6: 123456 has X=5 and prints "123456", 1234567 has X=6 and stays
    // "1.23457e+06", and 0.0001 has X=-4 and prints fixed with 9 decimals before trimming.
    const int significant = precision == 0 ? 1 : precision;
    std::string scientific = toChars(value, std::chars_format::scientific, significant - 1);
    const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
    std::string text = significant > exponent && exponent >= -4
                           ? toChars(value, std::chars_format::fixed, significant - 1 - exponent)
                           : std::move(scientific);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const std::string tail = e == std::string::npos ? std::string() : text.substr(e);
    // '#' keeps trailing zeros and forces a point. Otherwise trailing zeros of the mantissa, then
    // a bare point, are removed, so "0.000100000" becomes "0.0001" and "2.00000" becomes "2". The
    // exponent tail is reattached unchanged.
    if (alternate) {
        if (mantissa.find('.') == std::string::npos)
            mantissa += '.';
    } else if (mantissa.find('.') != std::string::npos) {
        // The mantissa holds a '.', so find_last_not_of finds at least that and never returns npos
        // here.
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    return mantissa + tail;
}

// Each instance serves one format: _pos walks the format, _next walks the arguments and _out
// collects the result. run() moves _out out, so an instance is run only once.
template <typename Char>
class Formatter {
public:
    using String = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;
    static constexpr bool kWide = std::is_same_v<Char, wchar_t>;

    Formatter(View format, std::span<const FormatArg> args) : _format(format), _args(args) {}

    String run()
    {
        while (_pos < _format.size()) {
            const Char c = _format[_pos++];
            if (c != Char('%'))
                _out += c;
            else
                conversion();
        }
        return std::move(_out);
    }

private:
    const FormatArg& nextArg()
    {
        // Running out of arguments throws instead of reading past the span; arguments left unused
        // are not an error.
        if (_next >= _args.size())
            throw Unmeasurable{};
        return _args[_next++];
    }

    bool atEnd() const { return _pos >= _format.size(); }
    Char peek() const { return atEnd() ? Char(0) : _format[_pos]; }

    // Reads decimal digits at _pos; none gives 0, so an absent width and a '.' with no digits
    // (precision 0) share this path. The limit is checked per digit, so a long digit string fails
    // as soon as it passes 1,048,576 instead of overflowing.
    int number()
    {
        long long value = 0;
        while (!atEnd() && peek() >= Char('0') && peek() <= Char('9')) {
            value = value * 10 + (peek() - Char('0'));
            if (value > kMaxField)
                throw Unmeasurable{};
            ++_pos;
        }
        return static_cast<int>(value);
    }

    int starArgument()
    {
        const FormatArg& arg = nextArg();
        if (!isInteger(arg))
            throw Unmeasurable{};
        // Only the low 32 bits are read, as a signed int, the way the runtime reads an int
        // argument: 0xFFFFFFFF gives -1. Values beyond plus or minus kMaxField throw.
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(arg.asUnsigned()));
        if (value > kMaxField || value < -kMaxField)
            throw Unmeasurable{};
        return value;
    }

    // Compares the ASCII text with the format at _pos without moving; running off the end of the
    // format counts as no match.
    bool follows(const char* text) const
    {
        std::size_t i = 0;
        for (; text[i]; ++i)
            if (_pos + i >= _format.size() || _format[_pos + i] != Char(text[i]))
                return false;
        return true;
    }

    void conversion()
    {
        Spec spec;
        // Flags may repeat and come in any order. On the first non-flag character the default case
        // clears flag and continue skips the ++_pos, so that character stays for width parsing.
        for (bool flag = true; flag && !atEnd();) {
            switch (peek()) {
            case Char('-'): spec.left = true; break;
            case Char('+'): spec.plus = true; break;
            case Char(' '): spec.space = true; break;
            case Char('#'): spec.alternate = true; break;
            case Char('0'): spec.zero = true; break;
            default: flag = false; continue;
            }
            ++_pos;
        }
        if (peek() == Char('*')) {
            ++_pos;
            const int width = starArgument();
            // A negative '*' width means left alignment with its magnitude: %*d with -5 and 42
            // gives "42   ".
            if (width < 0) {
                spec.left = true;
                spec.width = -width;
            } else {
                spec.width = width;
            }
        } else {
            spec.width = number();
        }
        if (peek() == Char('.')) {
            ++_pos;
            if (peek() == Char('*')) {
                ++_pos;
                const int precision = starArgument();
                // A negative '*' precision counts as none given.
                spec.precision = precision < 0 ? -1 : precision;
            } else {
                spec.precision = number();
            }
        }
        spec.size = sizePrefix();
        // A format ending inside a conversion, as in "50%", cannot be measured.
        if (atEnd())
            throw Unmeasurable{};
        const Char type = _format[_pos++];
        // Only printable ASCII types pass, so the narrowing cast to char cannot turn a wide
        // character into a different, valid type letter.
        if (type < Char(0x20) || type > Char(0x7E))
            throw Unmeasurable{};
        spec.type = static_cast<char>(type);

        switch (spec.type) {
        // "%%" writes one '%' and takes no argument; any flags, width or size before it are
        // ignored.
        case '%': _out += Char('%'); return;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': integer(spec); return;
        case 'p': pointer(spec); return;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': floating(spec); return;
        case 'c':
        case 'C': character(spec); return;
        case 's':
        case 'S': string(spec); return;
        default: throw Unmeasurable{}; // %n among them: it writes through a pointer
        }
    }

    // Takes at most one prefix: "hh", "h", "ll", "l", "I64", "I32", "I", "L" or "w". An 'I'
    // followed by anything else stays pointer-sized and leaves those characters for the type, so
    // "%I6d" fails on '6'.
    Size sizePrefix()
    {
        switch (peek()) {
        case Char('h'):
            ++_pos;
            if (peek() == Char('h')) {
                ++_pos;
                return Size::Char;
            }
            return Size::Short;
        case Char('l'):
            ++_pos;
            if (peek() == Char('l')) {
                ++_pos;
                return Size::LongLong;
            }
            return Size::Long;
        case Char('I'):
            ++_pos;
            if (follows("64")) {
                _pos += 2;
                return Size::Int64;
            }
            if (follows("32")) {
                _pos += 2;
                return Size::Int32;
            }
            return Size::PointerSized;
        case Char('L'): ++_pos; return Size::LongDouble;
        case Char('w'): ++_pos; return Size::Wide;
        default: return Size::None;
        }
    }

    // Widens each char by a plain cast; it only receives signs, radix prefixes, digits and number
    // bodies, all ASCII.
    void appendAscii(const std::string& text)
    {
        for (const char c : text)
            _out += static_cast<Char>(c);
    }

    void pad(std::size_t count, Char with) { _out.append(count, with); }

    // A number: its sign or radix prefix, then its digits, padded to the width with blanks or,
    // between prefix and digits, with zeros.
    void emitNumber(const Spec& spec, const std::string& prefix, const std::string& digits, bool zeroPad)
    {
        const std::size_t length = prefix.size() + digits.size();
        // Width counts prefix and digits together, and a width not above that length adds nothing.
        // For %08.2f of -3.5 the prefix is "-", the body "3.50" and the fill 3, giving "-0003.50".
        const std::size_t fill = static_cast<std::size_t>(spec.width) > length ? spec.width - length : 0;
        if (spec.left) {
            appendAscii(prefix);
            appendAscii(digits);
            pad(fill, Char(' '));
        } else if (zeroPad) {
            appendAscii(prefix);
            pad(fill, Char('0'));
            appendAscii(digits);
        } else {
            pad(fill, Char(' '));
            appendAscii(prefix);
            appendAscii(digits);
        }
    }

    // Text: padded with blanks, or with zeros under the '0' flag as the system's runtime does.
    void emitText(const Spec& spec, const String& text)
    {
        // Lengths are in output Char units, so a narrow multi-byte character counts as several.
        const std::size_t fill = static_cast<std::size_t>(spec.width) > text.size() ? spec.width - text.size() : 0;
        if (spec.left) {
            _out += text;
            pad(fill, Char(' '));
        } else {
            pad(fill, spec.zero ? Char('0') : Char(' '));
            _out += text;
        }
    }

    void integer(const Spec& spec)
    {
        // The value is masked to the conversion's width and the sign is rebuilt from it. %hd of
        // 65535 keeps 0xFFFF with bit 15 set, which is sign-extended to -1 and printed "-1". %u of
        // -1 keeps 32 bits and prints 4294967295.
        const int bits = integerWidth(spec.size);
        std::uint64_t value = integerBits(nextArg());
        if (bits < 64)
            value &= (std::uint64_t(1) << bits) - 1;

        std::string prefix;
        const bool isSigned = spec.type == 'd' || spec.type == 'i';
        // Only d and i carry a sign; '+' and ' ' are ignored for u, o, x and X.
        if (isSigned) {
            if (bits < 64 && (value >> (bits - 1)) & 1)
                value |= ~((std::uint64_t(1) << bits) - 1); // sign-extend
            const auto signedValue = static_cast<std::int64_t>(value);
            if (signedValue < 0) {
                prefix = "-";
                // Unsigned negation gives the magnitude even for the most negative value:
                // 0x8000000000000000 stays itself and prints 9223372036854775808.
                value = std::uint64_t(0) - value;
            } else if (spec.plus) {
                prefix = "+";
            } else if (spec.space) {
                prefix = " ";
            }
        }

        const int base = spec.type == 'o' ? 8 : (spec.type == 'x' || spec.type == 'X') ? 16 : 10;
        std::string digits = digitsOf(value, base, spec.type == 'X');
        // Precision is a minimum digit count: %.0d of 0 prints no digits at all, and %.5d of 42
        // prints 00042.
        if (spec.precision == 0 && value == 0)
            digits.clear();
        else if (spec.precision > 0 && digits.size() < static_cast<std::size_t>(spec.precision))
            digits.insert(0, spec.precision - digits.size(), '0');
        // '#' on octal ensures one leading zero, even after precision removed all digits; on hex
        // it adds 0x or 0X only for nonzero values.
        if (spec.alternate && base == 8 && (digits.empty() || digits.front() != '0'))
            digits.insert(0, 1, '0');
        if (spec.alternate && base == 16 && value != 0)
            prefix = spec.type == 'X' ? "0X" : "0x";
        // The '0' flag pads between prefix and digits only when neither '-' nor a precision is
        // given.
        emitNumber(spec, prefix, digits, spec.zero && !spec.left && spec.precision < 0);
    }

    void pointer(const Spec& spec)
    {
        // %p takes no size prefix. It prints uppercase hex zero-padded to two digits per pointer
        // byte, so 0x1A on a 64-bit build prints 000000000000001A. The '0' flag and precision are
        // ignored, and width pads with blanks.
        if (spec.size != Size::None)
            throw Unmeasurable{};
        std::uint64_t value = integerBits(nextArg());
        constexpr int kDigits = sizeof(void*) * 2;
        if constexpr (sizeof(void*) < 8)
            value &= (std::uint64_t(1) << (sizeof(void*) * CHAR_BIT)) - 1;
        std::string digits = digitsOf(value, 16, true);
        digits.insert(0, kDigits - std::min<std::size_t>(digits.size(), kDigits), '0');
        emitNumber(spec, {}, digits, false);
    }

    void floating(const Spec& spec)
    {
        // Only no prefix, 'l' or 'L' is allowed; 'L' still formats the double the argument holds.
        if (spec.size != Size::None && spec.size != Size::Long && spec.size != Size::LongDouble)
            throw Unmeasurable{};
        const FormatArg& arg = nextArg();
        if (arg.kind() != FormatArg::Kind::Floating)
            throw Unmeasurable{};
        const double value = arg.asDouble();
        const bool upper = spec.type == 'F' || spec.type == 'E' || spec.type == 'G';

        std::string prefix;
        // signbit rather than a comparison, so -0.0 prints "-0.000000"; a NaN with its sign bit
        // set also gets "-".
        if (std::signbit(value))
            prefix = "-";
        else if (spec.plus)
            prefix = "+";
        else if (spec.space)
            prefix = " ";

        std::string body;
        // Infinities and NaNs ignore precision and '#' and are padded with blanks only.
        if (std::isnan(value) || std::isinf(value)) {
            body = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
            emitNumber(spec, prefix, body, false);
            return;
        }

        const double magnitude = std::fabs(value);
        const int precision = spec.precision < 0 ? 6 : spec.precision;
        switch (spec.type) {
        case 'f':
        case 'F':
            body = toChars(magnitude, std::chars_format::fixed, precision);
            // '#' with precision 0 keeps the decimal point: %#.0f of 3 prints "3.", and %#.0e
            // prints "3.e+000".
            if (spec.alternate && precision == 0)
                body += '.';
            break;
        case 'e':
        case 'E':
            body = toChars(magnitude, std::chars_format::scientific, precision);
            if (spec.alternate && precision == 0)
                body.insert(body.find('e'), 1, '.');
            widenExponent(body);
            break;
        default:
            body = generalForm(magnitude, precision, spec.alternate);
            widenExponent(body);
            break;
        }
        // Uppercase types only change the exponent letter here; NAN and INF were handled above.
        if (upper)
            for (char& c : body)
                if (c == 'e')
                    c = 'E';
        // Unlike integers, a given precision does not turn off zero padding.
        emitNumber(spec, prefix, body, spec.zero && !spec.left);
    }

    // Whether a %c or %s conversion takes the wide kind of character.
    bool takesWide(const Spec& spec) const
    {
        // 'h' forces narrow, and 'l' or 'w' force wide. Without a prefix, lowercase c and s take
        // the format's own kind and uppercase C and S the other, so %S in a narrow format is wide.
        // Other prefixes throw.
        switch (spec.size) {
        case Size::Short: return false;
        case Size::Long:
        case Size::Wide: return true;
        case Size::None: return (spec.type == 'c' || spec.type == 's') == kWide;
        default: throw Unmeasurable{};
        }
    }

    void character(const Spec& spec)
    {
        const bool wide = takesWide(spec);
        const FormatArg& arg = nextArg();
        if (!isInteger(arg))
            throw Unmeasurable{};
        String text;
        if (wide) {
            // A wide character takes the low 32 bits of the argument, and a narrow one below takes
            // the low byte.
            const auto c = static_cast<wchar_t>(static_cast<std::uint32_t>(arg.asUnsigned()));
            if constexpr (kWide)
                text.assign(1, c);
            else
                text = wideToAnsi(std::wstring_view(&c, 1));
        } else {
            const auto c = static_cast<char>(static_cast<unsigned char>(arg.asUnsigned()));
            // An ASCII byte maps directly; a byte from 0x80 up is passed alone to ansiToWide.
            if constexpr (kWide)
                text = static_cast<unsigned char>(c) < 0x80 ? String(1, static_cast<wchar_t>(c))
                                                            : ansiToWide(std::string_view(&c, 1));
            else
                text.assign(1, c);
        }
        emitText(spec, text);
    }

    void string(const Spec& spec)
    {
        takesWide(spec); // validates the size prefix; either kind of text is accepted
        const FormatArg& arg = nextArg();
        String text;
        if (arg.kind() == FormatArg::Kind::Narrow) {
            // A null C string prints as "(null)" in the argument's own kind of text, then is
            // converted to the output kind like any other.
            const std::string_view value = arg.isNullString() ? std::string_view("(null)") : arg.narrow();
            if constexpr (kWide)
                text = ansiToWide(value);
            else
                text.assign(value);
        } else if (arg.kind() == FormatArg::Kind::Wide) {
            const std::wstring_view value = arg.isNullString() ? std::wstring_view(L"(null)") : arg.wide();
            if constexpr (kWide)
                text.assign(value);
            else
                text = wideToAnsi(value);
        } else {
            throw Unmeasurable{};
        }
        // Precision caps the length in output units. In narrow output the cut moves back over
        // bytes of the form 10xxxxxx, so "é" (C3 A9) under %.1s becomes empty rather than a lone
        // C3.
        if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
            std::size_t keep = spec.precision;
            if constexpr (!kWide) {
                // Never a part of a multi-byte character.
                while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
                    --keep;
            }
            text.resize(keep);
        }
        emitText(spec, text);
    }

    View _format;
    std::span<const FormatArg> _args;
    std::size_t _pos = 0;
    std::size_t _next = 0;
    String _out;
};

// Every failure inside the formatter, whether Unmeasurable, std::bad_alloc or std::length_error,
// becomes nullopt, so callers get the whole text or nothing; other exceptions propagate.
template <typename Char>
std::optional<std::basic_string<Char>> formatAny(std::basic_string_view<Char> format, std::span<const FormatArg> args)
{
    try {
        return Formatter<Char>(format, args).run();
    } catch (const Unmeasurable&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<std::wstring> formatWide(std::wstring_view format, std::span<const FormatArg> args)
{
    return formatAny(format, args);
}

std::optional<std::string> formatNarrow(std::string_view format, std::span<const FormatArg> args)
{
    return formatAny(format, args);
}

} // namespace ormid::platform::text
