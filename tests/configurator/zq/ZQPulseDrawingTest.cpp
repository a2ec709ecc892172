/*
 * Checks the drawing arithmetic behind the pulse preview. A ZQPulseTrain turns a configuration's
 * half-cycle counts into pixel counts, and pulseTrainSamples lays those out as one sample per
 * pixel. sampleX, pulseTrainWidth and waveformOutline then map the samples onto a scaled window.
 * Further tests cover the dot grid, the scroll range, the width and duration texts and the total
 * on and off durations. The trains are built through pulseConfig, so their widths are counted in
 * half-cycles of the same channel.
 */
#include "configurator/zq/ZQPulseDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace ormid::zq::view {
namespace {

// A configuration at 25.391 Hz (half-cycles of 1/50.782 s) with the given counts.
TransmitterConfig pulseConfig(std::uint16_t onWidth, std::uint16_t onRepeats, std::uint16_t offWidth,
                              std::uint16_t offRepeats)
{
    TransmitterConfig config;
    config.frequency = FrequencyChannel::Korrin4.frequency;
    config.onWidth = onWidth;
    config.onRepeats = onRepeats;
    config.offWidth = offWidth;
    config.offRepeats = offRepeats;
    return config;
}

// Expected sample count from the train's own fields: each on and off repeat is one full cycle of
// onPixels + offPixels, plus the silent lead-in and tail. For 38/2/76/1 it gives 3 × 36 + 16 + 0 =
// 124, the literal checked below, so trailingPixels is 0 when there is an off gap.
int sampleCount(const ZQPulseTrain& train)
{
    return (train.onRepeats + train.offRepeats) * (train.onPixels + train.offPixels) + train.leadingPixels +
           train.trailingPixels;
}

TEST(PulseSamplesTest, OneCycleInOrder)
{
    // 38 and 76 half-cycles: 12 and 24 pixels.
    const ZQPulseTrain train(pulseConfig(38, 2, 76, 1));
    ASSERT_EQ(train.onPixels, 12);
    ASSERT_EQ(train.offPixels, 24);
    const std::vector<int> samples = pulseTrainSamples(train);
    ASSERT_EQ(static_cast<int>(samples.size()), sampleCount(train));
    ASSERT_EQ(samples.size(), 16u + 2 * 36 + 36);

    // Expected layout: 16 silent samples before the first pulse, then each on repeat as 12 samples
    // at kOnSample followed by its 24-sample gap.
    std::vector<int> expected(16, 0);
    for (int repeat = 0; repeat < 2; ++repeat) {
        expected.insert(expected.end(), 12, kOnSample);
        expected.insert(expected.end(), 24, 0);
    }
    // The single off repeat adds one whole silent cycle of 12 + 24 = 36 samples in place of a
    // pulse.
    expected.insert(expected.end(), 36, 0);
    EXPECT_EQ(samples, expected);
}

TEST(PulseSamplesTest, WithoutGapTheCycleEndsWithOneSilentSecond)
{
    // With no off gap the tail is 16 silent samples, the same as the lead-in, so the train is 16 +
    // 12 + 16 = 44 samples and the pulse starts at index 16.
    const ZQPulseTrain train(pulseConfig(38, 1, 0, 0));
    const std::vector<int> samples = pulseTrainSamples(train);
    ASSERT_EQ(samples.size(), 16u + 12 + 16);
    EXPECT_TRUE(std::all_of(samples.end() - 16, samples.end(), [](int v) { return v == 0; }));
    EXPECT_EQ(samples[16], kOnSample);
}

TEST(PulseSamplesTest, TrainSpansTheWholeWidthAtEveryScale)
{
    const ZQPulseTrain train(pulseConfig(38, 3, 76, 2));
    const int n = sampleCount(train);
    const struct {
        int scale;
        int width;
    } cases[] = {{100, n}, {125, (n * 125 + 50) / 100}, {150, (n * 150 + 50) / 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const int width = pulseTrainWidth(n, c.scale);
        EXPECT_EQ(width, c.width);
        EXPECT_DOUBLE_EQ(sampleX(0, n, width), 0.0);
        EXPECT_DOUBLE_EQ(sampleX(n, n, width), width);
        // sampleX is linear in the index, so the middle sample lands at (n / 2) × width / n, here
        // 98 × 245 / 196 = 122.5 at 125 %.
        EXPECT_DOUBLE_EQ(sampleX(n / 2, n, width), static_cast<double>(n / 2) * width / n);
        const std::vector<QPointF> outline = waveformOutline(pulseTrainSamples(train), width, 184, c.scale);
        // The outline closes back on the baseline at the drawing height 184, one point after the
        // last sample's right edge.
        EXPECT_EQ(outline.back(), QPointF(width, 184));
        EXPECT_DOUBLE_EQ(outline[outline.size() - 2].x(), width); // the last sample ends at the right edge
        EXPECT_LT(outline[outline.size() - 3].x(), width);
    }
}

TEST(PulseSamplesTest, OutlineRisesForOnSamplesAndKeepsTheBaseline)
{
    const std::vector<int> samples{0, kOnSample, 0};
    const struct {
        int scale;
        double on;
        double off;
    } cases[] = {{100, 184 - 72, 184 - 4}, {150, 184 - 108, 184 - 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const std::vector<QPointF> outline = waveformOutline(samples, 30, 184, c.scale);
        // Three samples over 30 pixels give 10 pixels each. The outline leaves the baseline at x
        // 0, draws each sample as a flat step between its left and right edges, and returns to the
        // baseline at x 30.
        const std::vector<QPointF> expected{{0, 184},   {0, c.off},  {10, c.off}, {10, c.on},
                                            {20, c.on}, {20, c.off}, {30, c.off}, {30, 184}};
        EXPECT_EQ(outline, expected);
    }
}

TEST(PulseGridTest, DotsEveryTwentyPixelsFromTheScaledStart)
{
    // Unscaled, dots start at (14, 12) and repeat every 20 pixels inside the 60 × 45 area, so x
    // takes 14, 34 and 54 and y takes 12 and 32; 74 and 52 fall outside.
    const std::vector<QPoint> dots = gridDots(60, 45, 100);
    const std::vector<QPoint> expected{{14, 12}, {34, 12}, {54, 12}, {14, 32}, {34, 32}, {54, 32}};
    EXPECT_EQ(dots, expected);
    // At 200 % both the start and the spacing double: the start is (28, 24), and the next x of 68
    // and next y of 64 are outside, leaving one dot.
    const std::vector<QPoint> scaled = gridDots(60, 45, 200);
    const std::vector<QPoint> expectedScaled{{28, 24}};
    EXPECT_EQ(scaled, expectedScaled);
}

TEST(PulseScrollTest, RangeEndsAtTheLastPage)
{
    // In the wider case the range's first value is 1000 − 300 = 700, the offset that shows the
    // train's last 300 pixels. A train no wider than the window gets a zero range, and the drawing
    // width is the larger of train and window.
    const struct {
        const char* what;
        int train;
        int client;
        PulseScrollRange range;
        int drawing;
    } cases[] = {
        {"wider train scrolls to its end", 1000, 300, {700, 300, true}, 1000},
        {"a train as wide as the window does not scroll", 300, 300, {0, 300, false}, 300},
        {"a narrower train does not scroll and the picture fills the window", 200, 300, {0, 300, false}, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pulseScrollRange(c.train, c.client), c.range);
        EXPECT_EQ(pulseDrawingWidth(c.train, c.client), c.drawing);
    }
}

TEST(PulseTextTest, WidthTexts)
{
    // Half-cycles last 1 / (2 × frequency) seconds: 25 at 50 Hz is 0.25 s, written in
    // milliseconds, and from one second up the text switches to seconds with three decimals. 38 at
    // the channel's 25.391 Hz is about 0.748 s. A zero frequency gives no text.
    const struct {
        int halfCycles;
        float frequency;
        std::wstring text;
    } cases[] = {
        {25, 50.0f, L"250 mSec"},
        {150, 50.0f, L"1.500 secs"},
        {100, 50.0f, L"1.000 secs"},
        {38, FrequencyChannel::Korrin4.frequency, L"748 mSec"},
        {10, 0.0f, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.halfCycles);
        EXPECT_EQ(pulseWidthText(c.halfCycles, c.frequency), c.text);
    }
}

TEST(PulseTextTest, DurationTexts)
{
    // Minutes appear from 60 s on, with whole seconds cut rather than rounded: 125.7 s is 2
    // minutes and 5 seconds. The On label writes minute(s), the Off label min(s), and both numbers
    // are padded to two characters.
    const struct {
        double seconds;
        DurationLabel label;
        std::wstring text;
    } cases[] = {
        {0.25, DurationLabel::On, L"250 mSec"},
        {1.5, DurationLabel::On, L"1.500 seconds"},
        {59.9, DurationLabel::Off, L"59.900 seconds"},
        {125.0, DurationLabel::On, L" 2 minute(s)  5 seconds"},
        {125.7, DurationLabel::Off, L" 2 min(s)  5 seconds"},
        {581.0, DurationLabel::Off, L" 9 min(s) 41 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(pulseDurationText(c.seconds, c.label), c.text);
    }
}

TEST(PulseTextTest, DurationsOfTheOnAndOffPeriods)
{
    const ZQPulseTrain train(pulseConfig(38, 2, 76, 3));
    // onDuration and offDuration are each a repeat count times one full on-plus-off period: 2 and
    // 3 periods here.
    const float period = train.onSeconds + train.offSeconds;
    EXPECT_DOUBLE_EQ(onDuration(train), 2.0f * period);
    EXPECT_DOUBLE_EQ(offDuration(train), 3.0f * period);
}

} // namespace
} // namespace ormid::zq::view
