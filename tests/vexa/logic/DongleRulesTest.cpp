/*
 * Checks the pure dongle rules: which commands are enabled for a dongle state, what the labels say
 * about the selected transmitter, how connect and reset plan among attached dongles, and the error
 * texts for failed queries. Small helpers build dongle states and device records, and table rows
 * are traced by name.
 */
#include "vexa/logic/DongleRules.h"

#include <gtest/gtest.h>

using namespace ormid::vexa;

namespace {

// By default, a dongle with serial "10001" and only that serial attached. Tests override serial
// and attached list for bootloader ("00000") or "~" cases.
DongleState dongle(bool connected, float firmware, std::string serial = "10001",
                   std::vector<std::string> attached = {"10001"})
{
    return DongleState{connected, firmware, std::move(serial), std::move(attached)};
}

// Sets only index and serial; every other field keeps its default.
usbx::USBXDeviceInfo device(int index, const char* serial)
{
    usbx::USBXDeviceInfo info;
    info.index = index;
    usbx::setText(info.serialNumber, serial);
    return info;
}

// The expected flags, in the same order as the checks in the loop below.
struct CommandCase {
    const char* name;
    DongleState dongle;
    float pageFirmware;
    bool connect, disconnect, update, reset, usbConfig, transmitterConfig;
};

} // namespace

TEST(VexaDongleRules, CommandsAreEnabledByTheDongleAndItsFirmwareStrictlyAbove0002)
{
    // Firmware 0.002 disables update and USB config while 0.0021 enables them, so the bound is
    // strict. A "~" serial enables only reset. Serial "00000" with firmware -1 allows update, and
    // its transmitter config follows the page firmware (0.0025 yes, 0.002 no). Serial "00001" with
    // -1 allows neither.
    const CommandCase cases[] = {
        {"nothing attached", dongle(false, -1.0f, "", {}), 0.0f, false, false, false, false, false, false},
        {"one dongle, not connected", dongle(false, -1.0f, "", {"10001"}), 0.0f, true, false, false, false, false,
         false},
        {"only a bootload dongle", dongle(false, -1.0f, "", {"10001~"}), 0.0f, false, false, false, true, false, false},
        {"both kinds", dongle(false, -1.0f, "", {"10001~", "10002"}), 0.0f, true, false, false, true, false, false},
        {"connected at 0.0025", dongle(true, 0.0025f), 0.003f, false, true, true, false, true, false},
        {"connected at exactly 0.002", dongle(true, 0.002f), 0.003f, false, true, false, false, false, false},
        {"connected at 0.0021", dongle(true, 0.0021f), 0.003f, false, true, true, false, true, false},
        {"bootloader dongle", dongle(true, -1.0f, "00000"), 0.0025f, false, true, true, false, false, true},
        {"bootloader, transmitter at exactly 0.002", dongle(true, -1.0f, "00000"), 0.002f, false, true, true, false,
         false, false},
        {"firmware -1 under another serial", dongle(true, -1.0f, "00001"), 0.0025f, false, true, false, false, false,
         false},
        {"connected with another dongle attached", dongle(true, 0.0025f, "10001", {"10001", "10002", "3~"}), 0.0f,
         false, true, true, false, true, false},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.connect, canConnect(c.dongle));
        EXPECT_EQ(c.disconnect, canDisconnect(c.dongle));
        EXPECT_EQ(c.update, canUpdateFirmware(c.dongle));
        EXPECT_EQ(c.reset, canResetUSBDevice(c.dongle));
        EXPECT_EQ(c.usbConfig, canSetUSBConfig(c.dongle));
        // Only this rule also weighs the transmitter's page firmware.
        EXPECT_EQ(c.transmitterConfig, canSetTransmitterConfig(c.dongle, c.pageFirmware));
    }
}

TEST(VexaDongleRules, LabelsDescribeTheSelectedTransmitter)
{
    // A default PageFacts has no transmitter, so every label reads "N/A" even with a connected
    // dongle.
    PageFacts none;
    const DongleState connected = dongle(true, 0.0025f);
    EXPECT_EQ(L"N/A", batteryTypeLabel(none));
    EXPECT_EQ(L"N/A", batteryConfigLabel(none));
    EXPECT_EQ(L"N/A", firmwareRevisionLabel(connected, none));
    EXPECT_EQ(L"N/A", batteryVoltageLabel(none));

    PageFacts page;
    page.hasTransmitter = true;
    page.chemistry = BatteryChemistry(1, L"Alkaline");
    page.cellCount = 3;
    page.cellSize = BatterySize(2, L"AA");
    page.voltage = 4.46f;
    page.firmware = 0.0026f;
    EXPECT_EQ(L"Alkaline", batteryTypeLabel(page));
    EXPECT_EQ(L"3 AA Cells", batteryConfigLabel(page));
    // 4.46 is shown with one decimal, as "4.5".
    EXPECT_EQ(L"4.5 vdc", batteryVoltageLabel(page));
    EXPECT_EQ(L"0.0026", firmwareRevisionLabel(connected, page));
    EXPECT_EQ(L"N/A", firmwareRevisionLabel(dongle(false, -1.0f), page)) << "not connected";
    // A connected dongle at exactly 0.002 hides the revision, while the bootloader serial still
    // shows the page's revision.
    EXPECT_EQ(L"Unavailable", firmwareRevisionLabel(dongle(true, 0.002f), page)) << "an old dongle";
    EXPECT_EQ(L"0.0026", firmwareRevisionLabel(dongle(true, -1.0f, "00000"), page)) << "a bootloader dongle";

    page.firmware = 0.0019f;
    EXPECT_EQ(L"N/A", firmwareRevisionLabel(connected, page)) << "a transmitter revision below 0.002";
    // With zero cells, both the configuration and the voltage read "N/A", although the voltage is
    // still set.
    page.cellCount = 0;
    EXPECT_EQ(L"N/A", batteryConfigLabel(page));
    EXPECT_EQ(L"N/A", batteryVoltageLabel(page));
}

TEST(VexaDongleRules, ConnectAndResetChooseAmongTheirKindOfDongles)
{
    EXPECT_EQ(RadioPlan::Kind::NoList, planRadios({}, false).kind);

    // With only a "~" dongle, connect reports none available, while reset connects it directly by
    // serial.
    const RadioPlan onlyTilde = planRadios({device(0, "10001~")}, false);
    EXPECT_EQ(RadioPlan::Kind::NoneAvailable, onlyTilde.kind) << "connect finds no available radio";
    const RadioPlan reset = planRadios({device(0, "10001~")}, true);
    EXPECT_EQ(RadioPlan::Kind::ConnectOne, reset.kind) << "reset connects the bootload dongle at once";
    EXPECT_EQ("10001~", reset.serial);

    const RadioPlan one = planRadios({device(0, "10001")}, false);
    EXPECT_EQ(RadioPlan::Kind::ConnectOne, one.kind);
    EXPECT_EQ("10001", one.serial);

    // Two dongles, so there is no single-dongle shortcut even though only one can connect. The
    // candidates keep just the non-"~" one, with its original index 1.
    const RadioPlan mixed = planRadios({device(0, "10001~"), device(1, "10002")}, false);
    EXPECT_EQ(RadioPlan::Kind::Choose, mixed.kind) << "the one-dongle shortcut counts every dongle";
    ASSERT_EQ(1u, mixed.candidates.size());
    EXPECT_EQ("10002", usbx::toText(mixed.candidates[0].serialNumber));
    EXPECT_EQ(1, mixed.candidates[0].index);
}

TEST(VexaDongleRules, FailedDongleQueryTexts)
{
    EXPECT_EQ(L"This version of USB firmware is not supported.  Contact Ormid.", usbInfoErrorText(50));
    EXPECT_EQ(L"Unable to connect to USB device.", usbInfoErrorText(258));
    // One transmitter yields an empty text. Zero and two yield the shared constants.
    EXPECT_EQ(std::wstring(kNoTransmitterText), transmitterCountError(0));
    EXPECT_EQ(L"", transmitterCountError(1));
    EXPECT_EQ(std::wstring(kSeveralTransmittersText), transmitterCountError(2));
}
