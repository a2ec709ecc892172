/*
 * Evaluates the hardware table's life and range polynomials for a transmitter configuration and
 * turns the results into the device view's texts. Both texts go through estimate. It checks that
 * the entry has complete curves for the configuration's channel, maps the power setting to
 * absolute power with truncatedPower, and calls evaluateLifeRange. The life is then divided by the
 * pulse duty in pulse mode and split into weeks, days and hours by lifeParts.
 */
#include "zq/ZQEstimates.h"

#include "dongle/Units.h"
#include "foundation/system/FormatString.h"

#include <cmath>
#include <limits>
#include <stdexcept>

using kem::windows::system::formatString;

namespace {

constexpr std::size_t kCoefficients = 5;
constexpr wchar_t kRangePrefix[] = L"Estimated Range (Open Air): ";
constexpr wchar_t kLifePrefix[] = L"Estimated Battery Life: ";
constexpr wchar_t kNotAvailable[] = L"n/a";

// c0*x^4 + c1*x^3 + c2*x^2 + c3*x + c4, summed left to right.
double polynomial(const std::map<int, std::vector<double>>& curves, int channel, double x)
{
    // A missing channel or a curve of fewer than five coefficients throws out_of_range; estimate
    // avoids this by calling hasCurves first. Coefficients beyond the fifth are ignored.
    const auto it = curves.find(channel);
    if (it == curves.end() || it->second.size() < kCoefficients)
        throw std::out_of_range("invalid vector<T> subscript");
    const std::vector<double>& c = it->second;
    // Example: x = 2 gives x2 = 4, x4 = 16 and x3 = 8.
    const double x2 = x * x;
    const double x4 = x2 * x2;
    const double x3 = x2 * x;
    return c[0] * x4 + c[1] * x3 + c[2] * x2 + c[3] * x + c[4];
}

bool hasCurves(const ZQHWConfig::Entry& entry, int channel)
{
    const auto full = [channel](const std::map<int, std::vector<double>>& curves) {
        const auto it = curves.find(channel);
        return it != curves.end() && it->second.size() >= kCoefficients;
    };
    // Both curves must be complete, because estimate evaluates both even when only one text is
    // wanted.
    return full(entry.lifeCurve) && full(entry.rangeCurve);
}

// Both estimates at the configuration's truncated power on its channel; false when the entry has
// no curves for that channel.
bool estimate(const TransmitterConfig& config, const ZQHWConfig::Entry& entry, std::array<double, 2>& result)
{
    const int channel = config.getChannel().id;
    if (!hasCurves(entry, channel))
        return false;
    ZQHWConfig::evaluateLifeRange(channel, result, truncatedPower(entry, config.dutyCycle), entry);
    return true;
}

// The share of time a pulse train sends, every step rounded to a float.
float pulseDuty(const TransmitterConfig& config)
{
    const float frequency = config.frequency;
    // Each width is divided by twice the frequency. Example: frequency 10, onWidth 4 and offWidth
    // 6 give onTime 0.2 and offTime 0.3, so the period is 0.5. A zero frequency gives an infinite
    // or NaN result, which estimatedLifeText rejects.
    const float onTime = static_cast<float>(config.onWidth) / (2.0f * frequency);
    const float offTime = static_cast<float>(config.offWidth) / (2.0f * frequency);
    const float period = onTime + offTime;
    const float onRepeats = config.onRepeats;
    const float offRepeats = config.offRepeats;
    // The whole period counts for both the on and the off repeats. Example: with the times above
    // and one repeat of each, the duty is 0.2 / (0.5 + 0.5) = 0.2.
    return (onRepeats * onTime) / ((onRepeats * period) + (offRepeats * period));
}

std::wstring lifeParts(double hours)
{
    // Example: 200 hours truncates to 8 days, which is 1 week and 1 day; the remaining hours are
    // trunc(200 - 168 - 24) = 8. The result is "1 week(s), 1 day(s) and 8 hours(s)". A NaN also
    // fails the comparison below.
    const double totalDaysValue = std::trunc(hours / 24.0);
    // Beyond what the parts can count the estimate means nothing.
    if (!(std::fabs(totalDaysValue) < static_cast<double>(std::numeric_limits<int>::max())))
        return kNotAvailable;
    const int totalDays = static_cast<int>(totalDaysValue);
    const int weeks = totalDays / 7;
    const int days = totalDays - 7 * weeks;
    const int wholeHours = static_cast<int>(std::trunc(hours - 168.0 * weeks - 24.0 * days));

    // Zero parts are left out, so under one hour every part is zero and the text is empty.
    // Negative hours truncate toward zero and give negative parts.
    std::wstring text;
    if (weeks != 0)
        text += formatString(L"%d week(s)", weeks);
    if (days != 0) {
        if (weeks != 0)
            text += L", ";
        text += formatString(L"%d day(s)", days);
    }
    if (wholeHours != 0) {
        if (weeks != 0 || days != 0)
            text += L" and ";
        text += formatString(L"%d hours(s)", wholeHours);
    }
    return text;
}

} // namespace

void ZQHWConfig::evaluateLifeRange(int channel, std::array<double, 2>& result, double x, const Entry& entry)
{
    // Index 0 holds the life and index 1 the range; estimate and curveBounds rely on this order.
    result[0] = polynomial(entry.lifeCurve, channel, x);
    result[1] = polynomial(entry.rangeCurve, channel, x);
}

std::array<double, 2> ZQHWConfig::curveBounds(const Entry& entry, int channel, double x)
{
    std::array<double, 2> atLowest{};
    std::array<double, 2> atX{};
    // The life at x is compared with the ceiling of the life at minimum power, and the range with
    // the floor of the range at minimum power. Each difference is narrowed to float before its
    // absolute value is taken.
    evaluateLifeRange(channel, atLowest, entry.minPower, entry);
    evaluateLifeRange(channel, atX, x, entry);
    const float lifeRise = static_cast<float>(atX[0] - std::ceil(atLowest[0]));
    const float rangeRise = static_cast<float>(atX[1] - std::floor(atLowest[1]));
    return {std::fabs(lifeRise), std::fabs(rangeRise)};
}

double truncatedPower(const ZQHWConfig::Entry& entry, float percent)
{
    // Example: minPower 10, maxPower 20 and a setting of 99.9 give a whole percentage of 99, so
    // the power is 10 + 99 * 10 / 100 = 19.9.
    const double whole = std::trunc(static_cast<double>(percent));
    const double low = entry.minPower;
    const double high = entry.maxPower;
    return low + whole * (high - low) / 100.0;
}

std::wstring estimatedRangeText(const TransmitterConfig* config, const ZQHWConfig::Entry* entry)
{
    std::array<double, 2> values{};
    if (!config || !entry || !estimate(*config, *entry, values))
        return std::wstring(kRangePrefix) + kNotAvailable;
    // The range curve's value is read as feet. It is converted once to centimetres, so both shown
    // units come from the same value.
    const double centimetres = toCentimetres(values[1], DistanceUnit::Feet);
    return kRangePrefix + formatString(L"%.1f %s / %.1f %s", fromCentimetres(centimetres, DistanceUnit::Feet),
                                       DistanceUnit::Feet.name, fromCentimetres(centimetres, DistanceUnit::Metres),
                                       DistanceUnit::Metres.name);
}

std::wstring estimatedLifeText(const TransmitterConfig* config, const ZQHWConfig::Entry* entry)
{
    std::array<double, 2> values{};
    if (!config || !entry || !estimate(*config, *entry, values))
        return std::wstring(kLifePrefix) + kNotAvailable;
    double hours = values[0];
    // Only pulse mode changes the life; other modes show the curve's value as it is.
    if (config->getPulseMode() == TransmitMode::Pulse.id) {
        const float duty = pulseDuty(*config);
        // A train that never sends (or has no timing at all) gives no life to divide.
        if (!(duty > 0.0f) || !std::isfinite(duty))
            return std::wstring(kLifePrefix) + kNotAvailable;
        // A duty below one lengthens the life. Example: a duty of 0.2 turns 100 hours into 500.
        hours = hours / duty;
    }
    // The curve itself can give an infinite or NaN value, which would otherwise reach lifeParts.
    if (!std::isfinite(hours))
        return std::wstring(kLifePrefix) + kNotAvailable;
    return kLifePrefix + lifeParts(hours);
}
