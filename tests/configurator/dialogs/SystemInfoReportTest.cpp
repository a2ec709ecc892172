/*
 * Checks the report text and its helpers from hand-built SystemInfoFacts and TransmitterConfig
 * values, without dialogs or a link. commonFacts fills the sections that stay the same between
 * tests. Each test adjusts the connection, dongle and device list before comparing a whole report
 * or a single helper result. The table-driven tests cover model texts, battery volts and when a
 * transmitter's firmware revision is shown.
 */
#include "configurator/dialogs/SystemInfoReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ormid::configurator_dialogs;

// Sets only the fields the report reads; every other field keeps TransmitterConfig's defaults.
TransmitterConfig transmitter(std::int32_t serial, std::uint16_t model, std::uint32_t bits, std::uint8_t voltage,
                              std::uint8_t rssi, float firmware)
{
    TransmitterConfig config;
    config.serialNumber = serial;
    config.family = model;
    config.configBits = bits;
    config.batteryVoltage = voltage;
    config.rssi = rssi;
    config.firmwareRevision = firmware;
    return config;
}

SystemInfoFacts commonFacts()
{
    SystemInfoFacts facts;
    facts.version = {1, 0, 3, 17};
    facts.adminMode = true;
    facts.debugMode = false;
    facts.configRevision = 1.0;
    facts.osName = L"Debian GNU/Linux 12 (bookworm)";
    facts.processorArchitecture = L"x64";
    facts.servicePack = L"None";
    facts.osBuildNumber = 0;
    facts.screenWidth = 1920;
    facts.screenHeight = 1080;
    facts.scaleX = 100;
    facts.scaleY = 100;
    facts.driverVersionHigh = 0x00040000;
    facts.driverVersionLow = 0x00020011;
    facts.libraryVersionHigh = 0x00030005;
    facts.libraryVersionLow = 0x00000001;
    facts.libraryPath = L"/opt/ormid/bin/configurator";
    return facts;
}

TEST(SystemInfoReportTest, ConnectedWithTransmittersOfBothGroups)
{
    SystemInfoFacts facts = commonFacts();
    // Two USB paths give Number of Devices 2 and one indexed line for each.
    facts.usbDevices = {L"\\\\?\\usb#vid_10c4&pid_ea61#10001", L"\\\\?\\usb#vid_10c4&pid_ea61#10002"};
    facts.connected = true;
    facts.dongle = {"10001", 0.0025f};
    facts.automaticPolling = true;
    // Only the two group 0 transmitters with real serials appear under Attached Devices; the group
    // 1 pinger and the serial -1 transmitter are left out. Reading 100 on the model 100 prints as
    // 1.3 vdc, and 4404's firmware of 0.001 prints as empty.
    facts.devices = {
        {0, transmitter(4101, 100, 0x1401, 100, 16, 0.0025f)},
        {1, transmitter(4999, 300, 0x2401, 120, 100, 0.0025f)}, // a pinger
        {0, transmitter(-1, 300, 0x2401, 120, 100, 0.0025f)},   // the simulated transmitter
        {0, transmitter(4404, 400, 0xC801, 200, 232, 0.001f)},
    };
    const std::wstring expected = L"Application Information\r\n"
                                  L"   Version\t\t\t: 1.0.3\r\n"
                                  L"   Build\t\t\t: 17\r\n"
                                  L"   Admin\t\t\t: Yes\r\n"
                                  L"   Debug\t\t\t: No\r\n"
                                  L"   Config revision\t\t: 1.0\r\n"
                                  L"\r\nOS Information\r\n"
                                  L"   OS Name\t\t: Debian GNU/Linux 12 (bookworm)\r\n"
                                  L"   Processor Architecture\t: x64\r\n"
                                  L"   Service Pack\t\t: None\r\n"
                                  L"   Build Number\t\t: 0\r\n"
                                  L"\r\nDisplay Information\r\n"
                                  L"   Resolution\t\t: 1920 x 1080\r\n"
                                  L"   Scaling\t\t\t: 100 x 100\r\n"
                                  L"\r\nUSBXpress Information\r\n"
                                  L"   Driver version\t\t: 4.0.2.17\r\n"
                                  L"   DLL version\t\t: 3.5.0.1\r\n"
                                  L"   Path\t\t\t: /opt/ormid/bin/configurator\r\n"
                                  L"   Number of Devices\t: 2\r\n"
                                  L"      [0] \\\\?\\usb#vid_10c4&pid_ea61#10001\r\n"
                                  L"      [1] \\\\?\\usb#vid_10c4&pid_ea61#10002\r\n"
                                  L"\r\nVexa Information\r\n"
                                  L"   Serial Number\t\t: 10001\r\n"
                                  L"   Firmware revision\t\t: 0.0025\r\n"
                                  L"   Utility\t\t\t: No\r\n"
                                  L"   Polling\t\t\t: Automatic\r\n"
                                  L"\r\nAttached Devices\r\n"
                                  L"   Serial No\t\t: 4101\r\n"
                                  L"   Model\t\t\t: ZQ100-1N\r\n"
                                  L"   Firmware Revision\t: 0.0025\r\n"
                                  L"   Battery Chemistry\t: Alkaline\r\n"
                                  L"   Battery Voltage\t\t: 1.3 vdc\r\n"
                                  L"   RSSI\t\t\t: -120 dBm\r\n"
                                  L"\r\n"
                                  L"   Serial No\t\t: 4404\r\n"
                                  L"   Model\t\t\t: ZQ400-12D\r\n"
                                  L"   Firmware Revision\t: \r\n"
                                  L"   Battery Chemistry\t: Lithium\r\n"
                                  L"   Battery Voltage\t\t: 31.7 vdc\r\n"
                                  L"   RSSI\t\t\t: 0 dBm\r\n";
    EXPECT_EQ(systemInfoReport(facts), expected);
}

TEST(SystemInfoReportTest, DisconnectedWithoutLibraryPathOrTransmitters)
{
    SystemInfoFacts facts = commonFacts();
    facts.adminMode = false;
    facts.debugMode = true;
    // A revision of -1.0 prints unchanged, a missing library path prints as N/A, and with no USB
    // paths the count is 0 with no indexed lines.
    facts.configRevision = -1.0;
    facts.libraryPath.reset();
    // While disconnected, the Vexa section shrinks to NOT CONNECTED. The only device is in group
    // 1, so the list says None.
    facts.connected = false;
    facts.dongle = {};
    facts.devices = {{1, transmitter(4999, 300, 0x2401, 120, 100, 0.0025f)}};
    const std::wstring expected = L"Application Information\r\n"
                                  L"   Version\t\t\t: 1.0.3\r\n"
                                  L"   Build\t\t\t: 17\r\n"
                                  L"   Admin\t\t\t: No\r\n"
                                  L"   Debug\t\t\t: Yes\r\n"
                                  L"   Config revision\t\t: -1.0\r\n"
                                  L"\r\nOS Information\r\n"
                                  L"   OS Name\t\t: Debian GNU/Linux 12 (bookworm)\r\n"
                                  L"   Processor Architecture\t: x64\r\n"
                                  L"   Service Pack\t\t: None\r\n"
                                  L"   Build Number\t\t: 0\r\n"
                                  L"\r\nDisplay Information\r\n"
                                  L"   Resolution\t\t: 1920 x 1080\r\n"
                                  L"   Scaling\t\t\t: 100 x 100\r\n"
                                  L"\r\nUSBXpress Information\r\n"
                                  L"   Driver version\t\t: 4.0.2.17\r\n"
                                  L"   DLL version\t\t: 3.5.0.1\r\n"
                                  L"   Path\t\t\t: N/A\r\n"
                                  L"   Number of Devices\t: 0\r\n"
                                  L"\r\nVexa Information\r\n"
                                  L"   NOT CONNECTED\r\n"
                                  L"\r\nAttached Devices\r\n"
                                  L"   None\r\n";
    EXPECT_EQ(systemInfoReport(facts), expected);
}

TEST(SystemInfoReportTest, BootloaderDongleIsAUtilityWithManualPolling)
{
    SystemInfoFacts facts = commonFacts();
    facts.connected = true;
    // Serial 00000 with firmware -1 is reported as a utility. Its firmware prints with four
    // decimals as -1.0000, unlike the one-decimal config revision.
    facts.dongle = {"00000", -1.0f};
    facts.automaticPolling = false;
    const std::wstring report = systemInfoReport(facts);
    EXPECT_NE(report.find(L"   Serial Number\t\t: 00000\r\n   Firmware revision\t\t: -1.0000\r\n"
                          L"   Utility\t\t\t: Yes\r\n   Polling\t\t\t: Manual\r\n"),
              std::wstring::npos);
}

TEST(SystemInfoReportTest, ModelTexts)
{
    // The two model 300 cases differ only in the lowest bit, and their texts differ only in the ZQ
    // prefix; an all-zero transmitter gives 0-0N.
    const struct {
        std::uint16_t model;
        std::uint32_t bits;
        const wchar_t* text;
    } cases[] = {
        {400, 0xC001, L"ZQ400-12D"}, {100, 0x1001, L"ZQ100-1N"}, {199, 0x2001, L"ZQ199-2N"},
        {200, 0x3001, L"ZQ200-3AA"}, {300, 0x4001, L"ZQ300-4C"}, {300, 0x4000, L"300-4C"},
        {500, 0xF003, L"ZQ500-15D"}, {0, 0x0000, L"0-0N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(modelText(transmitter(1, c.model, c.bits, 0, 0, 0)), c.text);
    }
}

TEST(SystemInfoReportTest, BatteryVoltageFactorsByModelAndCount)
{
    // Volts are linear in the reading: 100 gives 1.289056 on a model 100 with 0x1001, which is
    // 0.01289056 per unit. Model 100 with 0x2001 and model 200 with 0x1001 share 9.66904, so both
    // the model and the bits pick the factor. A reading of 0 gives 0.
    const struct {
        std::uint16_t model;
        std::uint32_t bits;
        std::uint8_t reading;
        double volts;
    } cases[] = {
        {100, 0x1001, 100, 1.289056}, {100, 0x2001, 100, 9.66904}, {200, 0x1001, 100, 9.66904},
        {300, 0x1001, 100, 15.83736}, {400, 0x2001, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_NEAR(batteryVolts(transmitter(1, c.model, c.bits, c.reading, 0, 0)), c.volts, 1e-9);
    }
}

TEST(SystemInfoReportTest, TransmitterFirmwareShowsOnlyWithReportingDongles)
{
    // The firmware text shows only when the transmitter is at 0.002 or above and the dongle is
    // above 0.002, or when the dongle is 00000 with -1. A default dongle shows nothing, and shown
    // values have four decimals.
    const struct {
        float transmitter;
        DCEInfo dongle;
        const wchar_t* text;
    } cases[] = {
        {0.0025f, {"10001", 0.0025f}, L"0.0025"},
        {0.002f, {"10001", 0.0021f}, L"0.0020"},
        {0.0019f, {"10001", 0.0025f}, L""},
        {0.0025f, {"10001", 0.002f}, L""},
        {0.0025f, {"00000", -1.0f}, L"0.0025"},
        {0.0025f, {"00001", -1.0f}, L""},
        {0.0025f, {}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transmitter << " " << c.dongle.serialNumber << " "
                                        << c.dongle.firmwareRevision);
        TransmitterConfig config = transmitter(1, 300, 0x2001, 0, 0, c.transmitter);
        EXPECT_EQ(firmwareText(config, c.dongle), c.text);
    }
}

} // namespace
