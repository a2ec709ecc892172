/*
 * Turns a record's calendar fields into local calendar time by going through std::mktime and back,
 * so out-of-range fields are normalised.
 */
#include "foundation/logging/LogTime.h"

namespace kem::windows::logging {

std::tm recordLocalTime(const ormid::platform::kernel::SystemTime& time)
{
    std::time_t value = 0;
    if (time.year >= 1900) {
        std::tm fields{};
        fields.tm_year = time.year - 1900;
        fields.tm_mon = time.month - 1;
        fields.tm_mday = time.day;
        fields.tm_hour = time.hour;
        fields.tm_min = time.minute;
        fields.tm_sec = time.second;
        // Setting tm_isdst to -1 lets mktime decide whether daylight saving applies.
        fields.tm_isdst = -1;
        value = std::mktime(&fields);
    }
    // When the year is before 1900, value stays 0, so the result is that time value in local time.
    std::tm local{};
    localtime_r(&value, &local);
    return local;
}

} // namespace kem::windows::logging
