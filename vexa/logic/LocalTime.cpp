/*
 * Formats a time as the user's locale writes a time of day, for the status-bar clock, and supplies
 * a fixed sample time for sizing that clock. userLocale gives formatLocalTime its default locale
 * and falls back to the classic locale when the environment's locale cannot be built.
 */
#include "vexa/logic/LocalTime.h"

#include "platform/kernel/Errors.h"

#include <ctime>
#include <iomanip>
#include <sstream>

namespace ormid::vexa {

std::locale userLocale()
{
    try {
        // An empty name asks for the environment's locale; std::locale throws runtime_error when
        // that locale is not installed.
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::uint32_t formatLocalTime(std::int64_t time, std::wstring* text, std::size_t* length, const std::locale& locale)
{
    if (!text || !length)
        return platform::ERROR_INVALID_PARAMETER;
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    // localtime_r writes into `local` rather than into shared static storage, so callers on
    // different threads do not overwrite each other's results; a time it cannot convert fails as
    // an invalid parameter.
    if (!localtime_r(&seconds, &local))
        return platform::ERROR_INVALID_PARAMETER;
    std::wostringstream out;
    out.imbue(locale);
    out << std::put_time(&local, L"%X");
    const std::wstring formatted = out.str();
    *length = formatted.size();
    if (formatted.size() > kLocalTimeBufferSize)
        return platform::ERROR_MORE_DATA;
    *text = formatted;
    return platform::ERROR_SUCCESS;
}

std::int64_t clockSampleTime()
{
    std::tm sample{};
    sample.tm_year = 70;
    sample.tm_mon = 0;
    sample.tm_mday = 1;
    sample.tm_hour = 12;
    sample.tm_min = 59;
    sample.tm_sec = 59;
    // A value of -1 lets mktime decide whether daylight saving applies on that date.
    sample.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&sample));
}

} // namespace ormid::vexa
