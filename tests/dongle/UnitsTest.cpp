/*
 * Checks the voltage and distance unit tables and the conversions through volts and centimetres as
 * base units. It covers exact results for decimal factors, the fallback for an unknown distance
 * unit, zero and round trips for every registered unit, and the clamped signal-strength reading in
 * dBm.
 */
#include "dongle/Units.h"

#include <gtest/gtest.h>

namespace {

TEST(Units, TableNames)
{
    EXPECT_EQ(VoltageUnit::Microvolts.name, L"\u00B5V");
    // The sizes pin the entry counts, so adding a unit means updating these numbers.
    EXPECT_EQ(VoltageUnit::table().size(), 10u);
    EXPECT_EQ(DistanceUnit::NauticalMiles.name, L"nm");
    EXPECT_EQ(DistanceUnit::table().size(), 7u);
}

// Exact comparisons: the conversions divide or multiply by the decimal constants themselves, so
// for example 3048 / 100 is exactly the double 30.48, which 3048 * 0.01 is not.
TEST(Units, ConversionsAreExact)
{
    EXPECT_EQ(toVolts(3300, VoltageUnit::Millivolts), 3.3);
    EXPECT_EQ(fromVolts(3.3, VoltageUnit::Volts), 3.3);
    EXPECT_EQ(fromVolts(1, VoltageUnit::Millivolts), 1000.0);
    EXPECT_EQ(toVolts(1, VoltageUnit::Picovolts), 1e-12);
    EXPECT_EQ(toVolts(3300000, VoltageUnit::Microvolts), 3.3);
    EXPECT_EQ(fromVolts(3.3, VoltageUnit::Centivolts), 330.0);

    EXPECT_EQ(toCentimetres(100, DistanceUnit::Feet), 3048.0);
    EXPECT_EQ(fromCentimetres(3048, DistanceUnit::Metres), 30.48);
    EXPECT_EQ(fromCentimetres(3048, DistanceUnit::Feet), 100.0);
    EXPECT_EQ(fromCentimetres(254, DistanceUnit::Inches), 100.0);
    // 160934.4 centimetres comes out as exactly one mile, because the conversion divides by that
    // same constant.
    EXPECT_EQ(fromCentimetres(160934.4, DistanceUnit::Miles), 1.0);
    EXPECT_EQ(fromCentimetres(185200, DistanceUnit::NauticalMiles), 1.0);
}

TEST(Units, UnknownDistanceUnitIsTakenAsNauticalMiles)
{
    // An id that has no table entry converts as nautical miles.
    DistanceUnit unknown;
    unknown.id = 42;
    EXPECT_EQ(fromCentimetres(185200, unknown), 1.0);
}

TEST(Units, ZeroConvertsToZeroInEveryDirection)
{
    // Iterating table() covers every registered unit, so a new unit is checked here without any
    // change to the test.
    for (const VoltageUnit* unit : VoltageUnit::table()) {
        EXPECT_EQ(toVolts(0, *unit), 0.0) << unit->id;
        EXPECT_EQ(fromVolts(0, *unit), 0.0) << unit->id;
    }
    for (const DistanceUnit* unit : DistanceUnit::table()) {
        EXPECT_EQ(toCentimetres(0, *unit), 0.0) << unit->id;
        EXPECT_EQ(fromCentimetres(0, *unit), 0.0) << unit->id;
    }
}

TEST(Units, RoundTripsThroughTheBaseUnit)
{
    for (const VoltageUnit* unit : VoltageUnit::table())
        EXPECT_DOUBLE_EQ(fromVolts(toVolts(12.5, *unit), *unit), 12.5) << unit->id;
    for (const DistanceUnit* unit : DistanceUnit::table())
        EXPECT_DOUBLE_EQ(fromCentimetres(toCentimetres(12.5, *unit), *unit), 12.5) << unit->id;
}

TEST(Units, SignalStrengthIsClampedAndTruncated)
{
    const struct {
        std::uint8_t reading;
        int dbm;
    } cases[] = {{0, -120}, {16, -120}, {17, -119}, {34, -110}, {124, -60}, {231, -0}, {232, 0}, {250, 0}, {255, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.reading});
        EXPECT_EQ(signalStrengthDbm(c.reading), c.dbm);
    }
}

} // namespace
