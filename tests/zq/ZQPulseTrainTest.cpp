/*
 * Checks how ZQ pulse settings become timing, channel by channel. ZQHWConfig::pulseLimits gives
 * each channel's width bounds, and ZQHWConfig::clampToLimits pulls a TransmitterConfig into those
 * bounds, returning true only when it changed a field. ZQPulseTrain converts a config's widths
 * into seconds and pixels, using the channel found from its frequency. Most tests are tables of
 * cases run in a loop, and each case starts from a fresh config.
 */
#include "zq/ZQPulseTrain.h"

#include "zq/ZQHWConfig.h"

#include <gtest/gtest.h>

namespace {

// The expected shortest width is two half-cycles per hertz times a third of a second, rounded up
// rather than to nearest: Korrin2 gives 13.01, which becomes 14, not 13. The longest width is 511
// on every channel.
TEST(ZQPulseLimitsTest, ShortestWidthLastsAThirdOfASecondOnEveryChannel)
{
    struct Case {
        const DeviceChannel* channel;
        int shortest;
    };
    const Case cases[] = {
        {&DeviceChannel::Legacy, 15},  // 2 x 21.768 x 0.333 = 14.50
        {&DeviceChannel::Korrin1, 12}, // 11.71
        {&DeviceChannel::Korrin2, 14}, // 13.01
        {&DeviceChannel::Korrin3, 16}, // 15.61
        {&DeviceChannel::Korrin4, 17}, // 16.91
        {&DeviceChannel::Korrin5, 19}, // 18.21
        {&DeviceChannel::Korrin6, 20}, // 19.51
        {&DeviceChannel::Korrin7, 21}, // 20.81
    };
    for (const Case& c : cases) {
        const ZQPulseLimits limits = ZQHWConfig::pulseLimits(*c.channel);
        // The channel key is printed so a failing row names its channel.
        EXPECT_EQ(limits.minOnWidth, c.shortest) << std::string(c.channel->key.begin(), c.channel->key.end());
        EXPECT_EQ(limits.minOffWidth, c.shortest);
        EXPECT_EQ(limits.maxOnWidth, 511);
        EXPECT_EQ(limits.maxOffWidth, 511);
    }
}

// A pulse-mode configuration on channel 7 (31.25 Hz: widths 21 to 511), inside every limit.
TransmitterConfig pulseConfig()
{
    // Channel 7 has 62.5 half-cycles a second, so a third of a second is 20.83 half-cycles, which
    // rounds up to the minimum width of 21.
    TransmitterConfig config;
    config.setFrequency(DeviceChannel::Korrin7.frequency);
    config.setPulseMode(TransmitMode::Pulse.id);
    config.onWidth = 30;
    config.offWidth = 40;
    config.onRepeats = 3;
    config.offRepeats = 5;
    config.dutyCycle = 40.0f;
    return config;
}

// Each case pushes one field out of range by a little. clampToLimits must report a change and move
// that field to the nearest bound. The cases show the ranges: on repeats 1 to 10, off repeats up
// to 20, duty cycle 0 to 100.
TEST(ZQClampTest, BringsEveryFieldIntoItsLimits)
{
    struct Case {
        const char* name;
        void (*change)(TransmitterConfig&);
        void (*expect)(const TransmitterConfig&);
    };
    const Case cases[] = {
        {"on width below", [](TransmitterConfig& c) { c.onWidth = 20; },
         [](const TransmitterConfig& c) { EXPECT_EQ(c.onWidth, 21); }},
        {"on width above", [](TransmitterConfig& c) { c.onWidth = 600; },
         [](const TransmitterConfig& c) { EXPECT_EQ(c.onWidth, 511); }},
        {"off width below", [](TransmitterConfig& c) { c.offWidth = 0; },
         [](const TransmitterConfig& c) { EXPECT_EQ(c.offWidth, 21); }},
        {"off width above", [](TransmitterConfig& c) { c.offWidth = 512; },
         [](const TransmitterConfig& c) { EXPECT_EQ(c.offWidth, 511); }},
        {"on repeats 0", [](TransmitterConfig& c) { c.onRepeats = 0; },
         [](const TransmitterConfig& c) { EXPECT_EQ(c.onRepeats, 1); }},
        {"on repeats 11", [](TransmitterConfig& c) { c.onRepeats = 11; },
         [](const TransmitterConfig& c) { EXPECT_EQ(c.onRepeats, 10); }},
        {"off repeats 21", [](TransmitterConfig& c) { c.offRepeats = 21; },
         [](const TransmitterConfig& c) { EXPECT_EQ(c.offRepeats, 20); }},
        {"power below", [](TransmitterConfig& c) { c.dutyCycle = -0.5f; },
         [](const TransmitterConfig& c) { EXPECT_EQ(c.dutyCycle, 0.0f); }},
        {"power above", [](TransmitterConfig& c) { c.dutyCycle = 100.5f; },
         [](const TransmitterConfig& c) { EXPECT_EQ(c.dutyCycle, 100.0f); }},
    };
    // Every clamp test uses this same entry, so all their limits come from it.
    const ZQHWConfig::Entry entry(31030);
    for (const Case& c : cases) {
        // A fresh config for each case keeps one case's change out of the next.
        TransmitterConfig config = pulseConfig();
        c.change(config);
        EXPECT_TRUE(ZQHWConfig::clampToLimits(entry, config)) << c.name;
        c.expect(config);
    }
}

// Values exactly on a bound count as inside. Off repeats may be 0 even though on repeats has a
// floor of 1.
TEST(ZQClampTest, ConfigurationInsideItsLimitsStaysAsItIs)
{
    const ZQHWConfig::Entry entry(31030);
    struct Case {
        const char* name;
        void (*change)(TransmitterConfig&);
    };
    const Case cases[] = {
        {"inside", [](TransmitterConfig&) {}},
        {"at the ends",
         [](TransmitterConfig& c) {
             c.onWidth = 21;
             c.offWidth = 511;
             c.onRepeats = 10;
             c.offRepeats = 20;
             c.dutyCycle = 100.0f;
         }},
        {"off repeats 0",
         [](TransmitterConfig& c) {
             c.offRepeats = 0;
             c.onRepeats = 1;
             c.dutyCycle = 0.0f;
         }},
    };
    for (const Case& c : cases) {
        TransmitterConfig config = pulseConfig();
        c.change(config);
        // The copy is taken after the change, so the checks below compare only what clamping did.
        const TransmitterConfig before = config;
        EXPECT_FALSE(ZQHWConfig::clampToLimits(entry, config)) << c.name;
        EXPECT_EQ(config.onWidth, before.onWidth);
        EXPECT_EQ(config.offWidth, before.offWidth);
        EXPECT_EQ(config.onRepeats, before.onRepeats);
        EXPECT_EQ(config.offRepeats, before.offRepeats);
        EXPECT_EQ(config.dutyCycle, before.dutyCycle);
    }
}

// Constant mode sets widths of 1 and 0, which lie below the pulse minimum of 21. Clamping must
// still leave them alone and return false. A copy must keep the mode.
TEST(ZQClampTest, ConstantCarrierKeepsItsFixedCounts)
{
    TransmitterConfig config;
    config.setFrequency(DeviceChannel::Korrin7.frequency);
    config.setPulseMode(TransmitMode::Constant.id);

    EXPECT_FALSE(ZQHWConfig::clampToLimits(ZQHWConfig::Entry(31030), config));
    EXPECT_EQ(config.onWidth, 1);
    EXPECT_EQ(config.offWidth, 0);
    const TransmitterConfig copy = config;
    EXPECT_EQ(copy.getPulseMode(), TransmitMode::Constant.id);
}

// The expected pixels equal seconds times 16, rounded. Width 25 gives 0.4923 s, so 7.88, so 8
// pixels; width 511 gives 10.063 s, so 161 pixels. Leading pixels stay at 16, one second on that
// scale, whatever the width.
TEST(ZQPulseTrainTest, WidthsBecomeSecondsAndPixels)
{
    struct Case {
        std::uint16_t width;
        float seconds;
        int pixels;
    };
    // Channel 4, 25.391 Hz: 50.782 half-cycles a second.
    const Case cases[] = {
        {25, 25.0f / 50.782f, 8},
        {50, 50.0f / 50.782f, 16},
        {511, 511.0f / 50.782f, 161},
        {0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        TransmitterConfig config;
        // Only the frequency is set. The train finds channel 4 from it.
        config.setFrequency(DeviceChannel::Korrin4.frequency);
        config.onWidth = c.width;
        config.offWidth = c.width;
        const ZQPulseTrain train(config);
        EXPECT_EQ(train.channel.id, 4);
        EXPECT_FLOAT_EQ(train.onSeconds, c.seconds) << c.width;
        EXPECT_FLOAT_EQ(train.offSeconds, c.seconds);
        EXPECT_EQ(train.onPixels, c.pixels) << c.width;
        EXPECT_EQ(train.offPixels, c.pixels);
        EXPECT_EQ(train.leadingPixels, 16);
    }
}

// The 16 trailing pixels appear only when both off width and off repeats are 0. Any nonzero gap or
// repeat count gives 0 trailing pixels. The repeat counts are copied through unchanged.
TEST(ZQPulseTrainTest, BurstWithoutAnyGapEndsWithASecondOfSilence)
{
    struct Case {
        std::uint16_t offWidth;
        std::uint16_t offRepeats;
        int trailing;
    };
    const Case cases[] = {{0, 0, 16}, {0, 1, 0}, {30, 0, 0}, {30, 2, 0}};
    for (const Case& c : cases) {
        TransmitterConfig config;
        config.setFrequency(DeviceChannel::Korrin4.frequency);
        config.onWidth = 25;
        config.offWidth = c.offWidth;
        config.offRepeats = c.offRepeats;
        config.onRepeats = 2;
        const ZQPulseTrain train(config);
        EXPECT_EQ(train.trailingPixels, c.trailing) << c.offWidth << " " << c.offRepeats;
        EXPECT_EQ(train.onRepeats, 2);
        EXPECT_EQ(train.offRepeats, c.offRepeats);
    }
}

// An unmatched frequency gives channel id -1 and zero seconds and pixels, even with an on width of
// 25.
TEST(ZQPulseTrainTest, FrequencyWithoutChannelHasNoTiming)
{
    TransmitterConfig config;
    config.frequency = 0.0f; // not normalised: no channel of the ZQ table
    config.onWidth = 25;
    const ZQPulseTrain train(config);
    EXPECT_EQ(train.channel.id, -1);
    EXPECT_EQ(train.onSeconds, 0.0f);
    EXPECT_EQ(train.onPixels, 0);
}

} // namespace
