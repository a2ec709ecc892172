#pragma once

// A declared setting: its key, its default as a value text and whether it is temporary (reset to
// its default at every start). Each program declares its keys as static objects, which register
// themselves at static initialisation in one table ordered by id (the first declaration of an id
// is kept); the program's load step reads the table in id order.
//
//     static const kem::windows::config::ConfigDefault kLogLocation{2, L"Debug.LogLocation", L"3|%TEMP%", false};

#include "foundation/system/ConstantTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kem::windows::config {

class ConfigDefault : public kem::RegisteredConstant<ConfigDefault> {
public:
    ConfigDefault(const std::int32_t& id, std::wstring key, std::wstring defaultText, bool temporary);
    ConfigDefault(const ConfigDefault&) = delete;
    ConfigDefault& operator=(const ConfigDefault&) = delete;

    std::wstring defaultText() const { return _defaultText; }

    // The declaration of a key (compared exactly), or null.
    static const ConfigDefault* findByKey(std::wstring_view key);

    const std::int32_t id;
    const std::wstring key;
    const bool temporary;

private:
    const std::wstring _defaultText;
};

} // namespace kem::windows::config
