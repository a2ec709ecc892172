/*
 * Checks the battery life and range estimates: how the per-channel polynomials are evaluated, the
 * bounds taken from them, the whole-percent power setting, and the label texts for life and range.
 * The label tests include pulse mode, missing data and a decimal-comma locale. Each test builds an
 * entry from given coefficients with entryWith, then evaluates or formats it against numbers
 * worked out by hand.
 */
#include "zq/ZQEstimates.h"

#include "ZQTestSupport.h"

#include <stdexcept>

namespace {

// A ZQ300 entry with power limits 10 to 90 and the same curves on every channel.
ZQHWConfig::Entry entryWith(std::vector<double> life, std::vector<double> range)
{
    // The key is only a label here. What matters is the 10 to 90 power range, which the label
    // tests scale percentages into, and that all eight channels share the same coefficients.
    ZQHWConfig::Entry entry(31030);
    entry.minPower = 10.0f;
    entry.maxPower = 90.0f;
    for (int channel = 0; channel < 8; ++channel) {
        entry.lifeCurve[channel] = life;
        entry.rangeCurve[channel] = range;
    }
    return entry;
}

// Fixed label prefixes; each expectation appends the value part.
const std::wstring kLife = L"Estimated Battery Life: ";
const std::wstring kRange = L"Estimated Range (Open Air): ";

TEST(ZQEstimatesTest, PolynomialsAreEvaluatedFromTheHighestPower)
{
    // Coefficients run from the highest power down. Life at x = 2 is 1*2^4 + 2*2^3 + 3*2^2 + 4*2 +
    // 5 = 57, and range at x = 3 is 0.5*81 - 27 + 0 + 6 + 1 = 20.5.
    const ZQHWConfig::Entry entry = entryWith({1, 2, 3, 4, 5}, {0.5, -1, 0, 2, 1});
    std::array<double, 2> result{};
    ZQHWConfig::evaluateLifeRange(3, result, 2.0, entry);
    EXPECT_DOUBLE_EQ(result[0], 16.0 + 16.0 + 12.0 + 8.0 + 5.0);
    ZQHWConfig::evaluateLifeRange(3, result, 3.0, entry);
    EXPECT_DOUBLE_EQ(result[1], 40.5 - 27.0 + 0.0 + 6.0 + 1.0);
}

TEST(ZQEstimatesTest, MissingCoefficientsAreRefused)
{
    ZQHWConfig::Entry entry = entryWith({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
    // A four-coefficient range curve on channel 2, and no life curve at all on channel 5, must
    // both throw std::out_of_range with that message.
    entry.rangeCurve[2] = {1, 2, 3, 4};
    entry.lifeCurve.erase(5);
    std::array<double, 2> result{};
    for (const int channel : {2, 5}) {
        try {
            ZQHWConfig::evaluateLifeRange(channel, result, 1.0, entry);
            ADD_FAILURE() << "no exception on channel " << channel;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
        }
    }
}

TEST(ZQEstimatesTest, CurveBoundsMeasureFromTheRoundedLowestValues)
{
    // life = -10x + 1000.4: 900.4 at the lowest power, rounded up to 901; range = 5x + 100.7: 150.7,
    // rounded down to 150.
    const ZQHWConfig::Entry entry = entryWith({0, 0, 0, -10, 1000.4}, {0, 0, 0, 5, 100.7});
    // 1 picks the channel, and 90.0 is the power at the far end; the near end is the entry's
    // minPower of 10.
    const std::array<double, 2> bounds = ZQHWConfig::curveBounds(entry, 1, 90.0);
    EXPECT_FLOAT_EQ(bounds[0], 800.6f); // |100.4 - 901|
    EXPECT_FLOAT_EQ(bounds[1], 400.7f); // |550.7 - 150|
}

TEST(ZQEstimatesTest, PowerSettingCountsInWholePercent)
{
    const ZQHWConfig::Entry entry = entryWith({0, 0, 0, 0, 1}, {0, 0, 0, 0, 1});
    // The percent is truncated to a whole number before scaling into 10 to 90. 57.9 becomes 57,
    // and 10 + 0.57 * 80 = 55.6; 99.9 becomes 99 and gives 89.2.
    EXPECT_DOUBLE_EQ(truncatedPower(entry, 57.9f), 55.6);
    EXPECT_DOUBLE_EQ(truncatedPower(entry, 99.9f), 89.2);
    EXPECT_DOUBLE_EQ(truncatedPower(entry, 100.0f), 90.0);
    EXPECT_DOUBLE_EQ(truncatedPower(entry, 0.0f), 10.0);
}

TEST(ZQEstimatesTest, LifeIsSplitIntoWeeksDaysAndHours)
{
    struct Case {
        double hours;
        const wchar_t* text;
    };
    // Life in hours splits into 168-hour weeks, 24-hour days and whole hours, so 200 is 168 + 24 +
    // 8. Zero parts are left out, with "and" only before hours and a comma otherwise. Fractions of
    // an hour are dropped, so 0.5 gives an empty text, and negative hours give negative parts.
    const Case cases[] = {
        {200, L"1 week(s), 1 day(s) and 8 hours(s)"},
        {100, L"4 day(s) and 4 hours(s)"},
        {30, L"1 day(s) and 6 hours(s)"},
        {5.9, L"5 hours(s)"},
        {0.5, L""},
        {168, L"1 week(s)"},
        {192, L"1 week(s), 1 day(s)"},
        {170, L"1 week(s) and 2 hours(s)"},
        {8760, L"52 week(s), 1 day(s)"},
        {-200, L"-1 week(s), -1 day(s) and -8 hours(s)"},
    };
    // In constant mode the life curve's value is shown unscaled.
    TransmitterConfig config; // constant mode
    for (const Case& c : cases) {
        const ZQHWConfig::Entry entry = entryWith({0, 0, 0, 0, c.hours}, {0, 0, 0, 0, 1});
        EXPECT_EQ(estimatedLifeText(&config, &entry), kLife + c.text) << c.hours;
    }
}

TEST(ZQEstimatesTest, PulseModeLifeGrowsWithTheTimeTheTransmitterIsSilent)
{
    struct Case {
        std::uint16_t onRepeats;
        std::uint16_t offRepeats;
        std::uint16_t onWidth;
        std::uint16_t offWidth;
        double constantHours;
    };
    // The cases fit life scaled by the share of time on air: half the on time over on plus off
    // time. With 1 x 30 on and 1 x 30 off, 15 of 60 is sent, so a constant life of 200.5 * 0.25
    // scales back to 200.5 hours and shows as 200 after truncation.
    const Case cases[] = {
        {1, 1, 30, 30, 200.5 * 0.25},
        {3, 1, 20, 20, 200.5 * 3 / 8},
        {1, 0, 20, 20, 200.5 * 0.5},
    };
    for (const Case& c : cases) {
        TransmitterConfig config;
        config.setFrequency(DeviceChannel::Korrin4.frequency);
        config.onRepeats = c.onRepeats;
        config.offRepeats = c.offRepeats;
        config.onWidth = c.onWidth;
        config.offWidth = c.offWidth;
        // The expected texts assume pulse scaling, so the record must still be in pulse mode after
        // normalize.
        config.normalize();
        ASSERT_EQ(config.getPulseMode(), TransmitMode::Pulse.id);
        const ZQHWConfig::Entry entry = entryWith({0, 0, 0, 0, c.constantHours}, {0, 0, 0, 0, 1});
        EXPECT_EQ(estimatedLifeText(&config, &entry), kLife + L"1 week(s), 1 day(s) and 8 hours(s)") << c.constantHours;
    }
}

TEST(ZQEstimatesTest, LabelsWithoutAnEstimateReadNotAvailable)
{
    const ZQHWConfig::Entry entry = entryWith({0, 0, 0, 0, 100}, {0, 0, 0, 0, 100});
    // noCurve lacks channel 1, the channel a default TransmitterConfig uses, in both curves.
    ZQHWConfig::Entry noCurve = entry;
    noCurve.lifeCurve.erase(1);
    noCurve.rangeCurve.erase(1);
    TransmitterConfig config; // channel 1

    TransmitterConfig neverSends = config;
    neverSends.setPulseMode(TransmitMode::Pulse.id);
    neverSends.onWidth = 0; // set after the last normalisation: a train that never sends
    neverSends.offWidth = 30;

    struct Case {
        const char* name;
        const TransmitterConfig* config;
        const ZQHWConfig::Entry* entry;
        bool rangeAvailable;
    };
    const Case cases[] = {
        {"no transmitter", nullptr, &entry, false},
        {"no entry", &config, nullptr, false},
        {"no curve for the channel", &config, &noCurve, false},
        {"pulse train that never sends", &neverSends, &entry, true},
    };
    // Each missing input gives n/a for life. Range is left unchecked for the pulse train that
    // never sends.
    for (const Case& c : cases) {
        EXPECT_EQ(estimatedLifeText(c.config, c.entry), kLife + L"n/a") << c.name;
        if (!c.rangeAvailable) {
            EXPECT_EQ(estimatedRangeText(c.config, c.entry), kRange + L"n/a") << c.name;
        }
    }
}

TEST(ZQEstimatesTest, RangeIsShownInFeetAndMetres)
{
    struct Case {
        double feet;
        const wchar_t* text;
    };
    // Feet are shown to one decimal and converted at 0.3048 m per foot, so 2500.26 ft is 762.08 m,
    // shown as 762.1.
    const Case cases[] = {
        {1000, L"1000.0 ft / 304.8 m"},
        {0, L"0.0 ft / 0.0 m"},
        {2500.26, L"2500.3 ft / 762.1 m"},
    };
    TransmitterConfig config;
    for (const Case& c : cases) {
        const ZQHWConfig::Entry entry = entryWith({0, 0, 0, 0, 1}, {0, 0, 0, 0, c.feet});
        EXPECT_EQ(estimatedRangeText(&config, &entry), kRange + c.text) << c.feet;
    }
}

TEST(ZQEstimatesTest, LabelsUseTheWholePercentOfThePower)
{
    // Range 10 feet and life 10 hours per unit of absolute power.
    const ZQHWConfig::Entry entry = entryWith({0, 0, 0, 10, 0}, {0, 0, 0, 10, 0});
    struct Case {
        float percent;
        const wchar_t* range;
        const wchar_t* life;
    };
    // With 10 per unit, 99.9% and 99% both truncate to 99% of 10 to 90, an absolute power of 89.2.
    // That gives 892 ft and 892 hours, which is 5 weeks, 2 days and 4 hours. 100% gives 90, so 900
    // ft and 900 hours.
    const Case cases[] = {
        {99.9f, L"892.0 ft / 271.9 m", L"5 week(s), 2 day(s) and 4 hours(s)"},
        {99.0f, L"892.0 ft / 271.9 m", L"5 week(s), 2 day(s) and 4 hours(s)"},
        {100.0f, L"900.0 ft / 274.3 m", L"5 week(s), 2 day(s) and 12 hours(s)"},
    };
    for (const Case& c : cases) {
        TransmitterConfig config;
        config.dutyCycle = c.percent;
        EXPECT_EQ(estimatedRangeText(&config, &entry), kRange + c.range) << c.percent;
        EXPECT_EQ(estimatedLifeText(&config, &entry), kLife + c.life) << c.percent;
    }
}

TEST(ZQEstimatesTest, RangeIsWrittenWithAPointWhateverTheLocale)
{
    // CommaLocale selects a locale with a decimal comma when one exists; without one the test is
    // skipped.
    ormid::zq::testing::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    const ZQHWConfig::Entry entry = entryWith({0, 0, 0, 0, 1}, {0, 0, 0, 0, 1000});
    TransmitterConfig config;
    // The range must still read 1000.0 and 304.8 with points.
    EXPECT_EQ(estimatedRangeText(&config, &entry), kRange + L"1000.0 ft / 304.8 m");
}

} // namespace
