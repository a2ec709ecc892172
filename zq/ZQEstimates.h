#pragma once

// The range and battery-life estimates of a ZQ configuration as the device view shows them. The
// polynomials of the hardware table take the absolute power on the entry's scale; the view's texts
// use the power setting truncated to a whole percentage.

#include "dongle/TransmitterConfig.h"
#include "zq/ZQHWConfig.h"

#include <string>

// The absolute power of a power setting (percent of the entry's range) truncated toward zero to a
// whole percentage: 99.9 percent counts as 99.
double truncatedPower(const ZQHWConfig::Entry& entry, float percent);

// "Estimated Range (Open Air): " followed by the range in feet and metres ("1000.0 ft / 304.8 m"),
// or by "n/a" without a configuration, without an entry or without a curve for its channel.
std::wstring estimatedRangeText(const TransmitterConfig* config, const ZQHWConfig::Entry* entry);

// "Estimated Battery Life: " followed by the life in weeks, days and hours ("1 week(s), 1 day(s)
// and 8 hours(s)"), corrected in pulse mode for the share of time the transmitter sends; "n/a"
// without a configuration, an entry or a curve for its channel, or when the pulse train never
// sends.
std::wstring estimatedLifeText(const TransmitterConfig* config, const ZQHWConfig::Entry* entry);
