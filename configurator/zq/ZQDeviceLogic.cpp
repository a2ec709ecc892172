/*
 * Computes the ZQ device view's decisions from plain values, so the view only feeds in widget
 * state and applies the results. Power percentages become slider positions by rounding and go back
 * by plain division. powerForThumb prefers a reference power that the thumb still holds, so a
 * power that nobody moved keeps its exact value. bandStep takes one slider action together with
 * the band's previous state and returns where the thumb goes, and the caller feeds the returned
 * active flag back in on the next action. The pulse helpers read, write, default and clamp a
 * TransmitterConfig's four counts, and saveEnabled folds the view's readings into one flag.
 */
#include "configurator/zq/ZQDeviceLogic.h"

#include "foundation/ui/DpiScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ormid::zq::view {
namespace {

// clampPulseForPreview keeps the on repeats in 1..10 and the off repeats in 0..20; the off repeats
// have no named lower bound, so their 0 is written inline.
constexpr std::uint16_t kMinOnRepeats = 1;
constexpr std::uint16_t kMaxOnRepeats = 10;
constexpr std::uint16_t kMaxOffRepeats = 20;
constexpr float kBandHalfWidth = 4.5f; // the chart's band half width before scaling

// The upper bound is max(low, high), so an inverted range collapses to low and std::clamp never
// gets low > high. The 64-bit input lets callers pass sums such as optimal + radius + 1 before
// clamping.
int clampToRange(long long position, SliderRange range)
{
    return static_cast<int>(std::clamp<long long>(position, range.low, std::max(range.low, range.high)));
}

// An optimal of -1 (none) is never inside the band. Position 97, optimal 100, radius 4 gives |−3|
// ≤ 4, which is inside.
bool insideBand(int position, int optimal, int radius)
{
    return optimal >= 0 && std::abs(position - optimal) <= radius;
}

// Moves a count into [low, high]; true when it moved.
bool clampCount(std::uint16_t& value, int low, int high)
{
    // The clamp works in int, so the uint16 count compares without wrapping, and the value is
    // written back only when it moved.
    const int clamped = std::clamp<int>(value, low, high);
    if (clamped == value)
        return false;
    value = static_cast<std::uint16_t>(clamped);
    return true;
}

} // namespace

const ZQHWConfig::Entry* hardwareEntry(const TransmitterConfig& config)
{
    // With an unloaded table, get is never called, and the caller sees the same null as for a
    // configuration the table lacks.
    if (!ZQHWConfig::table().loaded())
        return nullptr;
    return ZQHWConfig::get(config);
}

std::optional<int> sliderPositionForPower(float percent, SliderRange range)
{
    if (!std::isfinite(percent))
        return std::nullopt;
    // Range 0..200 at 37.3 %: 200 × 0.373 + 0 + 0.5 = 75.1, floored to 75. The ±1e9 clamp keeps a
    // huge but finite percent from overflowing the conversion to long long.
    const double position = std::floor(range.span() * static_cast<double>(percent) * 0.01 + range.low + 0.5);
    return clampToRange(static_cast<long long>(std::clamp(position, -1e9, 1e9)), range);
}

std::optional<float> powerForSliderPosition(int position, SliderRange range)
{
    if (range.span() <= 0)
        return std::nullopt;
    // Range 0..200 at position 75 gives 37.5 %.
    return static_cast<float>(position) / static_cast<float>(range.span()) * 100.0f;
}

std::optional<float> powerForThumb(int position, SliderRange range, std::optional<float> selectedPower,
                                   std::optional<float> workingPower)
{
    if (range.span() <= 0)
        return std::nullopt;
    // The selected power is tried before the working one. With a selected power of 37.3 %, which
    // maps to 75, a thumb at 75 returns 37.3 rather than 37.5, so the record still compares equal.
    for (const std::optional<float>& reference : {selectedPower, workingPower})
        if (reference && thumbHoldsPower(position, *reference, range))
            return reference;
    return powerForSliderPosition(position, range);
}

bool thumbHoldsPower(int position, float percent, SliderRange range)
{
    const std::optional<int> held = sliderPositionForPower(percent, range);
    return held && *held == position;
}

int optimalSliderPosition(std::optional<double> optimalPercent, SliderRange range)
{
    if (!optimalPercent || !std::isfinite(*optimalPercent) || *optimalPercent < 0.0)
        return -1;
    // Range 0..200 with an optimal of 50 %: 201 × 0.5 = 100.5, truncated to 100. An optimal of 100
    // % gives 201, which is clamped to 200.
    const double position = std::trunc((range.span() + 1) * *optimalPercent * 0.01 + range.low);
    return clampToRange(static_cast<long long>(std::clamp(position, -1e9, 1e9)), range);
}

std::optional<double> optimalPower(const ZQHWConfig::Entry& entry, int channel)
{
    const auto it = entry.optimalPower.find(channel);
    // A negative optimal power stands for none.
    if (it == entry.optimalPower.end() || !std::isfinite(it->second) || it->second < 0.0)
        return std::nullopt;
    return it->second;
}

int bandRadius(int scalePercent)
{
    // At 150 %, 4.5 × 1.5 = 6.75 is snapped to a pixel centre and then truncated to a whole number
    // of positions.
    const float half = kBandHalfWidth * static_cast<float>(scalePercent) / 100.0f;
    return static_cast<int>(std::trunc(kem::windows::ui::snapToPixelCenter(half)));
}

BandResult bandStep(const BandInput& input)
{
    BandResult result;
    result.position = input.position;
    // EndScroll keeps the incoming active state and never sets the thumb; atOptimal only reports
    // whether the thumb already stands on the optimal position.
    if (input.action == SliderAction::EndScroll) {
        result.active = input.active;
        result.atOptimal = input.optimal >= 0 && input.position == input.optimal;
        return result;
    }
    // Outside the band the result keeps its defaults, so a drag out of the band clears active and
    // leaves the thumb alone.
    if (!insideBand(input.position, input.optimal, input.radius))
        return result;

    // Not active yet means the thumb has just entered the band. From 97 to an optimal of 100,
    // cursorShift is 3 and the thumb jumps to 100.
    if (!input.active) {
        result.snapped = true;
        result.cursorShift = input.optimal - input.position;
        result.position = input.optimal;
    } else if (input.action == SliderAction::LineLeft) {
        // With optimal 100 and radius 4, the thumb goes to 95, outside the band, so active turns
        // false. With optimal 2, the target -3 clamps to 0, which is still inside, so the band
        // stays active.
        result.position = clampToRange(input.optimal - (input.radius + 1), input.range);
    } else if (input.action == SliderAction::LineRight) {
        result.position = clampToRange(input.optimal + (input.radius + 1), input.range);
    }
    // Page and track actions inside an active band keep their position, but the thumb is still
    // set.
    result.setThumb = true;
    result.active = insideBand(result.position, input.optimal, input.radius);
    result.atOptimal = result.position == input.optimal;
    return result;
}

PulseCounts pulseDefaults(float frequency)
{
    // At 10 Hz, b is 15, which gives an on width of 15 and an off width of 30. The clamp keeps the
    // rounded widths inside uint16.
    const float b = 1.5f * frequency; // half-cycles of 0.75 s
    const auto width = [](float halfCycles) {
        const double rounded = std::floor(static_cast<double>(halfCycles) + 0.5);
        return static_cast<std::uint16_t>(std::clamp(rounded, 0.0, 65535.0));
    };
    return PulseCounts{width(b), 1, width(2.0f * b), 0};
}

float pulseFrequency(const TransmitterConfig& config)
{
    const DeviceChannel channel = config.getChannel();
    // A negative channel id means the configuration has no channel.
    return channel.id >= 0 ? channel.frequency : config.frequency;
}

PulseCounts pulseCounts(const TransmitterConfig& config)
{
    return PulseCounts{config.onWidth, config.onRepeats, config.offWidth, config.offRepeats};
}

void setPulseCounts(TransmitterConfig& config, const PulseCounts& counts)
{
    config.onWidth = counts.onWidth;
    config.onRepeats = counts.onRepeats;
    config.offWidth = counts.offWidth;
    config.offRepeats = counts.offRepeats;
}

bool clampPulseForPreview(TransmitterConfig& config, const ZQHWConfig::Entry* entry)
{
    // Without a hardware entry only the repeats are clamped. The |= operator runs every clamp,
    // with no short-circuit.
    bool changed = false;
    if (entry) {
        const ZQPulseLimits limits = ZQHWConfig::pulseLimits(config.getChannel());
        changed |= clampCount(config.onWidth, limits.minOnWidth, limits.maxOnWidth);
        changed |= clampCount(config.offWidth, limits.minOffWidth, limits.maxOffWidth);
    }
    changed |= clampCount(config.onRepeats, kMinOnRepeats, kMaxOnRepeats);
    changed |= clampCount(config.offRepeats, 0, kMaxOffRepeats);
    return changed;
}

bool saveEnabled(const SaveRuleInput& input)
{
    // Serial -1 is the simulated transmitter, which never enables Save. Beyond that, any
    // difference from the controls or from the preview enables it.
    if (!input.selected || input.serialNumber == -1 || !input.associated || !input.controlsReadable)
        return false;
    return input.controlsDiffer || input.previewDiffers;
}

} // namespace ormid::zq::view
