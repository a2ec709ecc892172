#pragma once

// The twelve verbosities of a log line: single-bit values, so that a listener's 16-bit filter mask
// can select any set of them.

#include "foundation/system/ConstantTable.h"

#include <cstdint>
#include <string>

namespace kem::windows::logging {

struct LogVerbosity {
    std::int32_t value;
    std::wstring name;

    LogVerbosity(std::int32_t value, std::wstring name);
    LogVerbosity(const LogVerbosity&) = delete;
    LogVerbosity& operator=(const LogVerbosity&) = delete;

    static const LogVerbosity Debug1;
    static const LogVerbosity Debug2;
    static const LogVerbosity Debug3;
    static const LogVerbosity Debug4;
    static const LogVerbosity Information;
    static const LogVerbosity Warning;
    static const LogVerbosity Error;
    static const LogVerbosity UIInfo;
    static const LogVerbosity AppSpecific1;
    static const LogVerbosity AppSpecific2;
    static const LogVerbosity AppSpecific3;
    static const LogVerbosity AppSpecific4;
};

// The verbosities ordered by value.
using VerbosityTable = kem::ConstantTable<LogVerbosity, &LogVerbosity::value>;
const VerbosityTable& verbosityTable();
// The entry with this value, or null.
const LogVerbosity* findVerbosity(std::int32_t value);

} // namespace kem::windows::logging
