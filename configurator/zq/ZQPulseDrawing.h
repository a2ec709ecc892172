#pragma once

// The drawing of one cycle of a pulse train and the texts of the pulse preview, as plain functions:
// the samples of a cycle (one per sixteenth of a second), where each sample lies across the
// drawing, the waveform's outline, the grid's dots, the scroll bar's range, and the time and
// duration texts of the preview's labels.
//
// Pure functions; any thread.

#include "zq/ZQPulseTrain.h"

#include <QPoint>
#include <QPointF>

#include <optional>
#include <string>
#include <vector>

namespace ormid::zq::view {

// The height of an on sample and of the silent baseline, in unscaled pixels.
constexpr int kOnSample = 72;
constexpr int kBaseline = 4;

// One cycle: leadingPixels silent samples, onRepeats times (onPixels on samples, offPixels silent
// ones), offRepeats times (onPixels + offPixels silent samples), trailingPixels silent samples.
// Each sample is kOnSample or 0.
std::vector<int> pulseTrainSamples(const ZQPulseTrain& train);

// The width of a cycle of n samples at a display scale: n scaled (MulDiv(n, scale, 100)).
int pulseTrainWidth(int sampleCount, int scalePercent);

// The x of sample i of n across a train `width` pixels wide: i x width / n, so the train spans the
// whole width at every scale.
double sampleX(int index, int sampleCount, int width);

// The waveform's outline on a drawing `height` pixels high: from (0, height) along every sample,
// each a flat step from its own x to the next sample's (an on sample rises by its scaled height, a
// silent one keeps the scaled baseline), to (width, height). Steps keep the pulses' edges upright.
std::vector<QPointF> waveformOutline(const std::vector<int>& samples, int width, int height, int scalePercent);

// The top-left pixels of the grid's 2 x 2 dots on a w x h drawing: x from 14 and y from 12 (scaled),
// both in steps of 20 (scaled), while inside the drawing.
std::vector<QPoint> gridDots(int width, int height, int scalePercent);

// The horizontal scroll bar over a train `trainWidth` wide in a window `clientWidth` wide: the
// positions run from 0 to the last page (trainWidth - clientWidth), a page is the window's width;
// without anything to scroll the bar is disabled.
struct PulseScrollRange {
    int maximum = 0;
    int page = 0;
    bool enabled = false;
    friend bool operator==(const PulseScrollRange&, const PulseScrollRange&) = default;
};
PulseScrollRange pulseScrollRange(int trainWidth, int clientWidth);

// Line scrolling moves by this many pixels.
constexpr int kScrollLine = 4;

// The drawing's width: the train's when the window is narrower, else the window's.
int pulseDrawingWidth(int trainWidth, int clientWidth);

// The text of a pulse or gap width (position in half-cycles at frequency f): below one second
// "%d mSec" (truncated milliseconds), else "%.3f secs". Nothing without a positive frequency.
std::wstring pulseWidthText(int halfCycles, float frequency);

// The text of a duration: below one second "%d mSec" (truncated milliseconds), below a minute
// "%.3f seconds", else "%2d minute(s) %2d seconds" for the on label or "%2d min(s) %2d seconds" for
// the off label (whole minutes and the truncated seconds left over).
enum class DurationLabel { On, Off };
std::wstring pulseDurationText(double seconds, DurationLabel label);

// The on and off durations of a train: onRepeats and offRepeats periods (onSeconds + offSeconds),
// in float as the model computes them.
double onDuration(const ZQPulseTrain& train);
double offDuration(const ZQPulseTrain& train);

} // namespace ormid::zq::view
