#pragma once

// printf-style formatting with the conventions of the Microsoft C runtime that the system's formats
// assume: in a wide format "%s" takes a wide string, "%hs" a narrow one and "%S" the other kind of
// the format; in a narrow format "%s" and "%hs" take a narrow string, "%S" and "%ls" a wide one.
// Integer conversions take 32 bits unless a size prefix says otherwise ("%I64d", "%lld", "%hu").
// Numbers never depend on the C locale: the decimal point is always ".".
//
// Arguments are typed (FormatArg), so a format whose conversions do not fit its arguments is
// detected: such a format "cannot be measured" and yields no text at all. So does a format with an
// unknown conversion, "%n", too few arguments, or a width or precision above 1,048,576. Narrow
// and wide text arguments are accepted by every string conversion and converted (UTF-8); integer
// conversions take integers (and pointers), floating ones only floating values, "%c" an integer.
// "%e" writes at least three exponent digits ("1.000000e+000"), as the system's runtime does.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace ormid::platform::text {

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Floating, Narrow, Wide, Pointer };

    template <typename T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T>) FormatArg(T value) : _value(static_cast<std::int64_t>(value))
    {}
    template <typename T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T>) FormatArg(T value)
        : _value(static_cast<std::uint64_t>(value))
    {}
    template <typename T>
    requires std::is_enum_v<T> FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
    FormatArg(double value) : _value(value) {}
    FormatArg(float value) : _value(static_cast<double>(value)) {}
    FormatArg(const char* value) : _value(value ? std::string_view(value) : std::string_view()), _null(!value) {}
    FormatArg(const wchar_t* value) : _value(value ? std::wstring_view(value) : std::wstring_view()), _null(!value) {}
    FormatArg(char* value) : FormatArg(static_cast<const char*>(value)) {}
    FormatArg(wchar_t* value) : FormatArg(static_cast<const wchar_t*>(value)) {}
    FormatArg(std::string_view value) : _value(value) {}
    FormatArg(std::wstring_view value) : _value(value) {}
    FormatArg(const std::string& value) : _value(std::string_view(value)) {}
    FormatArg(const std::wstring& value) : _value(std::wstring_view(value)) {}
    FormatArg(const void* value) : _value(value) {}

    Kind kind() const { return static_cast<Kind>(_value.index()); }
    std::int64_t asSigned() const;    // Signed or Unsigned, reinterpreted
    std::uint64_t asUnsigned() const; // Signed or Unsigned, reinterpreted
    double asDouble() const { return std::get<double>(_value); }
    std::string_view narrow() const { return std::get<std::string_view>(_value); }
    std::wstring_view wide() const { return std::get<std::wstring_view>(_value); }
    const void* pointer() const { return std::get<const void*>(_value); }
    bool isNullString() const { return _null; } // a null C string ("(null)" as the runtime prints it)

private:
    std::variant<std::int64_t, std::uint64_t, double, std::string_view, std::wstring_view, const void*> _value;
    bool _null = false;
};

// The formatted text, or nothing when the format does not match its arguments.
std::optional<std::wstring> formatWide(std::wstring_view format, std::span<const FormatArg> args);
std::optional<std::string> formatNarrow(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::optional<std::wstring> format(std::wstring_view fmt, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
    return formatWide(fmt, packed);
}

template <typename... Args>
std::optional<std::string> format(std::string_view fmt, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
    return formatNarrow(fmt, packed);
}

} // namespace ormid::platform::text
