/*
 * Turns a ZQPulseTrain into the geometry and label texts that the pulse preview draws.
 * pulseTrainSamples yields one height per unscaled pixel of a cycle. pulseTrainWidth scales that
 * count, and sampleX and waveformOutline spread the samples over the scaled width, so the outline
 * meets both edges at every scale. pulseScrollRange and pulseDrawingWidth size the scrolling
 * window around the train. The text functions format slider positions and repeat durations.
 * Nothing is kept between calls.
 */
#include "configurator/zq/ZQPulseDrawing.h"

#include "foundation/system/FormatString.h"
#include "foundation/ui/DpiScaling.h"

#include <algorithm>
#include <cmath>

namespace ormid::zq::view {
namespace {

using kem::windows::system::formatString;
using kem::windows::ui::MulDiv;

constexpr int kDotStepX = 20;
constexpr int kDotStepY = 20;
constexpr int kFirstDotX = 14;
constexpr int kFirstDotY = 12;

int scaled(int value, int scalePercent) { return MulDiv(value, scalePercent, 100); }

// A count of zero or below adds nothing. Cast to size_t, a negative count would otherwise ask for
// a huge insert.
void append(std::vector<int>& samples, int count, int value)
{
    if (count > 0)
        samples.insert(samples.end(), static_cast<std::size_t>(count), value);
}

} // namespace

// Example: leading 2, on 3, off 1, onRepeats 2, offRepeats 1 and trailing 1 give 2 + 2 × (3 + 1) +
// 4 + 1 = 15 samples.
std::vector<int> pulseTrainSamples(const ZQPulseTrain& train)
{
    std::vector<int> samples;
    append(samples, train.leadingPixels, 0);
    for (int i = 0; i < train.onRepeats; ++i) {
        append(samples, train.onPixels, kOnSample);
        append(samples, train.offPixels, 0);
    }
    for (int i = 0; i < train.offRepeats; ++i)
        append(samples, train.onPixels + train.offPixels, 0);
    append(samples, train.trailingPixels, 0);
    return samples;
}

int pulseTrainWidth(int sampleCount, int scalePercent) { return std::max(0, scaled(sampleCount, scalePercent)); }

double sampleX(int index, int sampleCount, int width)
{
    // With no samples every x is 0, so there is no division by zero.
    if (sampleCount <= 0)
        return 0.0;
    return static_cast<double>(index) * width / sampleCount;
}

std::vector<QPointF> waveformOutline(const std::vector<int>& samples, int width, int height, int scalePercent)
{
    const int count = static_cast<int>(samples.size());
    // A silent sample gives min(height, lowest) = lowest, so the baseline shows even where the
    // signal is off. At scale 150 the baseline sits 6 pixels above the bottom and an on sample
    // rises 108.
    const double lowest = height - scaled(kBaseline, scalePercent);
    std::vector<QPointF> outline;
    outline.reserve(2 * samples.size() + 2);
    // Starting and ending on the bottom edge closes the outline, so it can be filled as a polygon.
    outline.emplace_back(0.0, height);
    for (int i = 0; i < count; ++i) {
        const double y = std::min<double>(height - scaled(samples[i], scalePercent), lowest);
        outline.emplace_back(sampleX(i, count, width), y);
        outline.emplace_back(sampleX(i + 1, count, width), y);
    }
    outline.emplace_back(width, height);
    return outline;
}

std::vector<QPoint> gridDots(int width, int height, int scalePercent)
{
    std::vector<QPoint> dots;
    // The step is at least 1, so a scale that rounds a step to 0 cannot loop forever.
    const int stepX = std::max(1, scaled(kDotStepX, scalePercent));
    const int stepY = std::max(1, scaled(kDotStepY, scalePercent));
    for (int y = scaled(kFirstDotY, scalePercent); y < height; y += stepY)
        for (int x = scaled(kFirstDotX, scalePercent); x < width; x += stepX)
            dots.emplace_back(x, y);
    return dots;
}

PulseScrollRange pulseScrollRange(int trainWidth, int clientWidth)
{
    PulseScrollRange range;
    range.page = std::max(0, clientWidth);
    // Example: a train 500 wide in a window 300 wide gives page 300, enabled, maximum 200. A
    // window as wide as the train disables the bar with maximum 0.
    range.enabled = clientWidth < trainWidth;
    range.maximum = range.enabled ? trainWidth - range.page : 0;
    return range;
}

int pulseDrawingWidth(int trainWidth, int clientWidth) { return clientWidth < trainWidth ? trainWidth : clientWidth; }

std::wstring pulseWidthText(int halfCycles, float frequency)
{
    if (!(frequency > 0.0f))
        return {};
    // Example: 8 half-cycles at 16 Hz are 8 / 32 = 0.25 s, shown as "250 mSec". The negated test
    // also rejects NaN.
    const double seconds = halfCycles / (2.0 * frequency);
    if (seconds < 1.0)
        return formatString(L"%d mSec", static_cast<int>(seconds * 1000.0));
    return formatString(L"%.3f secs", seconds);
}

std::wstring pulseDurationText(double seconds, DurationLabel label)
{
    if (!std::isfinite(seconds))
        return {};
    if (seconds < 1.0)
        return formatString(L"%d mSec", static_cast<int>(seconds * 1000.0));
    if (seconds < 60.0)
        return formatString(L"%.3f seconds", seconds);
    // Example: 125.7 s gives rest 5 and minutes (125 − 5) / 60 = 2.
    const int rest = static_cast<int>(std::fmod(seconds, 60.0));
    const int minutes = static_cast<int>((std::trunc(seconds) - rest) / 60.0);
    return formatString(label == DurationLabel::On ? L"%2d minute(s) %2d seconds" : L"%2d min(s) %2d seconds", minutes,
                        rest);
}

double onDuration(const ZQPulseTrain& train)
{
    // The arithmetic is in float. onSeconds 0.5, offSeconds 0.25 and onRepeats 3 give 2.25.
    const float period = train.onSeconds + train.offSeconds;
    return static_cast<float>(train.onRepeats) * period;
}

double offDuration(const ZQPulseTrain& train)
{
    const float period = train.onSeconds + train.offSeconds;
    return static_cast<float>(train.offRepeats) * period;
}

} // namespace ormid::zq::view
