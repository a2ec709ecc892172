/*
 * systemInfoReport assembles the report text from gathered facts. It builds five sections in a
 * fixed order: application, OS and display, USB library, dongle, and attached transmitters. Lines
 * end in CRLF and labels are tab-aligned for the edit's tab stops. The public helpers modelText,
 * batteryVolts and firmwareText format the transmitter entries.
 */
#include "configurator/dialogs/SystemInfoReport.h"

#include "dongle/Units.h"
#include "dongle/WireProtocol.h"
#include "dongle/usbx/USBXDongle.h"
#include "foundation/system/FormatString.h"
#include "platform/text/CodePage.h"

namespace ormid::configurator_dialogs {
namespace {

using kem::windows::system::formatString;

// Transmitters report a firmware revision from this one on; dongles pass it on from 0.0021.
constexpr float kFirstReportedFirmware = 0.002f;

const wchar_t* yesNo(bool value) { return value ? L"Yes" : L"No"; }

// Millivolts per step of the battery reading, by model and battery count.
double voltageFactor(const TransmitterConfig& config)
{
    // Checked in this order: family 100 with one battery, then family 100 or 200, then every other
    // family. For example, family 200 gives 6.04315 and family 300 gives 9.89835.
    if (config.family == 100 && config.getBatteryCount() == 1)
        return 0.80566;
    if (config.family == 100 || config.family == 200)
        return 6.04315;
    return 9.89835;
}

void appendApplication(std::wstring& out, const SystemInfoFacts& facts)
{
    out += L"Application Information\r\n";
    // The first three version words print as a dotted version; the fourth prints as the build.
    out += formatString(L"   Version\t\t\t: %u.%u.%u\r\n", unsigned{facts.version[0]}, unsigned{facts.version[1]},
                        unsigned{facts.version[2]});
    out += formatString(L"   Build\t\t\t: %u\r\n", unsigned{facts.version[3]});
    out += formatString(L"   Admin\t\t\t: %s\r\n", yesNo(facts.adminMode));
    out += formatString(L"   Debug\t\t\t: %s\r\n", yesNo(facts.debugMode));
    // With one decimal, an unloaded table prints as "-1.0".
    out += formatString(L"   Config revision\t\t: %1.1f\r\n", facts.configRevision);
}

void appendSystem(std::wstring& out, const SystemInfoFacts& facts)
{
    out += L"\r\nOS Information\r\n";
    out += formatString(L"   OS Name\t\t: %s\r\n", facts.osName);
    out += formatString(L"   Processor Architecture\t: %s\r\n", facts.processorArchitecture);
    out += formatString(L"   Service Pack\t\t: %s\r\n", facts.servicePack);
    out += formatString(L"   Build Number\t\t: %d\r\n", facts.osBuildNumber);
    out += L"\r\nDisplay Information\r\n";
    out += formatString(L"   Resolution\t\t: %d x %d\r\n", facts.screenWidth, facts.screenHeight);
    out += formatString(L"   Scaling\t\t\t: %d x %d\r\n", facts.scaleX, facts.scaleY);
}

void appendUsb(std::wstring& out, const SystemInfoFacts& facts)
{
    out += L"\r\nUSBXpress Information\r\n";
    out += formatString(L"   Driver version\t\t: %s\r\n",
                        usbx::versionText(facts.driverVersionHigh, facts.driverVersionLow));
    out += formatString(L"   DLL version\t\t: %s\r\n",
                        usbx::versionText(facts.libraryVersionHigh, facts.libraryVersionLow));
    // "N/A" is printed when the library's file could not be told.
    out += formatString(L"   Path\t\t\t: %s\r\n", facts.libraryPath.value_or(L"N/A"));
    // The count comes first, then each device indexed from 0.
    out += formatString(L"   Number of Devices\t: %d\r\n", static_cast<int>(facts.usbDevices.size()));
    for (std::size_t i = 0; i < facts.usbDevices.size(); ++i)
        out += formatString(L"      [%d] %s\r\n", static_cast<int>(i), facts.usbDevices[i]);
}

void appendDongle(std::wstring& out, const SystemInfoFacts& facts)
{
    out += L"\r\nVexa Information\r\n";
    // With no connection, only this line is printed; the dongle's details and the polling mode are
    // skipped.
    if (!facts.connected) {
        out += L"   NOT CONNECTED\r\n";
        return;
    }
    const DCEInfo& dongle = facts.dongle;
    out += formatString(L"   Serial Number\t\t: %s\r\n", platform::text::ansiToWide(dongle.serialNumber));
    out += formatString(L"   Firmware revision\t\t: %1.4f\r\n", dongle.firmwareRevision);
    out += formatString(L"   Utility\t\t\t: %s\r\n",
                        yesNo(wire::isBootloaderDongle(dongle.serialNumber, dongle.firmwareRevision)));
    out += formatString(L"   Polling\t\t\t: %s\r\n", facts.automaticPolling ? L"Automatic" : L"Manual");
}

void appendTransmitter(std::wstring& out, const TransmitterConfig& config, const DCEInfo& dongle)
{
    out += formatString(L"   Serial No\t\t: %d\r\n", static_cast<int>(config.serialNumber));
    out += formatString(L"   Model\t\t\t: %s\r\n", modelText(config));
    out += formatString(L"   Firmware Revision\t: %s\r\n", firmwareText(config, dongle));
    out += formatString(L"   Battery Chemistry\t: %s\r\n", config.getBatteryChemistry().name);
    out += formatString(L"   Battery Voltage\t\t: %.1f vdc\r\n", batteryVolts(config));
    out += formatString(L"   RSSI\t\t\t: %d dBm\r\n", signalStrengthDbm(config.rssi));
}

void appendTransmitters(std::wstring& out, const SystemInfoFacts& facts)
{
    out += L"\r\nAttached Devices\r\n";
    bool first = true;
    for (const ListedDevice& device : facts.devices) {
        // Only entries of the transmitters group are printed, and an entry with serial number -1
        // is skipped.
        if (device.groupId != kTransmittersGroup || device.config.serialNumber == -1)
            continue;
        // A blank line separates entries; none comes before the first.
        if (!first)
            out += L"\r\n";
        first = false;
        appendTransmitter(out, device.config, facts.dongle);
    }
    // Nothing printed means "None".
    if (first)
        out += L"   None\r\n";
}

} // namespace

std::wstring modelText(const TransmitterConfig& config)
{
    // The "ZQ" prefix appears only when the Korrin radio bit is set.
    const bool korrin = (config.configBits & config_bits::kKorrinRadio) != 0;
    // Example: a family-200 transmitter with two batteries and the Korrin bit gives "ZQ200-2"
    // followed by its battery size name.
    return formatString(L"%s%u-%d%s", korrin ? L"ZQ" : L"", unsigned{config.family},
                        static_cast<int>(config.getBatteryCount()), BatterySize::ofFamily(config.family).name);
}

double batteryVolts(const TransmitterConfig& config)
{
    // Example: a reading of 50 on family 200 gives 50 × 16 × 6.04315 = 4834.52 millivolts.
    const double millivolts = config.batteryVoltage * 16 * voltageFactor(config);
    return toVolts(millivolts, VoltageUnit::Millivolts);
}

std::wstring firmwareText(const TransmitterConfig& config, const DCEInfo& dongle)
{
    // The dongle passes the revision on from kLongRecordFirmware, or always when it is a
    // bootloader dongle.
    const bool dongleReports = dongle.firmwareRevision >= wire::kLongRecordFirmware ||
                               wire::isBootloaderDongle(dongle.serialNumber, dongle.firmwareRevision);
    // Empty text when the transmitter's revision is below the first reported one (0.0015, for
    // example) or the dongle does not pass it on.
    if (config.firmwareRevision < kFirstReportedFirmware || !dongleReports)
        return {};
    return formatString(L"%1.4f", config.firmwareRevision);
}

std::wstring systemInfoReport(const SystemInfoFacts& facts)
{
    std::wstring out;
    // The section order fixed here is the order of the report.
    appendApplication(out, facts);
    appendSystem(out, facts);
    appendUsb(out, facts);
    appendDongle(out, facts);
    appendTransmitters(out, facts);
    return out;
}

} // namespace ormid::configurator_dialogs
