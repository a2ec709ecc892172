/*
 * Tests the chart's geometry as plain functions, without a widget. chartLayout turns a size and a
 * display scale into the full, plot and label rectangles. curveScale fits one channel's life and
 * range curves into the label area. curvePoints and readOff use that scale, and percentX,
 * optimalBand and the text-box functions place the marker, the band and the value texts. When
 * curveScale returns nullopt the chain stops, so the layout comes first, then the scale, then the
 * points or readings.
 */
#include "configurator/zq/ZQChartGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ormid::zq::view {
namespace {

// An entry whose channel 1 has straight curves: life falls from 100 to 20 hours and range rises
// from 100 to 900 feet over the powers 10 to 90.
ZQHWConfig::Entry linearEntry()
{
    // With these coefficients life is 110 - p and range is 10 p. At power 10 they give 100 and
    // 100, and at power 90 they give 20 and 900.
    ZQHWConfig::Entry entry(31030);
    entry.minPower = 10.0f;
    entry.maxPower = 90.0f;
    entry.optimalPower[1] = 60.0;
    entry.lifeCurve[1] = {0, 0, 0, -1.0, 110.0};
    entry.rangeCurve[1] = {0, 0, 0, 10.0, 0.0};
    return entry;
}

TEST(ChartLayoutTest, RectanglesInsetOnPixelCentresByScale)
{
    const struct {
        int scale;
        QRectF plot;
        QRectF label;
        int sliderMaximum;
    } cases[] = {
        // 2.5 -> 2.5 and 13.5 -> 13.5 at 100 %
        {100, QRectF(2.5, 13.5, 395, 173), QRectF(13.5, 14.5, 373, 171), 373},
        // 3.75 -> 3.5 and 20.25 -> 20.5 at 150 %
        {150, QRectF(3.5, 20.5, 393, 159), QRectF(20.5, 21.5, 359, 157), 359},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const ChartLayout layout = chartLayout(400, 200, c.scale);
        EXPECT_EQ(layout.full, QRectF(0, 0, 400, 200));
        EXPECT_EQ(layout.plot, c.plot);
        EXPECT_EQ(layout.label, c.label);
        // In both cases the slider maximum equals the label area's width, 373 and 359.
        EXPECT_EQ(layout.sliderMaximum(), c.sliderMaximum);
    }
}

TEST(ChartLayoutTest, TinyChartHasEmptyAreasAndNoSliderRange)
{
    // At 10 x 10 the insets overlap, and the areas collapse to zero size rather than a negative
    // one, which leaves the slider no range.
    const ChartLayout layout = chartLayout(10, 10, 100);
    EXPECT_EQ(layout.label.width(), 0.0);
    EXPECT_EQ(layout.label.height(), 0.0);
    EXPECT_EQ(layout.sliderMaximum(), 0);
    EXPECT_EQ(chartLayout(0, 0, 100).sliderMaximum(), 0);
}

TEST(CurveScaleTest, ScalesOverTheWholeUnitsOfEachCurve)
{
    const ChartLayout layout = chartLayout(400, 200, 100);
    const auto scale = curveScale(linearEntry(), 1, layout);
    ASSERT_TRUE(scale.has_value());
    // Both bases are the curves' values at the minimum power: 100 hours and 100 feet.
    EXPECT_DOUBLE_EQ(scale->lifeBase, 100.0);
    EXPECT_DOUBLE_EQ(scale->rangeBase, 100.0);
    // Each scale is the label height, 171, over the curve's span: 80 hours of life and 800 feet of
    // range.
    EXPECT_DOUBLE_EQ(scale->lifeScale, 171.0 / 80.0);
    EXPECT_DOUBLE_EQ(scale->rangeScale, 171.0 / 800.0);
    // There is one column per pixel of the 373-wide label area, both ends included, so the power
    // steps by 80 / 373 per column.
    EXPECT_EQ(scale->columns, 374);
    EXPECT_DOUBLE_EQ(scale->powerAt(0), 10.0);
    EXPECT_DOUBLE_EQ(scale->powerAt(373), 90.0); // the last column is the top of the range
}

TEST(CurveScaleTest, CurvesSpanTheLabelAreaFromCornerToCorner)
{
    const ChartLayout layout = chartLayout(400, 200, 100);
    const ZQHWConfig::Entry entry = linearEntry();
    const CurvePoints points = curvePoints(entry, *curveScale(entry, 1, layout), layout);
    ASSERT_EQ(points.life.size(), 374u);
    ASSERT_EQ(points.range.size(), 374u);
    // Life falls, so its first point is at the top. Range rises, so its first point is at the
    // bottom, 14.5 + 171 = 185.5.
    EXPECT_EQ(points.life.front(), QPointF(13.5, 14.5));   // full life at the top left
    EXPECT_EQ(points.range.front(), QPointF(13.5, 185.5)); // least range at the bottom left
    // The last x is 13.5 + 373. The y values come out of floating-point scaling, so they are
    // compared within a tolerance.
    EXPECT_DOUBLE_EQ(points.life.back().x(), 386.5);
    EXPECT_NEAR(points.life.back().y(), 185.5, 1e-9);
    EXPECT_NEAR(points.range.back().y(), 14.5, 1e-9);
}

TEST(CurveScaleTest, FlatCurveLiesOnItsBaselineWithoutInfiniteScale)
{
    ZQHWConfig::Entry entry = linearEntry();
    entry.lifeCurve[1] = {0, 0, 0, 0, 100.0};
    entry.rangeCurve[1] = {0, 0, 0, 0, 300.0};
    const ChartLayout layout = chartLayout(400, 200, 100);
    const auto scale = curveScale(entry, 1, layout);
    ASSERT_TRUE(scale.has_value());
    // A zero span gives a scale of 0 rather than a division by zero. Every point then sits on its
    // baseline: life at the top, range at the bottom.
    EXPECT_EQ(scale->lifeScale, 0.0);
    EXPECT_EQ(scale->rangeScale, 0.0);
    const CurvePoints points = curvePoints(entry, *scale, layout);
    for (const QPointF& point : points.life)
        ASSERT_DOUBLE_EQ(point.y(), layout.label.top());
    for (const QPointF& point : points.range)
        ASSERT_DOUBLE_EQ(point.y(), layout.label.bottom());
    const auto marker = readOff(entry, *scale, layout, 50.0);
    ASSERT_TRUE(marker.has_value());
    EXPECT_FLOAT_EQ(marker->lifeY, 14.5f);
    EXPECT_FLOAT_EQ(marker->rangeY, 185.5f);
}

TEST(CurveScaleTest, MissingOrUnreadableCurvesGiveNoScale)
{
    const ChartLayout layout = chartLayout(400, 200, 100);
    EXPECT_FALSE(curveScale(linearEntry(), 2, layout).has_value());
    ZQHWConfig::Entry entry = linearEntry();
    // A NaN coefficient makes the curve unreadable, which also gives no scale.
    entry.lifeCurve[1] = {0, 0, 0, 0, std::nan("")};
    EXPECT_FALSE(curveScale(entry, 1, layout).has_value());
}

TEST(ChartMarkerTest, MarkerRunsFromTheLabelAreasLeftToItsRight)
{
    const ChartLayout layout = chartLayout(400, 200, 100);
    EXPECT_FLOAT_EQ(percentX(layout, 0.0), 13.5f);
    EXPECT_FLOAT_EQ(percentX(layout, 100.0), 386.5f);
    EXPECT_FLOAT_EQ(percentX(layout, 50.0), 200.5f); // 13.5 + 186.5 = 200, on the pixel centre to its right
}

TEST(ChartMarkerTest, ReadOffAtTheCurrentPower)
{
    const ChartLayout layout = chartLayout(400, 200, 100);
    const ZQHWConfig::Entry entry = linearEntry();
    // At power 50, life is 110 - 50 = 60 hours and range is 500 feet.
    const auto marker = readOff(entry, *curveScale(entry, 1, layout), layout, 50.0);
    ASSERT_TRUE(marker.has_value());
    EXPECT_DOUBLE_EQ(marker->power, 50.0);
    EXPECT_DOUBLE_EQ(marker->life, 60.0);
    EXPECT_DOUBLE_EQ(marker->range, 500.0);
    // Offsets from the bases round half up to whole pixels. 171 / 80 x 40 = 85.5 becomes 86, so
    // lifeY is 100.5, and rangeY is 185.5 - 86 = 99.5.
    EXPECT_FLOAT_EQ(marker->lifeY, 14.5f + std::floor(171.0 / 80.0 * 40.0 + 0.5));
    EXPECT_FLOAT_EQ(marker->rangeY, 185.5f - std::floor(171.0 / 800.0 * 400.0 + 0.5));
    EXPECT_FALSE(readOff(entry, *curveScale(entry, 1, layout), layout, std::nan("")).has_value());
}

TEST(ChartMarkerTest, OptimalBandIsCentredOnTheOptimalPower)
{
    const ChartLayout layout = chartLayout(400, 200, 100);
    const QRectF band = optimalBand(layout, 60.0);
    const float centre = percentX(layout, 60.0);
    // The band reaches 4.5 either side of the centre, nine pixels in all, and spans the full
    // height on pixel centres.
    EXPECT_FLOAT_EQ(band.left(), centre - 4.5f);
    EXPECT_FLOAT_EQ(band.right(), centre + 4.5f);
    EXPECT_DOUBLE_EQ(band.top(), 0.5);
    EXPECT_DOUBLE_EQ(band.bottom(), 199.5);
}

TEST(ChartTextTest, ValueTextsChangeSideNearTheEdges)
{
    const ChartLayout layout = chartLayout(400, 200, 100); // label 13.5 .. 386.5
    const float w = 60.0f;
    const float h = 10.0f;
    const struct {
        const char* what;
        float markerX;
        QRectF range;
        QRectF life;
    } cases[] = {
        {"in the middle: range right and below, life left and below", 200.0f, QRectF(205, 102, w, h),
         QRectF(135, 102, w, h)},
        {"near the right edge the range text goes left and above", 330.0f, QRectF(265, 88, w, h),
         QRectF(265, 102, w, h)},
        {"just fitting on the right", 321.5f, QRectF(326.5, 102, w, h), QRectF(256.5, 102, w, h)},
        {"near the left edge the life text goes right and above", 50.0f, QRectF(55, 102, w, h), QRectF(55, 88, w, h)},
    };
    // Each 60 x 10 box sits 5 from the marker and 2 above or below y = 100. Range goes right
    // unless marker + 65 passes 386.5: 330 + 65 = 395 does, so it moves to 265 and above, to 88,
    // while 321.5 + 65 = 386.5 just fits. Life goes left unless marker - 65 passes 13.5: 50 - 65 =
    // -15 does, so it moves to 55.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rangeTextBox(c.markerX, 100.0f, w, h, layout), c.range);
        EXPECT_EQ(lifeTextBox(c.markerX, 100.0f, w, h, layout), c.life);
    }
}

TEST(ChartTextTest, ValueTextsInTheLocaleAndUnit)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Range values come in feet: 1000 ft is 304.8 m, written with the locale's separators.
    EXPECT_EQ(rangeValueText(1000.0, DistanceUnit::Feet, english), L"1,000.0 ft");
    EXPECT_EQ(rangeValueText(1000.0, DistanceUnit::Metres, english), L"304.8 m");
    EXPECT_EQ(rangeValueText(1000.0, DistanceUnit::Metres, german), L"304,8 m");
    // distanceUnitOf(1) is centimetres, so 100 ft shows as 3,048.0 cm. Life is rounded to whole
    // hours.
    EXPECT_EQ(rangeValueText(100.0, distanceUnitOf(1), english), L"3,048.0 cm");
    EXPECT_EQ(lifeValueText(1234.6, english), L"1,235 hrs");
    // distanceUnitOf returns a reference to a unit object, which is compared here by address.
    EXPECT_EQ(&distanceUnitOf(99), &DistanceUnit::Centimetres);
}

} // namespace
} // namespace ormid::zq::view
