#pragma once

// The calendar time a log line shows: the record's local time taken through the C library's time
// value, so that daylight saving is as the C library decides; a year before 1900 shows the time
// value 0.

#include "platform/kernel/Time.h"

#include <ctime>

namespace kem::windows::logging {

std::tm recordLocalTime(const ormid::platform::kernel::SystemTime& time);

} // namespace kem::windows::logging
