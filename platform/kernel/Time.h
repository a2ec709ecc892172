#pragma once

// Calendar time as the system's records hold it (a SYSTEMTIME), read from the platform clock.

#include <cstdint>

namespace ormid::platform::kernel {

struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;     // 1 to 12
    std::uint16_t dayOfWeek = 0; // 0 = Sunday
    std::uint16_t day = 0;       // 1 to 31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// Coordinated universal time now, as a FILETIME (100-nanosecond units since 1 January 1601).
std::int64_t getSystemTimeAsFileTime();
// The current time, in UTC and in the local time zone.
SystemTime getSystemTime();
SystemTime getLocalTime();
// A FILETIME as calendar time in UTC.
SystemTime fileTimeToSystemTime(std::int64_t fileTime);

// FILETIME of the Unix epoch.
inline constexpr std::int64_t kUnixEpochFileTime = 116444736000000000LL;

} // namespace ormid::platform::kernel
