/*
 * Tests the plain rules behind the ZQ editor's controls, each as a table of cases.
 * sliderPositionForPower and powerForSliderPosition convert between a percent power and a position
 * on a SliderRange. powerForThumb and thumbHoldsPower use that rounding to decide which stored
 * power a thumb position stands for. optimalSliderPosition gives -1 for no optimum, the same value
 * bandStep takes as no band, and bandRadius gives the band's half-width. The rest covers pulse
 * counts, their defaults and clamping, and when Save is enabled.
 */
#include "configurator/zq/ZQDeviceLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ormid::zq::view {
namespace {

// 201 positions, each half a percent of power.
constexpr SliderRange kRange{0, 200};

// The position is low + percent / 100 x width, rounded half up and clamped into the range. A
// percent that is not finite gives none, even infinity, which is not clamped to the top.
TEST(PowerSliderTest, PositionOfAPowerRoundsToTheNearestStepWithinTheRange)
{
    const struct {
        float percent;
        SliderRange range;
        std::optional<int> position;
    } cases[] = {
        {0.0f, kRange, 0},
        {100.0f, kRange, 200},
        {50.0f, kRange, 100},
        {57.9f, kRange, 116},   // 115.8 rounds up
        {57.7f, kRange, 115},   // 115.4 rounds down
        {0.25f, {0, 200}, 1},   // 0.5 goes up
        {50.0f, {10, 110}, 60}, // the low end is added
        {150.0f, kRange, 200},  // never beyond the range
        {-5.0f, kRange, 0},
        {std::numeric_limits<float>::quiet_NaN(), kRange, std::nullopt},
        {std::numeric_limits<float>::infinity(), kRange, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "% on " << c.range.low << ".." << c.range.high);
        EXPECT_EQ(sliderPositionForPower(c.percent, c.range), c.position);
    }
}

// Position 116 of 200 is 58 %. The division is done in floating point, so 1 of 3 gives 33.33 %. A
// range with no width gives none instead of dividing by zero.
TEST(PowerSliderTest, PowerOfAPositionDividesAsFloatsAndNeedsARangeWithWidth)
{
    EXPECT_FLOAT_EQ(*powerForSliderPosition(116, kRange), 58.0f);
    EXPECT_FLOAT_EQ(*powerForSliderPosition(1, {0, 3}), 100.0f / 3.0f); // no integer division
    EXPECT_FLOAT_EQ(*powerForSliderPosition(200, kRange), 100.0f);
    EXPECT_EQ(powerForSliderPosition(0, {0, 0}), std::nullopt);
    EXPECT_EQ(powerForSliderPosition(5, {5, 5}), std::nullopt);
}

// The selected power wins if it rounds to the thumb's position, then the working power, else the
// position's own power. In case 1, 57.9 gives 115.8, so it holds 116 and wins over 58.0. In case
// 2, 20 gives 40, but 57.8 gives 115.6, which is 116. In case 3 both give 116, not 117, so 117 / 2
// = 58.5.
TEST(PowerSliderTest, ThumbKeepsThePowerOfTheRecordItStillHolds)
{
    const struct {
        const char* what;
        int position;
        std::optional<float> selected;
        std::optional<float> working;
        std::optional<float> expected;
    } cases[] = {
        {"the selected record's own power", 116, 57.9f, 58.0f, 57.9f},
        {"the working power when the selected one is elsewhere", 116, 20.0f, 57.8f, 57.8f},
        {"the position's own power when neither is held", 117, 57.9f, 57.8f, 58.5f},
        {"no records", 117, std::nullopt, std::nullopt, 58.5f},
        {"a record without a number is never held", 100, std::numeric_limits<float>::quiet_NaN(), std::nullopt, 50.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<float> power = powerForThumb(c.position, kRange, c.selected, c.working);
        ASSERT_TRUE(power.has_value());
        EXPECT_FLOAT_EQ(*power, *c.expected);
    }
    EXPECT_EQ(powerForThumb(0, {0, 0}, 50.0f, 50.0f), std::nullopt);
}

TEST(PowerSliderTest, RecordsCompareByTheirThumbPosition)
{
    // A record holds the thumb when its power rounds to the same position, so 57.9 and 58.0 both
    // hold 116. A NaN power never does.
    EXPECT_TRUE(thumbHoldsPower(116, 57.9f, kRange));
    EXPECT_TRUE(thumbHoldsPower(116, 58.0f, kRange)); // a different power on the same position
    EXPECT_FALSE(thumbHoldsPower(117, 57.9f, kRange));
    EXPECT_FALSE(thumbHoldsPower(0, std::numeric_limits<float>::quiet_NaN(), kRange));
}

TEST(PowerSliderTest, OptimalPositionStaysOnTheSlider)
{
    const struct {
        std::optional<double> optimal;
        SliderRange range;
        int position;
    } cases[] = {
        {60.0, kRange, 120},                       // trunc(201 x 0.6) = 120
        {55.0, kRange, 110}, {100.0, kRange, 200}, // 201 would be one past the top
        {0.0, kRange, 0},    {std::nullopt, kRange, -1}, {std::numeric_limits<double>::quiet_NaN(), kRange, -1},
        {-1.0, kRange, -1},  {-0.4, kRange, -1}, // negative: none, not the bottom of the slider
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.optimal ? *c.optimal : -1.0));
        EXPECT_EQ(optimalSliderPosition(c.optimal, c.range), c.position);
    }
}

TEST(PowerSliderTest, OptimalPowerComesFromTheChannelOrIsMissing)
{
    ZQHWConfig::Entry entry(31030);
    entry.optimalPower[1] = 57.0;
    // optimalPower reads the value stored for the channel. A channel with nothing stored gives
    // nullopt, while zero counts as an optimum.
    EXPECT_EQ(optimalPower(entry, 1), 57.0);
    EXPECT_EQ(optimalPower(entry, 2), std::nullopt);
    // A negative optimal power is none: no band, no optimal position.
    entry.optimalPower[3] = -1.0;
    EXPECT_EQ(optimalPower(entry, 3), std::nullopt);
    entry.optimalPower[4] = 0.0;
    EXPECT_EQ(optimalPower(entry, 4), 0.0);
}

TEST(SnapBandTest, RadiusFollowsTheDisplayScale)
{
    const struct {
        int scale;
        int radius;
    } cases[] = {{100, 4}, {125, 5}, {150, 6}, {175, 7}, {200, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(bandRadius(c.scale), c.radius);
    }
}

// With optimum 120 and radius 4, both 117 and 124 snap, so the band reaches 4 from the optimum.
// The expected fields are position, active, snapped, cursorShift, setThumb and atOptimal.
// cursorShift is the snap distance: 120 - 117 = 3 and 120 - 124 = -4. An arrow press in an active
// band jumps one past its far edge and sets the thumb: 120 + 4 + 1 = 125 or 115, and 127 or 110 at
// radius 6 or 9.
TEST(SnapBandTest, StepsOfTheBand)
{
    const int optimal = 120;
    const struct {
        const char* what;
        int position;
        SliderAction action;
        bool active;
        int radius;
        BandResult expected;
    } cases[] = {
        {"dragging outside the band changes nothing",
         110,
         SliderAction::Track,
         false,
         4,
         {110, false, false, 0, false, false}},
        {"dragging into the band snaps to the optimum",
         117,
         SliderAction::Track,
         false,
         4,
         {120, true, true, 3, true, true}},
        {"an arrow key into the band snaps too",
         124,
         SliderAction::LineLeft,
         false,
         4,
         {120, true, true, -4, true, true}},
        {"dragging inside an active band keeps the place",
         122,
         SliderAction::Track,
         true,
         4,
         {122, true, false, 0, true, false}},
        {"right arrow leaves the band in one press",
         121,
         SliderAction::LineRight,
         true,
         4,
         {125, false, false, 0, true, false}},
        {"left arrow leaves the band in one press",
         119,
         SliderAction::LineLeft,
         true,
         4,
         {115, false, false, 0, true, false}},
        {"at 150 % the arrow still leaves it",
         121,
         SliderAction::LineRight,
         true,
         6,
         {127, false, false, 0, true, false}},
        {"at 200 % the arrow still leaves it",
         119,
         SliderAction::LineLeft,
         true,
         9,
         {110, false, false, 0, true, false}},
        {"a page step inside keeps its place",
         123,
         SliderAction::PageRight,
         true,
         4,
         {123, true, false, 0, true, false}},
        {"leaving the band by dragging deactivates it",
         126,
         SliderAction::Track,
         true,
         4,
         {126, false, false, 0, false, false}},
        {"the end of a drag at the optimum says so",
         120,
         SliderAction::EndScroll,
         true,
         4,
         {120, true, false, 0, false, true}},
    };
    // Ending a drag on the optimum reports atOptimal and clears active, while a drag out of the
    // band only clears active.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BandResult result = bandStep({c.position, c.action, c.active, optimal, c.radius, kRange});
        EXPECT_EQ(result.position, c.expected.position);
        EXPECT_EQ(result.active, c.expected.active);
        EXPECT_EQ(result.snapped, c.expected.snapped);
        EXPECT_EQ(result.cursorShift, c.expected.cursorShift);
        EXPECT_EQ(result.setThumb, c.expected.setThumb);
        EXPECT_EQ(result.atOptimal, c.expected.atOptimal);
    }
}

TEST(SnapBandTest, NoOptimalPowerNoBand)
{
    // An optimum of -1 leaves the position as it is and never activates the band.
    const BandResult result = bandStep({3, SliderAction::Track, false, -1, 4, kRange});
    EXPECT_EQ(result.position, 3);
    EXPECT_FALSE(result.active);
    EXPECT_FALSE(result.setThumb);
    EXPECT_FALSE(result.atOptimal);
}

TEST(SnapBandTest, LeavingTheBandStopsAtTheSliderEnds)
{
    // Leaving left from optimum 2 would go to 2 - 5 = -3, which is clamped to 0. That is still
    // within 4 of the optimum, so the band stays active.
    const BandResult low = bandStep({1, SliderAction::LineLeft, true, 2, 4, kRange});
    EXPECT_EQ(low.position, 0);
    EXPECT_TRUE(low.active); // still inside: the slider ends there
    // Likewise 198 + 5 = 203 is clamped to the top, 200.
    const BandResult high = bandStep({199, SliderAction::LineRight, true, 198, 4, kRange});
    EXPECT_EQ(high.position, 200);
}

TEST(PulseDefaultsTest, HalfCyclesOfThreeQuarterSecondsPerChannel)
{
    const struct {
        const char* channel;
        float frequency;
        PulseCounts counts;
    } cases[] = {
        {"1", DeviceChannel::Korrin1.frequency, {26, 1, 53, 0}},
        {"4", DeviceChannel::Korrin4.frequency, {38, 1, 76, 0}},
        {"7", DeviceChannel::Korrin7.frequency, {47, 1, 94, 0}},
        {"Legacy", DeviceChannel::Legacy.frequency, {33, 1, 65, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        // Each channel's frequency gives its own widths. The second and fourth values are 1 and 0
        // on every channel listed.
        EXPECT_EQ(pulseDefaults(c.frequency), c.counts);
    }
}

TEST(PulseDefaultsTest, FrequencyOfTheChannel)
{
    TransmitterConfig config;
    config.frequency = FrequencyChannel::Legacy.frequency;
    // pulseFrequency returns the config's frequency as it stands, here the Legacy channel's
    // 21.768.
    EXPECT_FLOAT_EQ(pulseFrequency(config), 21.768f);
    config.frequency = 0.0f; // no channel: its own
    EXPECT_FLOAT_EQ(pulseFrequency(config), 0.0f);
}

TEST(PulseClampTest, PreviewLimitsWithAndWithoutHardwareEntry)
{
    ZQHWConfig::Entry entry(31030);
    const struct {
        const char* what;
        bool withEntry;
        PulseCounts before;
        PulseCounts after;
        bool changed;
    } cases[] = {
        {"inside every limit", true, {38, 1, 76, 0}, {38, 1, 76, 0}, false},
        {"widths raised to the channel's minimum", true, {5, 1, 6, 0}, {17, 1, 17, 0}, true},
        {"widths lowered to 511", true, {600, 1, 512, 0}, {511, 1, 511, 0}, true},
        {"repeats into 1..10 and 0..20", true, {38, 0, 76, 21}, {38, 1, 76, 20}, true},
        {"too many on repeats", true, {38, 11, 76, 0}, {38, 10, 76, 0}, true},
        {"without entry the widths stay", false, {5, 1, 6, 0}, {5, 1, 6, 0}, false},
        {"without entry the repeats are still clamped", false, {5, 0, 6, 25}, {5, 1, 6, 20}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TransmitterConfig config;
        config.frequency = FrequencyChannel::Korrin4.frequency;
        setPulseCounts(config, c.before);
        // clampPulseForPreview changes the config in place and reports whether any count moved.
        // With an entry, on this Korrin4 config, the first and third values are held to 17 .. 511.
        // The second value is held to 1 .. 10 and the fourth to 0 .. 20 either way.
        EXPECT_EQ(clampPulseForPreview(config, c.withEntry ? &entry : nullptr), c.changed);
        EXPECT_EQ(pulseCounts(config), c.after);
    }
}

TEST(SaveRuleTest, EnabledOnlyForARealAssociatedTransmitterWithReadableChanges)
{
    // The fields, in order, are: something selected, transmitter id, in range, controls readable,
    // controls changed, pulse values changed. An id of -1 is the simulated transmitter. Either
    // kind of change enables Save only when every other condition holds, and an unreadable control
    // blocks Save even with both changes.
    const SaveRuleInput changed{true, 1234, true, true, true, false};
    const struct {
        const char* what;
        SaveRuleInput input;
        bool enabled;
    } cases[] = {
        {"changed controls", changed, true},
        {"changed pulse values only", {true, 1234, true, true, false, true}, true},
        {"nothing changed", {true, 1234, true, true, false, false}, false},
        {"nothing selected", {false, 1234, true, true, true, false}, false},
        {"the simulated transmitter", {true, -1, true, true, true, false}, false},
        {"out of range", {true, 1234, false, true, true, false}, false},
        {"a control that cannot be read", {true, 1234, true, false, true, true}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(saveEnabled(c.input), c.enabled);
    }
}

} // namespace
} // namespace ormid::zq::view
