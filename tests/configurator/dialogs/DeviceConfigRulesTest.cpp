/*
 * Tests the pure rules behind the device configuration dialog, without opening it. The rules
 * covered are: when OK is enabled, how a serial number is parsed, how a hardware key is built, how
 * a record is built from the caller's record and the user's choice, and the log lines.
 * buildDeviceRecord takes the caller's record, a DeviceConfigChoice (count, KORRIN, Mervale,
 * series) and a hardware table. It returns the key used for the table lookup and the record to
 * send, with the duty cycle taken from the table or 50 when no value is found.
 * DeviceRecordTableTest writes its own one-entry table to a temporary folder so that the case of a
 * missing channel can be reached.
 */
#include "configurator/dialogs/DeviceConfigRules.h"

#include "DialogTestSupport.h"

#include <fstream>

namespace {

using namespace ormid::configurator_dialogs;

TEST(DeviceConfigRulesTest, OkNeedsDigitsACountOfOneToFifteenKorrinAndASeries)
{
    const struct {
        const wchar_t* serial;
        const wchar_t* count;
        bool korrin;
        bool series;
        // The expected state of OK for the four inputs of the case.
        bool enabled;
    } cases[] = {
        {L"1234", L"2", true, true, true},   {L"1234", L"15", true, true, true},
        {L"1234", L"1", true, true, true},   {L"0001234", L"015", true, true, true},
        {L"", L"2", true, true, false},      {L"12a4", L"2", true, true, false},
        {L" 1234", L"2", true, true, false}, {L"-1", L"2", true, true, false},
        {L"1234", L"", true, true, false},   {L"1234", L"0", true, true, false},
        {L"1234", L"16", true, true, false}, {L"1234", L"99999999999999999999", true, true, false},
        {L"1234", L"2x", true, true, false}, {L"1234", L"2", false, true, false},
        {L"1234", L"2", true, false, false}, {L"1234", L"2", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "serial '" << QString::fromWCharArray(c.serial).toStdString() << "' count '"
                                        << QString::fromWCharArray(c.count).toStdString() << "' korrin " << c.korrin
                                        << " series " << c.series);
        // The four inputs are passed in the order serial text, count text, KORRIN, series chosen.
        EXPECT_EQ(deviceConfigOkEnabled({c.serial, c.count, c.korrin, c.series}), c.enabled);
    }
}

TEST(DeviceConfigRulesTest, SerialNumbersFromOneTo65535Only)
{
    const struct {
        const wchar_t* text;
        std::optional<std::uint16_t> value;
    } cases[] = {
        {L"1", 1},
        {L"65535", 65535},
        {L"00042", 42},
        {L"0", std::nullopt},
        {L"00000", std::nullopt},
        {L"65536", std::nullopt},
        {L"70000", std::nullopt},
        {L"99999999999999999999999", std::nullopt},
        {L"", std::nullopt},
        {L"12 ", std::nullopt},
        {L"+12", std::nullopt},
        {L"1e3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString());
        EXPECT_EQ(parseSerialNumber(c.text), c.value);
    }
}

TEST(DeviceConfigRulesTest, HardwareKeyOfModelChemistryCountAndChannel)
{
    // The expected keys follow model × 100 + chemistry × 1000 + count × 10 + channel. For example,
    // 300 × 100 + 0 + 2 × 10 + 1 = 30021.
    EXPECT_EQ(hardwareKey(300, 0, 2, 1), 30021);
    EXPECT_EQ(hardwareKey(300, 1, 2, 1), 31021);
    // Check: 400 × 100 + 2 × 1000 + 12 × 10 + 7 = 42127. A count of 12 carries into the hundreds
    // digit.
    EXPECT_EQ(hardwareKey(400, 2, 12, 7), 42127);
    // No channel of table B: no channel digit.
    EXPECT_EQ(hardwareKey(100, 1, 1, -1), 11010);
}

// A caller's record: an Alkaline ZQ200 with four cells on channel 3, pulsing, high pressure and
// pressure switch set.
TransmitterConfig callersRecord()
{
    TransmitterConfig config;
    config.serialNumber = 4202;
    config.family = 200;
    // The count is shifted into its field and the chemistry value 1 into its own, then the flag
    // bits are added on top.
    config.configBits = (4u << ormid::config_bits::kBatteryCountShift) | (1u << ormid::config_bits::kChemistryShift) |
                        ormid::config_bits::kKorrinRadio | ormid::config_bits::kHighPressure |
                        ormid::config_bits::kPressureSwitch;
    config.frequency = DeviceChannel::Korrin3.frequency;
    // The pulse repeats and widths are set to values other than those a KORRIN build gives (1, 0,
    // 1, 0), so the test can see them overwritten.
    config.setOnRepeats(3);
    config.setOffRepeats(2);
    config.setOnWidth(4);
    config.setOffWidth(5);
    config.normalize();
    // 12.5 is set after normalize so it stays in the record. Tests that keep the caller's duty
    // cycle expect exactly this value.
    config.dutyCycle = 12.5f;
    return config;
}

TEST(DeviceConfigRulesTest, Series300WithTwoCellsTakesTheEntryOfItsRealKey)
{
    // The choice reads as two cells, KORRIN on, Mervale off, series 300.
    const DeviceRecord built =
        buildDeviceRecord(callersRecord(), {2, true, false, 300}, ormid::dialogs_testing::shippedTable());
    // The chemistry of the caller's record (Alkaline) names the entry; channel KORRIN 1.
    EXPECT_EQ(built.hardwareKey, 31021);
    // Only the count (2, in the top hex digit) and KORRIN (bit 0) remain. The caller's high
    // pressure, pressure switch and count 4 are gone.
    EXPECT_EQ(built.record.configBits, 0x2001u);
    EXPECT_EQ(built.record.family, 300);
    EXPECT_EQ(built.record.frequency, 17.578f);
    // With KORRIN chosen, the mode and pulse pattern are replaced by the constant mode with
    // repeats 1/0 and widths 1/0.
    EXPECT_EQ(built.record.transmitMode.id, TransmitMode::Constant.id);
    EXPECT_EQ(built.record.getOnRepeats(), 1);
    EXPECT_EQ(built.record.getOffRepeats(), 0);
    EXPECT_EQ(built.record.getOnWidth(), 1);
    EXPECT_EQ(built.record.getOffWidth(), 0);
    // config.xml: entry 31020, channel 1, optimal power 55.
    EXPECT_EQ(built.record.dutyCycle, 55.0f);
    // The serial number is carried over from the caller's record unchanged.
    EXPECT_EQ(built.record.serialNumber, 4202);
}

TEST(DeviceConfigRulesTest, ConfigurationBitsAreExactlyCountMervaleAndKorrin)
{
    const struct {
        DeviceConfigChoice choice;
        std::uint32_t bits;
    } cases[] = {
        {{2, true, false, 300}, 0x2001},
        {{15, true, true, 400}, 0xF003},
        {{1, true, true, 100}, 0x1003},
        {{3, false, true, 100}, 0x3002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        const DeviceRecord built = buildDeviceRecord(callersRecord(), c.choice, ormid::dialogs_testing::shippedTable());
        EXPECT_EQ(built.record.configBits, c.bits);
    }
}

TEST(DeviceConfigRulesTest, AnUnknownChemistryFindsNoEntryAndGivesFifty)
{
    TransmitterConfig unknown = callersRecord();
    // Chemistry 0 leaves the thousands digit of the key at 0.
    unknown.setBatteryChemistry(0);
    const DeviceRecord built =
        buildDeviceRecord(unknown, {2, true, false, 300}, ormid::dialogs_testing::shippedTable());
    EXPECT_EQ(built.hardwareKey, 30021);
    // No optimal power is found for this key, so the duty cycle falls back to 50 and the caller's
    // 12.5 is dropped.
    EXPECT_EQ(built.record.dutyCycle, 50.0f);

    // Bits 10-11 holding 3 name no chemistry: taken as Unknown.
    TransmitterConfig invalid = callersRecord();
    // Setting the whole mask puts 3 in the chemistry bits.
    invalid.configBits |= ormid::config_bits::kChemistryMask;
    EXPECT_EQ(buildDeviceRecord(invalid, {2, true, false, 300}, ormid::dialogs_testing::shippedTable()).hardwareKey,
              30021);
}

TEST(DeviceConfigRulesTest, WithoutKorrinSeriesChannelModeAndDutyStayAsTheCallersRecordHasThem)
{
    const TransmitterConfig original = callersRecord();
    const DeviceRecord built =
        buildDeviceRecord(original, {3, false, true, 400}, ormid::dialogs_testing::shippedTable());
    // Without KORRIN no key is built (0), so nothing is looked up in the table.
    EXPECT_EQ(built.hardwareKey, 0);
    // The chosen series 400 is ignored, and the caller's family 200 stays.
    EXPECT_EQ(built.record.family, 200);
    EXPECT_EQ(built.record.frequency, DeviceChannel::Korrin3.frequency);
    EXPECT_EQ(built.record.transmitMode.id, original.transmitMode.id);
    EXPECT_EQ(built.record.dutyCycle, 12.5f);
}

class DeviceRecordTableTest : public ::testing::Test {
protected:
    // A table whose only entry (ZQ300, Alkaline, 2 cells) has eight channels, none of them KORRIN 1.
    void SetUp() override
    {
        // Loading the shipped table is what starts the XML library, so it must run before
        // _table.initialize.
        ormid::dialogs_testing::shippedTable(); // starts the XML library
        std::string channels;
        // Channel 1 is left out, and it is the channel a KORRIN build of this entry looks up.
        for (const int channel : {0, 2, 3, 4, 5, 6, 7, 9})
            channels += "    <frequency enum=\"" + std::to_string(channel) +
                        "\">\n"
                        "      <optimal val=\"58\"/>\n"
                        "      <life>0|0|-0.5|-10|5000</life>\n"
                        "      <range>0|0|0.05|10|300</range>\n"
                        "    </frequency>\n";
        const std::filesystem::path file = _folder.path() / "config.xml";
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZQHWConfig version=\"1.0\">\n"
                               "  <config key=\"31020\">\n    <limits min=\"20\" max=\"70\"/>\n"
                            << channels << "  </config>\n</ZQHWConfig>\n";
        std::vector<std::wstring> messages;
        // initialize is expected to report 0. On failure, its first message is printed to explain
        // why.
        ASSERT_EQ(_table.initialize(file.string(), "", true, &messages), 0u)
            << (messages.empty() ? std::string() : QString::fromStdWString(messages.front()).toStdString());
        // The key with channel digit 1 must reach the entry written as 31020. Without that, the
        // test below would be checking a missing entry rather than a missing channel.
        ASSERT_NE(_table.get(31021), nullptr);
    }

    ormid::testing::TemporaryFolder _folder;
    ZQHWConfig::Table _table;
};

TEST_F(DeviceRecordTableTest, AnEntryWithoutOptimalPowerOnTheChannelGivesFiftyNotMinusOne)
{
    const DeviceRecord built = buildDeviceRecord(callersRecord(), {2, true, false, 300}, _table);
    EXPECT_EQ(built.hardwareKey, 31021);
    // The entry exists but has no optimal value on channel 1, and the result is the 50 fallback.
    EXPECT_EQ(built.record.dutyCycle, 50.0f);
}

TEST(DeviceConfigRulesTest, ATableNotLoadedGivesFifty)
{
    // A table that was never initialized gives the same fallback of 50.
    const ZQHWConfig::Table empty;
    EXPECT_EQ(buildDeviceRecord(callersRecord(), {2, true, false, 300}, empty).record.dutyCycle, 50.0f);
}

TEST(DeviceConfigRulesTest, LogLinesNameEveryBitAndTheFullSerialNumber)
{
    TransmitterConfig record;
    record.family = 300;
    // 0x2003 is two cells with KORRIN and Mervale, and high pressure is added so that its line
    // reads 1.
    record.configBits = 0x2003 | ormid::config_bits::kHighPressure;
    const std::vector<std::wstring> expected = {
        L"------------------------------------------------------------",
        L"                 TRANSMITTER CONFIGURATION",
        L"------------------------------------------------------------",
        L"Serial Number          : 65535",
        L"    Battery Count      : 2",
        L"    KORRIN            : 1",
        L"        Series         : ZQ300",
        L"    Mervale           : 1",
        L"    High Pressure      : 1",
        L"    Pressure Switch    : 0",
        L"------------------------------------------------------------",
    };
    // The serial number is taken from the argument, not from the record, and 65535 is printed in
    // full.
    EXPECT_EQ(deviceConfigLogLines(65535, record), expected);

    // Family 150 has no series, so the series line (index 6) ends with an empty name.
    record.family = 150;
    EXPECT_EQ(deviceConfigLogLines(1, record)[6], L"        Series         : ");
}

} // namespace
