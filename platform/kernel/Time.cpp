/*
 * Turns FILETIME values from the platform clock into calendar fields by way of Unix time and the C
 * library's gmtime_r or localtime_r, the latter using the host's time zone.
 */
#include "platform/kernel/Time.h"

#include "platform/kernel/Clock.h"

#include <ctime>

namespace ormid::platform::kernel {

namespace {

SystemTime fromTm(const std::tm& tm, int milliseconds)
{
    SystemTime time;
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    time.year = static_cast<std::uint16_t>(tm.tm_year + 1900);
    time.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
    time.dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    time.day = static_cast<std::uint16_t>(tm.tm_mday);
    time.hour = static_cast<std::uint16_t>(tm.tm_hour);
    time.minute = static_cast<std::uint16_t>(tm.tm_min);
    time.second = static_cast<std::uint16_t>(tm.tm_sec);
    time.milliseconds = static_cast<std::uint16_t>(milliseconds);
    return time;
}

// Splits a FILETIME into Unix seconds and milliseconds (floored, also before 1970).
void split(std::int64_t fileTime, std::time_t& seconds, int& milliseconds)
{
    const std::int64_t ticks = fileTime - kUnixEpochFileTime;
    std::int64_t secs = ticks / 10000000;
    std::int64_t rest = ticks % 10000000;
    // Division truncates toward zero, so one tick before the epoch gives secs 0 and rest -1; the
    // adjustment turns that into secs -1 and rest 9999999, which is 999 milliseconds.
    if (rest < 0) {
        rest += 10000000;
        --secs;
    }
    seconds = static_cast<std::time_t>(secs);
    // Ticks are 100 ns, so 10000 make one millisecond; the sub-millisecond remainder is dropped.
    milliseconds = static_cast<int>(rest / 10000);
}

} // namespace

std::int64_t getSystemTimeAsFileTime() { return clock().utcTicks(); }

SystemTime fileTimeToSystemTime(std::int64_t fileTime)
{
    std::time_t seconds;
    int milliseconds;
    split(fileTime, seconds, milliseconds);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return fromTm(tm, milliseconds);
}

SystemTime getSystemTime() { return fileTimeToSystemTime(getSystemTimeAsFileTime()); }

SystemTime getLocalTime()
{
    std::time_t seconds;
    int milliseconds;
    split(getSystemTimeAsFileTime(), seconds, milliseconds);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return fromTm(tm, milliseconds);
}

} // namespace ormid::platform::kernel
