/*
 * Widget tests for the battery-curve chart. Each test gives the chart a ZQ transmitter config
 * through create, paints it with snapshot, and counts pixels of one colour inside regions taken
 * from the chart's own layout. The chart keeps reading the config it was given, so a test changes
 * dutyCycle and paints again to move the marker. Painting caches a static layer, counted by
 * staticDraws: a change of power leaves it alone, and refresh makes the next paint draw it once
 * more. Red pixels are the life curve, cyan the range curve and white the power marker.
 */
#include "configurator/zq/ZQBatteryCurvesWnd.h"

#include "configurator/zq/ZQDeviceLogic.h"
#include "configurator/zq/ZQViewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ormid::zq::view {
namespace {

using testing::countPixels;
using testing::isCyan;
using testing::isRed;
using testing::isTextGrey;
using testing::isWhite;
using testing::snapshot;

class ZQBatteryCurvesWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::loadProgramData();
        // 400 x 200 at 100 % is the size whose layout ZQChartGeometryTest works out: label area
        // 13.5 .. 386.5 by 14.5 .. 185.5, plot 2.5 .. 397.5.
        _chart.resize(400, 200);
        _chart.setScalePercent(100);
    }

    // The column of pixels at x, all the chart's height.
    QRect column(float x) const { return QRect(static_cast<int>(x), 0, 1, _chart.height()); }

    // gtest builds a new fixture, and so a new chart, for each test, so resizes and scale changes
    // do not carry over.
    ZQBatteryCurvesWnd _chart;
};

TEST_F(ZQBatteryCurvesWndTest, WithoutHardwareEntryReadsNoDataAndHasNoCurves)
{
    TransmitterConfig config = testing::zqTransmitter(1234, 100, 2, 1); // ZQ100 has no Lithium entry
    _chart.create(&config);
    // With no entry, the curves, the marker and the values must all be absent, as checked below.
    ASSERT_EQ(_chart.entry(), nullptr);
    const QImage image = snapshot(_chart, "chart-no-data");
    // 120 .. 280 by 80 .. 120 is the centre of the 400 x 200 chart; more than 50 grey text pixels
    // there stand for the message.
    EXPECT_GT(countPixels(image, isTextGrey, QRect(120, 80, 160, 40)), 50); // "No Data" in the middle
    // Between the axes (and their "Life" and "Range" labels): no curve and no marker.
    const QRect inside = _chart.layout().label.adjusted(8, 0, -8, 0).toAlignedRect();
    EXPECT_EQ(countPixels(image, isRed, inside), 0);
    EXPECT_EQ(countPixels(image, isCyan, inside), 0);
    EXPECT_EQ(countPixels(image, isWhite, inside), 0);
}

TEST_F(ZQBatteryCurvesWndTest, DrawsBothCurvesTheBandAndTheMarkerAtThePower)
{
    TransmitterConfig config = testing::zqTransmitter(1234);
    config.dutyCycle = 30.0f;
    _chart.create(&config);
    ASSERT_NE(_chart.entry(), nullptr);
    const QImage image = snapshot(_chart, "chart-curves");
    const ChartLayout layout = _chart.layout();

    // More than 300 pixels each means both curves run across the label area, which is 373 pixels
    // wide.
    EXPECT_GT(countPixels(image, isRed), 300);
    EXPECT_GT(countPixels(image, isCyan), 300);
    // The marker runs down the whole chart at 30 % of the label area.
    const float markerX = percentX(layout, 30.0);
    // column truncates markerX to a whole pixel. The height less ten lets a few pixels of that
    // column be covered by other drawing.
    EXPECT_GT(countPixels(image, isWhite, column(markerX)), _chart.height() - 10);
    // The band at the channel's optimal power.
    const double optimal = *optimalPower(*_chart.entry(), config.getChannel().id);
    const QRectF band = optimalBand(layout, optimal);
    const auto isBand = [](const QColor& c) { return c == QColor(64, 64, 0); };
    // The band is nine pixels wide and almost the full height, so 500 pixels of its colour leave
    // room for curves crossing it.
    EXPECT_GT(countPixels(image, isBand, band.toAlignedRect()), 500);
}

TEST_F(ZQBatteryCurvesWndTest, MarkerFollowsThePowerWithoutRedrawingTheStaticLayer)
{
    TransmitterConfig config = testing::zqTransmitter(1234);
    config.dutyCycle = 0.0f;
    _chart.create(&config);
    snapshot(_chart, "chart-at-0");
    const int draws = _chart.staticDraws();
    const ChartLayout layout = _chart.layout();

    config.dutyCycle = 100.0f;
    const QImage image = snapshot(_chart, "chart-at-100");
    // Moving the power repaints only the marker; the cached curves and axes are not drawn again.
    EXPECT_EQ(_chart.staticDraws(), draws);
    // 100 % puts the marker on the label area's right edge, 386.5, which is column 386. The middle
    // column must then hold no white.
    EXPECT_GT(countPixels(image, isWhite, column(layout.label.right())), _chart.height() - 10);
    EXPECT_EQ(countPixels(image, isWhite, column(percentX(layout, 50.0))), 0);

    _chart.refresh();
    snapshot(_chart, "chart-refreshed");
    EXPECT_EQ(_chart.staticDraws(), draws + 1);
}

TEST_F(ZQBatteryCurvesWndTest, GeometryIsKnownBeforeTheFirstPaint)
{
    // This chart is never created or shown, so its geometry comes from resize and the scale alone.
    ZQBatteryCurvesWnd chart;
    chart.setScalePercent(100);
    chart.resize(300, 150);
    // At 100 % the slider maximum is the width less 27, as 373 is for the 400-wide chart.
    EXPECT_EQ(chart.sliderMaximum(), 300 - 27);
    EXPECT_EQ(chart.staticDraws(), 0);
    chart.setScalePercent(200);
    // Changing the scale updates the band radius without a paint; 9 is bandRadius(200).
    EXPECT_EQ(chart.bandRadius(), 9);
}

TEST_F(ZQBatteryCurvesWndTest, LabelsStayInsideTheChartAndApartFromEachOtherAtEveryScale)
{
    TransmitterConfig config = testing::zqTransmitter(1234);
    _chart.create(&config);
    ASSERT_NE(_chart.entry(), nullptr);
    const double optimal = *optimalPower(*_chart.entry(), config.getChannel().id);
    for (const int scale : {100, 150, 200}) {
        // The chart grows with the scale, as the form that holds it does.
        _chart.setScalePercent(scale);
        _chart.resize(QSize(400, 200) * scale / 100);
        const ChartLayout layout = _chart.layout();
        for (const bool debug : {false, true}) {
            _chart.setDebugMode(debug);
            for (const double power : {0.0, 5.0, 25.0, 45.0, 50.0, optimal, 60.0, 75.0, 95.0, 100.0}) {
                SCOPED_TRACE(::testing::Message() << scale << " %, power " << power << (debug ? ", debug" : ""));
                config.dutyCycle = static_cast<float>(power);
                snapshot(_chart, "chart-labels-" + std::to_string(scale) + "-" +
                                     std::to_string(static_cast<int>(power)) + (debug ? "-debug" : ""));
                const std::optional<ZQBatteryCurvesWnd::Labels> labels = _chart.labels(layout);
                ASSERT_TRUE(labels);
                // The axis labels lie between the axes, clear of their lines.
                EXPECT_GT(labels->lifeAxis.left(), layout.plot.left() + 0.5);
                EXPECT_LT(labels->rangeAxis.right(), layout.plot.right() - 0.5);
                std::vector<std::pair<const char*, QRectF>> boxes{{"Life", labels->lifeAxis},
                                                                  {"Range", labels->rangeAxis},
                                                                  {"range value", labels->rangeValue},
                                                                  {"life value", labels->lifeValue}};
                // The power text is checked only in debug mode, so four boxes give six pairs and
                // five boxes give ten.
                if (debug)
                    boxes.emplace_back("power", labels->power);
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    EXPECT_TRUE(layout.full.contains(boxes[i].second)) << boxes[i].first;
                    for (std::size_t j = i + 1; j < boxes.size(); ++j)
                        EXPECT_FALSE(boxes[i].second.intersects(boxes[j].second))
                            << boxes[i].first << " and " << boxes[j].first;
                }
                // The values stay off the optimal band ("56" left of it and ",522.8 cm" right of it).
                const QRectF band = optimalBand(layout, optimal);
                EXPECT_FALSE(labels->rangeValue.intersects(band));
                EXPECT_FALSE(labels->lifeValue.intersects(band));
            }
        }
        _chart.setDebugMode(false);
        config.dutyCycle = 50.0f;
        // Nothing of "Range" on the right axis or beyond it, nothing of "Life" on the left one or before it.
        const QImage image = snapshot(_chart, "chart-labels-" + std::to_string(scale));
        // floor gives the axis's pixel column. At 100 % the right axis at 397.5 is column 397, and
        // the left axis at 2.5 is column 2, so red is counted over columns 0 .. 2.
        const int rightAxis = static_cast<int>(std::floor(layout.plot.right()));
        const int leftAxis = static_cast<int>(std::floor(layout.plot.left()));
        EXPECT_EQ(countPixels(image, isCyan, QRect(rightAxis, 0, _chart.width() - rightAxis, _chart.height())), 0)
            << scale;
        EXPECT_EQ(countPixels(image, isRed, QRect(0, 0, leftAxis + 1, _chart.height())), 0) << scale;
    }
}

TEST_F(ZQBatteryCurvesWndTest, DebugModeShowsTheAbsolutePower)
{
    TransmitterConfig config = testing::zqTransmitter(1234);
    config.dutyCycle = 50.0f;
    _chart.create(&config);
    const QRect middle(130, 75, 140, 50);
    const int plain = countPixels(snapshot(_chart, "chart-plain"), isTextGrey, middle);
    _chart.setDebugMode(true);
    const int debug = countPixels(snapshot(_chart, "chart-debug"), isTextGrey, middle);
    // The absolute power text adds more than 100 grey pixels to the middle.
    EXPECT_GT(debug, plain + 100);
}

} // namespace
} // namespace ormid::zq::view
