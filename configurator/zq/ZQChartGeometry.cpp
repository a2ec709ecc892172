/*
 * Computes every position of the battery-curves chart from its size, display scale and a hardware
 * entry, without any widget or painter. chartLayout gives the three rectangles that every other
 * function reads. curveScale then fixes how one channel's life and range map onto the label area,
 * and curvePoints, readOff and the band and tick helpers place things with that scale. Every curve
 * evaluation goes through evaluate, which turns a thrown out_of_range or a non-finite result into
 * an empty optional, so callers skip a column or give up instead of drawing NaN. Value texts try a
 * fixed list of spots around the marker and take the first that fits the chart and avoids the
 * given rectangles.
 */
#include "configurator/zq/ZQChartGeometry.h"

#include "foundation/ui/DpiScaling.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace ormid::zq::view {
namespace {

using kem::windows::ui::snapToPixelCenter;

// Sizes at 100 % display scale, in pixels; each passes through layout.scaled before use, so at 150
// % the band half width becomes 6.75 before snapping. kTicks is a count and is not scaled.
constexpr float kPlotInsetX = 2.5f;
constexpr float kPlotInsetY = 13.5f;
constexpr float kLabelInset = 13.5f;
constexpr float kBandHalfWidth = 4.5f;
constexpr float kTextGap = 5.0f; // between the marker and a value text
constexpr float kLineGap = 2.0f; // between a read-off line and its text
constexpr float kTickLength = 9.0f;
constexpr float kLabelPad = 1.5f;
constexpr int kTicks = 7;

// A text of `size` beside the marker, right or left of it and below or above its line.
QRectF besideMarker(float markerX, float lineY, QSizeF size, bool right, bool below, const ChartLayout& layout)
{
    // Worked at 100 %: with the marker at 100, the line at 50 and a text of 40 x 12, right and
    // below gives x 105, y 52; left and above gives x 55, y 36.
    const double gap = layout.scaled(kTextGap);
    const double lineGap = layout.scaled(kLineGap);
    const double x = right ? markerX + gap : markerX - gap - size.width();
    const double y = below ? lineY + lineGap : lineY - lineGap - size.height();
    return QRectF(x, y, size.width(), size.height());
}

bool withinChart(const QRectF& box, const ChartLayout& layout)
{
    // Horizontally a text must stay within the label area, but vertically it may use the whole
    // chart height.
    return box.left() >= layout.label.left() && box.right() <= layout.label.right() && box.top() >= layout.full.top() &&
           box.bottom() <= layout.full.bottom();
}

bool clearOf(const QRectF& box, const std::vector<QRectF>& others)
{
    return std::none_of(others.begin(), others.end(), [&box](const QRectF& other) { return box.intersects(other); });
}

// The places of a value text: the first choice, then the same side of the marker across the line,
// then the other side of the marker below and above the line; after them each of these moved just
// below or above what it meets, so that a text can pass what covers its line.
std::vector<QRectF> valuePlaces(const QRectF& first, float markerX, float lineY, const ChartLayout& layout,
                                const std::vector<QRectF>& others)
{
    // Both sides are read back from the first choice itself: a right box starts past the marker
    // and a below box starts under the line.
    const bool right = first.left() > markerX;
    const bool below = first.top() > lineY;
    const QSizeF size = first.size();
    std::vector<QRectF> places{first, besideMarker(markerX, lineY, size, right, !below, layout),
                               besideMarker(markerX, lineY, size, !right, below, layout),
                               besideMarker(markerX, lineY, size, !right, !below, layout)};
    const double gap = layout.scaled(kLineGap);
    // `beside` is fixed at the four base places, so shifted places appended inside the loop are
    // never shifted again. Each base place that meets an obstacle adds two candidates: one with
    // its top just under that obstacle, one with its bottom just over it.
    for (std::size_t i = 0, beside = places.size(); i < beside; ++i) {
        for (const QRectF& other : others) {
            if (!places[i].intersects(other))
                continue;
            places.push_back(places[i].translated(0.0, other.bottom() + gap - places[i].top()));
            places.push_back(places[i].translated(0.0, other.top() - gap - places[i].bottom()));
        }
    }
    return places;
}

// The first place within the chart that meets neither `keepClear` nor `preferClear`, else the first
// that meets no `keepClear`, else the first within the chart, else the first choice moved into it.
QRectF placeBeside(const QRectF& first, float markerX, float lineY, const ChartLayout& layout,
                   const std::vector<QRectF>& keepClear, const std::vector<QRectF>& preferClear)
{
    std::vector<QRectF> all = keepClear;
    all.insert(all.end(), preferClear.begin(), preferClear.end());
    const std::vector<QRectF> places = valuePlaces(first, markerX, lineY, layout, all);
    // Two passes, strictest first: clear of every obstacle including preferClear, then clear of
    // keepClear only. Within each pass, place order lets the first choice win.
    for (const std::vector<QRectF>* others : std::array<const std::vector<QRectF>*, 2>{&all, &keepClear})
        for (const QRectF& place : places)
            if (withinChart(place, layout) && clearOf(place, *others))
                return place;
    for (const QRectF& place : places)
        if (withinChart(place, layout))
            return place;
    // Moved into the chart, the left and top edges winning in a chart too small for the text.
    QRectF moved = first;
    // Right is clamped before left and bottom before top, so in an area too small for the text its
    // left and top edges are the ones kept inside.
    moved.moveRight(std::min(moved.right(), layout.label.right()));
    moved.moveLeft(std::max(moved.left(), layout.label.left()));
    moved.moveBottom(std::min(moved.bottom(), layout.full.bottom()));
    moved.moveTop(std::max(moved.top(), layout.full.top()));
    return moved;
}

// Life (0) and range (1) at x; nothing when the channel has no full curves or a value is not finite.
std::optional<std::array<double, 2>> evaluate(const ZQHWConfig::Entry& entry, int channel, double x)
{
    std::array<double, 2> values{};
    // An out_of_range thrown by evaluateLifeRange becomes an empty result instead of leaving this
    // function.
    try {
        ZQHWConfig::evaluateLifeRange(channel, values, x, entry);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    if (!std::isfinite(values[0]) || !std::isfinite(values[1]))
        return std::nullopt;
    return values;
}

// Pixels per unit over a rise of `units`; 0 for a flat curve or a rise that is no finite number.
double scaleOver(double pixels, double units)
{
    const double rise = std::fabs(units);
    // Example: 160 pixels over a rise of 8 hours gives 20 pixels per hour. A rise of 0 gives 0
    // instead of an infinite scale, so that curve lies on its baseline.
    return rise > 0.0 && std::isfinite(rise) ? pixels / rise : 0.0;
}

} // namespace

// A label width of 200.7 gives 200; an empty label area gives 0.
int ChartLayout::sliderMaximum() const { return std::max(0, static_cast<int>(std::trunc(label.width()))); }

ChartLayout chartLayout(double width, double height, int scalePercent)
{
    ChartLayout layout;
    layout.scalePercent = scalePercent;
    layout.full = QRectF(0.0, 0.0, std::max(0.0, width), std::max(0.0, height));
    const double plotX = snapToPixelCenter(layout.scaled(kPlotInsetX));
    const double plotY = snapToPixelCenter(layout.scaled(kPlotInsetY));
    const double inset = snapToPixelCenter(layout.scaled(kLabelInset));
    layout.plot = layout.full.adjusted(plotX, plotY, -plotX, -plotY);
    layout.label = layout.full.adjusted(inset, inset + 1.0, -inset, -inset - 1.0);
    // A chart too small for its insets has empty areas, never negative ones.
    for (QRectF* area : {&layout.plot, &layout.label}) {
        if (area->width() < 0.0)
            area->setWidth(0.0);
        if (area->height() < 0.0)
            area->setHeight(0.0);
    }
    return layout;
}

double CurveScale::powerAt(int column) const
{
    // A single column would divide by zero below, so it maps to the lowest power.
    if (columns <= 1)
        return minPower;
    // The last column returns maxPower exactly, where the formula could fall short of it by
    // rounding. Example: min 1, max 21, 201 columns: column 100 gives 1 + 100 x 20 / 200 = 11.
    if (column >= columns - 1)
        return maxPower;
    return minPower + column * (maxPower - minPower) / (columns - 1);
}

std::optional<CurveScale> curveScale(const ZQHWConfig::Entry& entry, int channel, const ChartLayout& layout)
{
    const auto low = evaluate(entry, channel, entry.minPower);
    const auto high = evaluate(entry, channel, entry.maxPower);
    if (!low || !high)
        return std::nullopt;
    CurveScale scale;
    scale.channel = channel;
    scale.minPower = entry.minPower;
    scale.maxPower = entry.maxPower;
    // Example: life 10.2 at min and 3.7 at max gives a base of 11 and a rise of 3 - 11 = -8, so a
    // label height of 160 gives 20 pixels per hour. Range 50.6 to 120.2 gives a base of 50 and a
    // rise of 71.
    scale.lifeBase = std::ceil((*low)[0]);
    scale.rangeBase = std::floor((*low)[1]);
    scale.lifeScale = scaleOver(layout.label.height(), std::floor((*high)[0]) - scale.lifeBase);
    scale.rangeScale = scaleOver(layout.label.height(), std::ceil((*high)[1]) - scale.rangeBase);
    // One column per whole pixel, both ends included: a label width of 200.7 gives 201 columns,
    // one more than sliderMaximum.
    scale.columns = static_cast<int>(std::floor(layout.label.width())) + 1;
    return scale;
}

CurvePoints curvePoints(const ZQHWConfig::Entry& entry, const CurveScale& scale, const ChartLayout& layout)
{
    CurvePoints points;
    points.life.reserve(scale.columns);
    points.range.reserve(scale.columns);
    for (int column = 0; column < scale.columns; ++column) {
        // evaluate yields both values or neither, so a failing column is dropped from both curves
        // and the two vectors keep equal lengths and matching x values.
        const auto values = evaluate(entry, scale.channel, scale.powerAt(column));
        if (!values)
            continue;
        const double x = layout.label.left() + column;
        // fabs measures distance from the base on either side: life runs down from the label top,
        // and range runs up from the label bottom.
        points.life.emplace_back(x, layout.label.top() + scale.lifeScale * std::fabs((*values)[0] - scale.lifeBase));
        points.range.emplace_back(x,
                                  layout.label.bottom() - scale.rangeScale * std::fabs((*values)[1] - scale.rangeBase));
    }
    return points;
}

float percentX(const ChartLayout& layout, double percent)
{
    // Example: a label left of 14.5 and a width of 200 put 50 % at 114.5 before snapping.
    // Percentages outside 0 to 100 are not clamped.
    return snapToPixelCenter(static_cast<float>(layout.label.left() + layout.label.width() / 100.0 * percent));
}

QRectF optimalBand(const ChartLayout& layout, double optimalPercent)
{
    const float centre = percentX(layout, optimalPercent);
    const float half = snapToPixelCenter(layout.scaled(kBandHalfWidth));
    // The band spans the full chart height, half a pixel in from its top and bottom, not only the
    // label area.
    return QRectF(QPointF(centre - half, layout.full.top() + 0.5), QPointF(centre + half, layout.full.bottom() - 0.5));
}

std::optional<ReadOff> readOff(const ZQHWConfig::Entry& entry, const CurveScale& scale, const ChartLayout& layout,
                               double percent)
{
    // A non-finite percentage is rejected before it can reach the power or the marker x.
    if (!std::isfinite(percent))
        return std::nullopt;
    ReadOff result;
    result.markerX = percentX(layout, percent);
    result.power = scale.minPower + (scale.maxPower - scale.minPower) / 100.0 * percent;
    const auto values = evaluate(entry, scale.channel, result.power);
    if (!values)
        return std::nullopt;
    result.life = (*values)[0];
    result.range = (*values)[1];
    // The line heights come from curveBounds at this power, not from the values just read. Each is
    // rounded to the nearest whole pixel by floor(v + 0.5) and measured from the label top or
    // bottom without the curve bases.
    const std::array<double, 2> bounds = ZQHWConfig::curveBounds(entry, scale.channel, result.power);
    result.lifeY = static_cast<float>(layout.label.top() + std::floor(scale.lifeScale * bounds[0] + 0.5));
    result.rangeY = static_cast<float>(layout.label.bottom() - std::floor(scale.rangeScale * bounds[1] + 0.5));
    return result;
}

float tickLength(const ChartLayout& layout, int tick)
{
    // With seven ticks the factors run 3, 1, 2, 1, 2, 1, 3, so at 100 % the lengths are 9, 3, 6,
    // 3, 6, 3, 9 before snapping.
    const int factor = (tick == 0 || tick == kTicks - 1) ? 3 : (tick % 2 == 0 ? 2 : 1);
    return kem::windows::ui::snapToPixel(layout.scaled(kTickLength) / 3.0f * static_cast<float>(factor));
}

AxisLabelBoxes axisLabelBoxes(const ChartLayout& layout, double textHeight, double lifeLength, double rangeLength)
{
    const QRectF& plot = layout.plot;
    // From the axis: half its line, the middle tick and a pad.
    const double clearance = 0.5 + tickLength(layout, kTicks / 2) + layout.scaled(kLabelPad);
    const double middle = plot.center().y();
    AxisLabelBoxes boxes;
    // Width and height are swapped against the text's own extent because the text is drawn turned
    // a quarter.
    boxes.life = QRectF(plot.left() + clearance, middle - lifeLength / 2.0, textHeight, lifeLength);
    boxes.range = QRectF(plot.right() - clearance - textHeight, middle - rangeLength / 2.0, textHeight, rangeLength);
    return boxes;
}

QRectF rangeTextBox(float markerX, float lineY, float width, float height, const ChartLayout& layout)
{
    // Both sides flip together: right and below, else left and above. lifeTextBox mirrors this, so
    // the two first choices start on opposite sides of the marker.
    const bool right =
        besideMarker(markerX, lineY, {width, height}, true, true, layout).right() <= layout.label.right();
    return besideMarker(markerX, lineY, {width, height}, right, right, layout);
}

QRectF lifeTextBox(float markerX, float lineY, float width, float height, const ChartLayout& layout)
{
    const bool left = besideMarker(markerX, lineY, {width, height}, false, true, layout).left() >= layout.label.left();
    return besideMarker(markerX, lineY, {width, height}, !left, left, layout);
}

ValueTextBoxes valueTextBoxes(const ReadOff& at, QSizeF rangeSize, QSizeF lifeSize, const ChartLayout& layout,
                              const std::vector<QRectF>& keepClear, const std::vector<QRectF>& preferClear)
{
    ValueTextBoxes boxes;
    const QRectF range = rangeTextBox(at.markerX, at.rangeY, static_cast<float>(rangeSize.width()),
                                      static_cast<float>(rangeSize.height()), layout);
    // The range text is placed first, and its box becomes a hard obstacle for the life text. The
    // two texts can then overlap only in the last two fallbacks.
    boxes.range = placeBeside(range, at.markerX, at.rangeY, layout, keepClear, preferClear);

    std::vector<QRectF> clearOfRange = keepClear;
    clearOfRange.push_back(boxes.range);
    const QRectF life = lifeTextBox(at.markerX, at.lifeY, static_cast<float>(lifeSize.width()),
                                    static_cast<float>(lifeSize.height()), layout);
    boxes.life = placeBeside(life, at.markerX, at.lifeY, layout, clearOfRange, preferClear);
    return boxes;
}

std::wstring rangeValueText(double feet, const DistanceUnit& unit, const QLocale& locale)
{
    // Feet go through centimetres into the chosen unit. The locale picks the decimal separator, so
    // 30.48 prints as 30.5 or 30,5.
    const double value = fromCentimetres(toCentimetres(feet, DistanceUnit::Feet), unit);
    return (locale.toString(value, 'f', 1) + QLatin1Char(' ') + QString::fromStdWString(unit.name)).toStdWString();
}

std::wstring lifeValueText(double hours, const QLocale& locale)
{
    // std::round rounds halves away from zero, so 7.5 hours prints as 8 hrs.
    return (locale.toString(std::round(hours), 'f', 0) + QStringLiteral(" hrs")).toStdWString();
}

const DistanceUnit& distanceUnitOf(int id)
{
    const DistanceUnit* unit = DistanceUnit::find(id);
    // A null from find falls back to Centimetres, so the returned reference is never left unbound.
    return unit ? *unit : DistanceUnit::Centimetres;
}

} // namespace ormid::zq::view
