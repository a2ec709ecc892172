/*
 * Checks the rules that turn a Korrin transmitter record into the texts and ranges on its page:
 * serial list items, signal strength, model and battery facts, the power slider's range by
 * firmware, power level and estimate, pulse widths in time, and when to ask for the chemistry. The
 * record helper builds each input from a family, configuration bits, a battery voltage byte and a
 * firmware revision. In these cases the 0x0400 bit reads as Alkaline, 0x0800 as Lithium, and the
 * top nibble of the bits as the cell count.
 */
#include "vexa/logic/KorrinRules.h"

#include <gtest/gtest.h>

using namespace ormid::vexa;

namespace {

KorrinConfig record(std::uint16_t family, std::uint32_t bits, std::uint8_t voltage = 0, float firmware = 0.0025f)
{
    // Fields not set here keep KorrinConfig's defaults. The firmware default of 0.0025 is the
    // revision from which the slider runs 0 to 100.
    KorrinConfig config;
    config.family = family;
    config.configBits = bits;
    config.batteryVoltage = voltage;
    config.firmwareRevision = firmware;
    return config;
}

} // namespace

TEST(VexaKorrinRules, ListItemsAreSerialNumbersWithTheEditMark)
{
    EXPECT_EQ(L"123", serialItemText(123, false));
    EXPECT_EQ(L"123*", serialItemText(123, true));
    // leadingSerial reads the digits before the edit mark. Text with no leading number, such as
    // the none-detected item or an empty string, gives 0.
    EXPECT_EQ(123, leadingSerial(L"123*"));
    EXPECT_EQ(65535, leadingSerial(L"65535"));
    EXPECT_EQ(0, leadingSerial(kNoneDetected));
    EXPECT_EQ(0, leadingSerial(L""));
}

TEST(VexaKorrinRules, SignalStrengthIsLimitedToMinus120To0Dbm)
{
    // The cases fit a straight line from a reading of 16 at -120 dBm to 232 at 0 dBm, clamped at
    // both ends. A reading of 201 gives about -17.2 and is shown as -17.
    const std::pair<int, const wchar_t*> cases[] = {{16, L"-120 dBm"}, {0, L"-120 dBm"},  {232, L"0 dBm"},
                                                    {250, L"0 dBm"},   {201, L"-17 dBm"}, {17, L"-119 dBm"}};
    for (const auto& [reading, text] : cases) {
        SCOPED_TRACE(reading);
        EXPECT_EQ(text, signalText(true, static_cast<std::uint8_t>(reading)));
    }
    EXPECT_EQ(L"N/A", signalText(false, 201));
}

TEST(VexaKorrinRules, ModelAndBatteryFactsOfARecord)
{
    EXPECT_EQ(L"ZQ300", modelText(record(300, 0x4401)));
    EXPECT_EQ(L"300", modelText(record(300, 0x4400))) << "not the Korrin radio";
    EXPECT_EQ(L"Unknown", modelText(record(600, 0x4401)));

    // Chemistry comes from the 0x0400 and 0x0800 bits, but only for a family the rules know.
    EXPECT_EQ(L"Alkaline", chemistryOf(record(300, 0x4401)).name);
    EXPECT_EQ(L"Lithium", chemistryOf(record(300, 0x4801)).name);
    EXPECT_EQ(L"Unknown", chemistryOf(record(600, 0x4801)).name) << "an invalid record";

    const std::pair<std::uint16_t, const wchar_t*> sizes[] = {{100, L"N"}, {150, L"N"}, {200, L"AA"},
                                                              {300, L"C"}, {400, L"D"}, {500, L"D"}};
    for (const auto& [family, size] : sizes) {
        SCOPED_TRACE(family);
        // The top nibble 0x3 of 0x3401 is the cell count of 3. Size follows the family, and
        // families between the listed ones, such as 150 and 500 here, take the size of the family
        // below.
        const BatteryConfig config = batteryConfigOf(record(family, 0x3401));
        EXPECT_EQ(3, config.cellCount);
        EXPECT_EQ(size, config.size.name);
    }
    const BatteryConfig invalid = batteryConfigOf(record(600, 0x3401));
    EXPECT_EQ(0, invalid.cellCount);
    // An unknown family reports no cells but still the first size.
    EXPECT_EQ(L"N", invalid.size.name);
}

TEST(VexaKorrinRules, ZQ100UsesItsOneCellFactorOnlyForOneCell)
{
    struct VoltageCase {
        std::uint16_t family;
        std::uint32_t bits;
        double volts;
    } const cases[] = {
        {100, 0x1401, 100 * 16 * 0.80566 / 1000}, // one cell: 1.3 vdc
        {100, 0x2401, 100 * 16 * 6.04315 / 1000}, // two cells: 9.7 vdc, as Configurator shows
        {100, 0x0401, 100 * 16 * 6.04315 / 1000}, // no count
        {200, 0x1401, 100 * 16 * 6.04315 / 1000}, {300, 0x1401, 100 * 16 * 9.89835 / 1000},
        {400, 0x1401, 100 * 16 * 9.89835 / 1000}, {500, 0x1401, 0.0},
    };
    for (const VoltageCase& c : cases) {
        // Packs family and bits into one traced number, so 100 and 0x1401 trace as 0x641401.
        SCOPED_TRACE(c.family * 0x10000 + c.bits);
        // Each expected value is the voltage byte times 16 times the family's factor over 1000, so
        // 100 * 16 * 0.80566 / 1000 is about 1.29. The ZQ100's small factor applies only when the
        // top nibble says one cell, and an unknown family gives 0.
        EXPECT_NEAR(c.volts, batteryVoltageOf(record(c.family, c.bits, 100)), 1e-4);
    }
}

TEST(VexaKorrinRules, PowerSliderRangeHasOneRuleForEveryFirmware)
{
    // Revisions below 0.0022, a negative one included, keep 10 to 90. Revisions from 0.0022 to
    // 0.0024 allow 1 to 100, and from 0.0025 on the slider runs 0 to 100.
    const std::pair<float, SliderRange> cases[] = {{0.002f, {10, 90}},  {0.0021f, {10, 90}}, {0.0022f, {1, 100}},
                                                   {0.0024f, {1, 100}}, {0.0025f, {0, 100}}, {0.003f, {0, 100}},
                                                   {-1.0f, {10, 90}}};
    for (const auto& [firmware, range] : cases) {
        SCOPED_TRACE(firmware);
        EXPECT_EQ(range, powerSliderRange(firmware));
    }
}

TEST(VexaKorrinRules, PowerLevelAndEstimate)
{
    // powerLevel maps a slider position into the limits of a family and chemistry. -1 marks a pair
    // with no limits, such as family 500.
    EXPECT_FLOAT_EQ(45.0f, powerLevel(100, 1, 50));
    EXPECT_FLOAT_EQ(10.0f, powerLevel(300, 1, 0));
    EXPECT_FLOAT_EQ(60.0f, powerLevel(400, 2, 100));
    EXPECT_FLOAT_EQ(-1.0f, powerLevel(100, 2, 50)) << "a ZQ100 with Lithium has no limits";
    EXPECT_FLOAT_EQ(-1.0f, powerLevel(500, 1, 50));

    // The text needs administrator mode, firmware of 0.0025 or later and a chemistry with limits.
    // 0x2401 is a two-cell Alkaline ZQ100, whose slider at 50 reads 45%.
    EXPECT_EQ(L"45%", powerLevelText(true, record(100, 0x2401, 0, 0.0025f), 50));
    EXPECT_EQ(L"", powerLevelText(false, record(100, 0x2401, 0, 0.0025f), 50)) << "administrators only";
    EXPECT_EQ(L"", powerLevelText(true, record(100, 0x2401, 0, 0.0024f), 50)) << "firmware above 0.0024 only";
    EXPECT_EQ(L"", powerLevelText(true, record(100, 0x2801, 0, 0.0025f), 50)) << "no limits";

    EXPECT_EQ(0, powerEstimate(0, 12.0f)) << "a slider at 0 divides nothing";
    EXPECT_EQ(0, powerEstimate(1, 12.0f));
    // Estimates are whole numbers, so a small result truncates to 0, while 120 at slider 1 gives
    // 6.
    EXPECT_EQ(6, powerEstimate(1, 120.0f));
}

TEST(VexaKorrinRules, PulseWidthsInTime)
{
    // A width lasts width / (2 * frequency) seconds. 35 / 35.156 is 0.9955 s, shown truncated as
    // 995 mSec; 36 gives 1.024 s and so switches to seconds.
    EXPECT_EQ(L"995 mSec", pulseWidthText(35, 17.578f)) << "35 / 35.156 s, just under a second";
    EXPECT_EQ(L"1.024 secs", pulseWidthText(36, 17.578f));
    EXPECT_EQ(L"0 mSec", pulseWidthText(0, 17.578f));
    EXPECT_EQ(L"0 secs", pulseWidthText(36, 0.0f)) << "no frequency selected";
}

TEST(VexaKorrinRules, ChemistryQuestionOnlyForUnknownChemistryOutsideTheBootloader)
{
    // 0x2001 sets neither chemistry bit, so outside the bootloader the user is asked. Inside the
    // bootloader, or with a known chemistry, the question is skipped.
    EXPECT_TRUE(needsChemistryQuestion(record(100, 0x2001), false));
    EXPECT_FALSE(needsChemistryQuestion(record(100, 0x2001), true));
    EXPECT_FALSE(needsChemistryQuestion(record(100, 0x2401), false));
}
