#pragma once

// A setting's value and its text form.
//
// ConfigValue holds one of bool, int, double and wide string; its alternative index is the number
// of its ConfigValueType. The value text, as stored in the registry and as every default is
// declared, is the type number, a bar and the value: "0|1", "1|65535", "2|1.500000", "3|%TEMP%".

#include "foundation/system/ConstantTable.h"

#include <boost/variant.hpp>

#include <cstdint>
#include <string>

namespace kem::windows::config {

using ConfigValue = boost::variant<bool, int, double, std::wstring>;

// The kinds of value, by the number written before the bar.
struct ConfigValueType {
    int number;
    std::wstring name;

    ConfigValueType(int number, std::wstring name);
    ConfigValueType(const ConfigValueType&) = delete;
    ConfigValueType& operator=(const ConfigValueType&) = delete;

    static const ConfigValueType Bool;   // 0 "bool"
    static const ConfigValueType Int;    // 1 "int"
    static const ConfigValueType Double; // 2 "double"
    static const ConfigValueType String; // 3 "string"
};
using ConfigValueTypeTable = kem::ConstantTable<ConfigValueType, &ConfigValueType::number>;
// The entry of that number, or null.
const ConfigValueType* findConfigValueType(int number);

// The kinds of store; settings are always kept in the registry.
struct ConfigStoreType {
    int number;
    std::wstring name;

    ConfigStoreType(int number, std::wstring name);
    ConfigStoreType(const ConfigStoreType&) = delete;
    ConfigStoreType& operator=(const ConfigStoreType&) = delete;

    static const ConfigStoreType Registry; // 1 "Registry"
    static const ConfigStoreType IniFile;  // 2 "INI File"
};
using ConfigStoreTypeTable = kem::ConstantTable<ConfigStoreType, &ConfigStoreType::number>;

// The value text of a value: a bool as "%d" of 1 or 0, an int as "%d", a double as "%f" (six
// digits after a decimal point that never depends on the locale), a string unchanged.
std::wstring formatValueText(const ConfigValue& value);

// Reads a value text: ERROR_INVALID_DATA for an empty text, one without a bar or without a type
// number before it, a type number outside the table, or a value part that does not convert as a
// whole (numbers: optional sign and digits only; a double also in the C locale's form, finite). A string
// is the rest after the first bar, further bars included. ERROR_SUCCESS with the value otherwise.
[[nodiscard]] std::uint32_t parseValueText(const std::wstring& text, ConfigValue& value);

} // namespace kem::windows::config
