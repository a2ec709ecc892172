#include "foundation/config/ConfigValue.h"

#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "platform/text/CodePage.h"

#include <charconv>
#include <cmath>

namespace kem::windows::config {

const ConfigValueType ConfigValueType::Bool{0, L"bool"};
const ConfigValueType ConfigValueType::Int{1, L"int"};
const ConfigValueType ConfigValueType::Double{2, L"double"};
const ConfigValueType ConfigValueType::String{3, L"string"};

const ConfigStoreType ConfigStoreType::Registry{1, L"Registry"};
const ConfigStoreType ConfigStoreType::IniFile{2, L"INI File"};

ConfigValueType::ConfigValueType(int number, std::wstring name) : number(number), name(std::move(name))
{
    (void)ConfigValueTypeTable::instance().add(*this); // a key taken twice keeps its first entry
}

ConfigStoreType::ConfigStoreType(int number, std::wstring name) : number(number), name(std::move(name))
{
    (void)ConfigStoreTypeTable::instance().add(*this); // a key taken twice keeps its first entry
}

const ConfigValueType* findConfigValueType(int number) { return ConfigValueTypeTable::instance().find(number); }

namespace {

// The text of a number in ASCII without a leading "+"; false for a text that cannot be one.
[[nodiscard]] bool numberText(std::wstring_view text, std::string& out)
{
    out.clear();
    for (const wchar_t c : text) {
        if (c <= 0 || c > 0x7F)
            return false;
        out.push_back(static_cast<char>(c));
    }
    if (!out.empty() && out.front() == '+') {
        out.erase(0, 1);
        if (!out.empty() && out.front() == '-')
            return false;
    }
    return !out.empty();
}

// The whole text as a number: an optional sign and decimal digits within the range of an int, or a
// floating-point number in the C locale's form.
template <typename Number>
[[nodiscard]] bool strictNumber(std::wstring_view text, Number& value)
{
    std::string digits;
    if (!numberText(text, digits))
        return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

struct TextFormatter : boost::static_visitor<std::wstring> {
    std::wstring operator()(bool value) const { return system::formatString(L"0|%d", value ? 1 : 0); }
    std::wstring operator()(int value) const { return system::formatString(L"1|%d", value); }
    std::wstring operator()(double value) const { return system::formatString(L"2|%f", value); }
    std::wstring operator()(const std::wstring& value) const { return L"3|" + value; }
};

} // namespace

std::wstring formatValueText(const ConfigValue& value) { return boost::apply_visitor(TextFormatter(), value); }

std::uint32_t parseValueText(const std::wstring& text, ConfigValue& value)
{
    const std::size_t bar = text.find(L'|');
    if (text.empty() || bar == std::wstring::npos || bar == 0)
        return ormid::platform::ERROR_INVALID_DATA;
    int type = -1;
    if (!strictNumber(std::wstring_view(text).substr(0, bar), type) || !findConfigValueType(type))
        return ormid::platform::ERROR_INVALID_DATA;
    const std::wstring_view rest = std::wstring_view(text).substr(bar + 1);
    int number = 0;
    double real = 0;
    switch (type) {
    case 0:
        if (!strictNumber(rest, number))
            return ormid::platform::ERROR_INVALID_DATA;
        value = number != 0;
        return ormid::platform::ERROR_SUCCESS;
    case 1:
        if (!strictNumber(rest, number))
            return ormid::platform::ERROR_INVALID_DATA;
        value = number;
        return ormid::platform::ERROR_SUCCESS;
    case 2:
        // "nan" and "inf" read as numbers, but no setting can use them, and the hardware table
        // refuses them too.
        if (!strictNumber(rest, real) || !std::isfinite(real))
            return ormid::platform::ERROR_INVALID_DATA;
        value = real;
        return ormid::platform::ERROR_SUCCESS;
    default: value = std::wstring(rest); return ormid::platform::ERROR_SUCCESS;
    }
}

} // namespace kem::windows::config
