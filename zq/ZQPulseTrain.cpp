/*
 * Derives the preview timing of a pulse-mode configuration and pulls a configuration's duty cycle,
 * widths and repeats into range. ZQPulseTrain converts the on and off widths from half-cycles to
 * seconds at the channel's frequency, then to preview pixels. ZQHWConfig::pulseLimits sets the
 * widths' bounds from the frequency, and clampToLimits applies them only in pulse mode.
 */
#include "zq/ZQPulseTrain.h"

#include "zq/ZQHWConfig.h"

#include <cmath>

namespace {

// Shortest pulse or gap allowed; pulseLimits turns it into half-cycles per channel.
constexpr double kShortestPulseSeconds = 0.333;
constexpr int kMaxWidth = 511;
constexpr std::uint16_t kMinOnRepeats = 1;
constexpr std::uint16_t kMaxOnRepeats = 10;
// Off repeats get only an upper bound; 0 is allowed.
constexpr std::uint16_t kMaxOffRepeats = 20;

// Width in half-cycles at frequency f as seconds; 0 when the channel has no frequency.
float widthSeconds(int width, float frequency)
{
    // Example: width 10 at 5 Hz is 10 / 10 = 1 s, so 16 pixels.
    const float halfCycles = 2.0f * frequency;
    return halfCycles > 0.0f ? static_cast<float>(width) / halfCycles : 0.0f;
}

int secondsToPixels(float seconds)
{
    // Adding 0.5 before flooring rounds halves up: 0.2 s is 3.2 + 0.5 = 3.7, so 3 pixels.
    const float scaled = seconds * static_cast<float>(ZQPulseTrain::kPixelsPerSecond) + 0.5f;
    return static_cast<int>(std::floor(scaled));
}

// Moves `value` into [low, high]; true when it moved.
bool clampWidth(std::uint16_t& value, int low, int high)
{
    if (value < low) {
        value = static_cast<std::uint16_t>(low);
        return true;
    }
    if (value > high) {
        value = static_cast<std::uint16_t>(high);
        return true;
    }
    return false;
}

} // namespace

// leadingPixels is always one second; trailingPixels is one second only when the gap is both 0
// pixels wide and repeated 0 times.
ZQPulseTrain::ZQPulseTrain(const TransmitterConfig& config)
    : channel(config.getChannel()),
      onWidth(config.onWidth),
      offWidth(config.offWidth),
      onRepeats(config.onRepeats),
      offRepeats(config.offRepeats),
      onSeconds(widthSeconds(onWidth, channel.frequency)),
      offSeconds(widthSeconds(offWidth, channel.frequency)),
      onPixels(secondsToPixels(onSeconds)),
      offPixels(secondsToPixels(offSeconds)),
      leadingPixels(kPixelsPerSecond),
      trailingPixels(offPixels == 0 && offRepeats == 0 ? kPixelsPerSecond : 0)
{}

ZQPulseLimits ZQHWConfig::pulseLimits(const DeviceChannel& channel)
{
    // Example: at 5 Hz, 2 × 5 × 0.333 = 3.33, rounded up to 4 half-cycles; a channel without
    // frequency gets 0.
    const int shortest = static_cast<int>(std::ceil(2.0 * channel.frequency * kShortestPulseSeconds));
    return {shortest, kMaxWidth, shortest, kMaxWidth};
}

bool ZQHWConfig::clampToLimits(const Entry& /*entry*/, TransmitterConfig& config)
{
    bool changed = false;
    if (config.dutyCycle < 0.0f) {
        config.dutyCycle = 0.0f;
        changed = true;
    } else if (config.dutyCycle > 100.0f) {
        config.dutyCycle = 100.0f;
        changed = true;
    }

    // A constant carrier holds the fixed counts 1, 0, 1, 0; raising them to pulse limits would turn
    // it into a pulse train.
    if (config.getPulseMode() != TransmitMode::Pulse.id)
        return changed;

    const ZQPulseLimits limits = pulseLimits(config.getChannel());
    changed |= clampWidth(config.onWidth, limits.minOnWidth, limits.maxOnWidth);
    changed |= clampWidth(config.offWidth, limits.minOffWidth, limits.maxOffWidth);

    if (config.onRepeats < kMinOnRepeats) {
        config.onRepeats = kMinOnRepeats;
        changed = true;
    } else if (config.onRepeats > kMaxOnRepeats) {
        config.onRepeats = kMaxOnRepeats;
        changed = true;
    }
    if (config.offRepeats > kMaxOffRepeats) {
        config.offRepeats = kMaxOffRepeats;
        changed = true;
    }
    return changed;
}
