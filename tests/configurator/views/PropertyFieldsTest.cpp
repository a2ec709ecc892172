/*
 * Checks the texts of the property fields for a selected transmitter, as fieldText builds them
 * from the record and the link's state, and the helpers signalDbm and cellSize. Without a
 * selection every field reads "---"; otherwise each case gives a record, a field id and link facts
 * with the exact text expected.
 */
#include "configurator/views/PropertyFields.h"

#include "../ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ormid::property_fields;
using ormid::shell_testing::transmitter;

// By the case names below: connected, the dongle's revision, and whether the dongle is a
// bootloader; kDisconnected is the default.
const LinkFacts kConnected{true, 0.0025f, false};
const LinkFacts kDisconnected{};

// Takes the record by value and sets the raw signal and voltage readings that fieldText converts.
TransmitterConfig withReadings(TransmitterConfig config, std::uint8_t rssi, std::uint8_t voltage)
{
    config.rssi = rssi;
    config.batteryVoltage = voltage;
    return config;
}

TEST(PropertyFieldsTest, EveryFieldShowsDashesWithoutASelection)
{
    for (const int id : kFieldIds)
        EXPECT_EQ(fieldText(id, nullptr, kConnected), L"---") << id;
    // Id 1800 is checked on its own beside the kFieldIds loop and also gets dashes.
    EXPECT_EQ(fieldText(1800, nullptr, kConnected), L"---");
}

TEST(PropertyFieldsTest, FieldTexts)
{
    // transmitter() arguments, as used here: serial, family, chemistry id, cell count, firmware
    // revision.
    const TransmitterConfig zq400 = withReadings(transmitter(4404, 400, 2, 2, 0.003f), 133, 19);
    const TransmitterConfig simulated = transmitter(-1);
    TransmitterConfig unknownChemistry = transmitter(7, 300, 3, 2); // id 3 has no entry
    // Zero cells makes the record invalid: serial and battery config show dashes, yet chemistry
    // still reads "Alkaline".
    TransmitterConfig invalid = transmitter(8, 300, 1, 0);
    TransmitterConfig mervale = transmitter(9, 200);
    mervale.configBits &= ~ormid::config_bits::kKorrinRadio;
    const struct {
        const char* name;
        int id;
        const TransmitterConfig* config;
        LinkFacts link;
        std::wstring text;
    } cases[] = {
        {"serial", kSerialNumber, &zq400, kConnected, L"4404"},
        {"serial of the simulated transmitter", kSerialNumber, &simulated, kConnected, L"Simulated"},
        {"serial of an invalid record", kSerialNumber, &invalid, kConnected, L"---"},
        {"signal", kRadioSignal, &zq400, kConnected, L"-55 dBm"},
        {"signal of the simulated transmitter", kRadioSignal, &simulated, kConnected, L"---"},
        {"model", kModel, &zq400, kConnected, L"ZQ400-2D"},
        {"model without the Korrin radio", kModel, &mervale, kConnected, L"---"},
        {"battery config", kBatteryConfig, &zq400, kConnected, L"2 D Cells"},
        {"battery config of an invalid record", kBatteryConfig, &invalid, kConnected, L"---"},
        {"revision", kRevision, &zq400, kConnected, L"0.0030"},
        {"revision while disconnected", kRevision, &zq400, kDisconnected, L"---"},
        {"revision with an old dongle", kRevision, &zq400, LinkFacts{true, 0.002f, false}, L"---"},
        {"revision with a dongle at the minimum", kRevision, &zq400, LinkFacts{true, 0.0021f, false}, L"0.0030"},
        {"revision with a bootloader dongle", kRevision, &zq400, LinkFacts{true, -1.0f, true}, L"0.0030"},
        {"revision of the simulated transmitter", kRevision, &simulated, kConnected, L"---"},
        {"chemistry", kBatteryChemistry, &zq400, kConnected, L"Lithium"},
        {"chemistry without an entry", kBatteryChemistry, &unknownChemistry, kConnected, L"Unknown"},
        {"chemistry of an invalid record", kBatteryChemistry, &invalid, kConnected, L"Alkaline"},
        {"voltage", kBatteryVoltage, &zq400, kConnected, L"3.0 vdc"},
        {"voltage of the simulated transmitter", kBatteryVoltage, &simulated, kConnected, L"---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fieldText(c.id, c.config, c.link), c.text);
    }
    const TransmitterConfig old = transmitter(10, 300, 1, 3, 0.0019f);
    // Below 0.002 the transmitter's own revision is hidden as well.
    EXPECT_EQ(fieldText(kRevision, &old, kConnected), L"---") << "below 0.002";
}

TEST(PropertyFieldsTest, SignalIsClampedAndTruncated)
{
    const struct {
        std::uint8_t reading;
        int dbm;
    } cases[] = {{0, -120}, {16, -120}, {17, -119}, {100, -73}, {231, 0}, {232, 0}, {255, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(signalDbm(c.reading), c.dbm) << int(c.reading);
}

TEST(PropertyFieldsTest, VoltageFactorFollowsFamilyAndCells)
{
    const struct {
        const char* name;
        TransmitterConfig config;
        std::wstring text;
    } cases[] = {
        {"ZQ100 with one cell", withReadings(transmitter(1, 100, 1, 1), 0, 100), L"1.3 vdc"},
        {"ZQ100 with two cells", withReadings(transmitter(1, 100, 1, 2), 0, 100), L"9.7 vdc"},
        {"ZQ200", withReadings(transmitter(1, 200, 1, 2), 0, 100), L"9.7 vdc"},
        {"ZQ300", withReadings(transmitter(1, 300, 1, 3), 0, 100), L"15.8 vdc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fieldText(kBatteryVoltage, &c.config, kConnected), c.text);
    }
    // Cell size by family: 100 to 199 is N, 200 is AA, 399 is C, 400 is D.
    EXPECT_EQ(cellSize(100), L"N");
    EXPECT_EQ(cellSize(199), L"N");
    EXPECT_EQ(cellSize(200), L"AA");
    EXPECT_EQ(cellSize(399), L"C");
    EXPECT_EQ(cellSize(400), L"D");
}

} // namespace
