#pragma once

// The geometry of the battery-curves chart, as plain functions over the chart's size, the display
// scale and a hardware entry: its three rectangles (the whole chart, the plot between the axes and
// the label area the curves span), the scales of the two curves, the points of both curves, the
// optimal band, the current-power marker with the values read off there, and where the two value
// texts go so that they stay inside the chart.
//
// Pure functions; any thread. A flat curve, a chart without width and curves that give no finite
// number are handled without infinite or undefined values.

#include "dongle/Units.h"
#include "zq/ZQHWConfig.h"

#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <string>
#include <vector>

namespace ormid::zq::view {

// The three rectangles of a chart of width x height at a display scale (percent): plot = the whole
// chart inset by the pixel centre of 2.5 left and right and of 13.5 top and bottom (scaled); label =
// the chart inset by the pixel centre of 13.5 on all sides, then one more pixel top and bottom.
struct ChartLayout {
    QRectF full;
    QRectF plot;
    QRectF label;
    int scalePercent = 100;

    // The power slider's range: 0 to the label width truncated (never below 0).
    int sliderMaximum() const;
    // v scaled by the display scale.
    float scaled(float v) const { return v * static_cast<float>(scalePercent) / 100.0f; }
};

ChartLayout chartLayout(double width, double height, int scalePercent);

// How the curves of one channel map onto the label area: the power of each column and the pixels
// per hour of life and per foot of range, measured from the whole hours and feet at the lowest
// power (life from ceil(life(min)) down, range from floor(range(min)) up). A curve that rises or
// falls less than one whole unit over the range is flat: its scale is 0 and it lies on its
// baseline (life along the top, range along the bottom).
struct CurveScale {
    int channel = 0;
    double minPower = 0.0;
    double maxPower = 0.0;
    double lifeScale = 0.0;
    double rangeScale = 0.0;
    double lifeBase = 0.0;  // ceil(life(min))
    double rangeBase = 0.0; // floor(range(min))
    int columns = 1;        // label columns, the first at label.left, the last at label.right

    // The absolute power of column k: min + k x (max - min) / (columns - 1); the last column is
    // the top of the range.
    double powerAt(int column) const;
};

// The scale of a channel's curves; nothing when the entry has no full curves for the channel or
// they give no finite number at the ends of the range.
std::optional<CurveScale> curveScale(const ZQHWConfig::Entry& entry, int channel, const ChartLayout& layout);

// The points of both curves, one per column; a column whose curve gives no finite number is left
// out of that curve.
struct CurvePoints {
    std::vector<QPointF> life;
    std::vector<QPointF> range;
};
CurvePoints curvePoints(const ZQHWConfig::Entry& entry, const CurveScale& scale, const ChartLayout& layout);

// The x of a power percentage on the label area, on a pixel centre: label.left at 0 %, label.right
// at 100 %.
float percentX(const ChartLayout& layout, double percent);

// The optimal band: centred on the optimal power, half the scaled 4.5 wide, from the chart's top to
// its bottom (half a pixel in).
QRectF optimalBand(const ChartLayout& layout, double optimalPercent);

// The marker at the current power and the values read off there.
struct ReadOff {
    float markerX = 0.0f;
    double power = 0.0;  // absolute
    double life = 0.0;   // hours
    double range = 0.0;  // feet
    float lifeY = 0.0f;  // label.top + the life's distance from its base
    float rangeY = 0.0f; // label.bottom - the range's distance from its base
};
// Nothing when the curves give no finite number at that power.
std::optional<ReadOff> readOff(const ZQHWConfig::Entry& entry, const CurveScale& scale, const ChartLayout& layout,
                               double percent);

// The length of tick i of the seven on each axis (0 at the top): the scaled 9 at both ends, two
// thirds of it at the even ticks and a third at the odd ones, on whole pixels.
float tickLength(const ChartLayout& layout, int tick);

// The rectangles of the axis labels on the chart, each text turned a quarter to run along its
// axis: "Life" up the left axis, "Range" down the right one. Each is `textHeight` wide and as high
// as its text is long (`lifeLength`, `rangeLength`), centred on the plot's height, inside the plot
// and clear of its axis and of the axis's middle tick.
struct AxisLabelBoxes {
    QRectF life;
    QRectF range;
};
AxisLabelBoxes axisLabelBoxes(const ChartLayout& layout, double textHeight, double lifeLength, double rangeLength);

// Where a value text of width x height goes beside the marker, as the first choice. The range text
// goes right of the marker, below its line, while it ends within the label area, else left of it,
// above the line; the life text goes left of the marker, below its line, while it starts within
// the label area, else right of it, above the line. The gaps (5 from the marker, which clears the
// optimal band, and 2 from the line) are scaled.
QRectF rangeTextBox(float markerX, float lineY, float width, float height, const ChartLayout& layout);
QRectF lifeTextBox(float markerX, float lineY, float width, float height, const ChartLayout& layout);

// Where both value texts go: each at the first of its places beside the marker (the first choice,
// then the other side of the line, then the other side of the marker below and above the line,
// then these moved just past what they meet) that lies within the label area's width and the
// chart's height and meets nothing of `keepClear` (the axis labels, a power shown over the chart)
// or `preferClear` (the optimal band) and, for the life text, not the range text. When no place
// does, the first that meets only `preferClear`, else the first within the chart, else the first
// choice moved into the chart.
struct ValueTextBoxes {
    QRectF range;
    QRectF life;
};
ValueTextBoxes valueTextBoxes(const ReadOff& at, QSizeF rangeSize, QSizeF lifeSize, const ChartLayout& layout,
                              const std::vector<QRectF>& keepClear, const std::vector<QRectF>& preferClear = {});

// The value texts: the range in the distance unit (from feet), fixed with one decimal in the
// locale, then a blank and the unit's name; the life in whole hours in the locale, then " hrs".
std::wstring rangeValueText(double feet, const DistanceUnit& unit, const QLocale& locale);
std::wstring lifeValueText(double hours, const QLocale& locale);

// The distance unit of a `UOM` setting (a DistanceUnit id); centimetres for an id without a unit.
const DistanceUnit& distanceUnitOf(int id);

} // namespace ormid::zq::view
