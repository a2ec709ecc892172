/*
 * Decides from a DongleState snapshot which dongle commands are enabled, builds the selected
 * transmitter's label texts from a PageFacts, and sorts the attached USB devices into a RadioPlan
 * for Connect or Reset USB Device. The functions keep no state. A serial's trailing tilde splits
 * attached dongles into the normal ones Connect wants and the bootload-mode ones Reset USB Device
 * wants. Firmware revisions are compared with the header's thresholds.
 */
#include "vexa/logic/DongleRules.h"

#include "dongle/link/VexaLinkCore.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"

#include <algorithm>

namespace ormid::vexa {

using kem::windows::system::formatString;

namespace {

bool anyAttached(const DongleState& dongle, bool withTilde)
{
    // withTilde false asks for a normal dongle and true for one in bootload mode; an empty list
    // gives false either way.
    return std::any_of(dongle.attachedSerials.begin(), dongle.attachedSerials.end(),
                       [&](const std::string& serial) { return endsWithTilde(serial) == withTilde; });
}

} // namespace

bool endsWithTilde(std::string_view serial) { return !serial.empty() && serial.back() == '~'; }

bool isBootloaderDongle(const DongleState& dongle)
{
    return ::isBootloaderDongle(DCEInfo{dongle.serial, dongle.firmware});
}

bool canConnect(const DongleState& dongle) { return !dongle.connected && anyAttached(dongle, false); }

bool canDisconnect(const DongleState& dongle) { return dongle.connected; }

bool canUpdateFirmware(const DongleState& dongle)
{
    // The comparison is strict, so a revision of exactly 0.002 allows the update only for a
    // bootloader dongle.
    return dongle.connected && (dongle.firmware > kDongleCommandFirmware || isBootloaderDongle(dongle));
}

bool canResetUSBDevice(const DongleState& dongle) { return !dongle.connected && anyAttached(dongle, true); }

bool canSetUSBConfig(const DongleState& dongle) { return dongle.connected && dongle.firmware > kDongleCommandFirmware; }

bool canSetTransmitterConfig(const DongleState& dongle, float pageFirmware)
{
    return dongle.connected && isBootloaderDongle(dongle) && pageFirmware > kDongleCommandFirmware;
}

std::wstring batteryTypeLabel(const PageFacts& page) { return page.hasTransmitter ? page.chemistry.name : L"N/A"; }

std::wstring batteryConfigLabel(const PageFacts& page)
{
    if (!page.hasTransmitter || page.cellCount == 0)
        return L"N/A";
    return formatString(L"%d %s Cells", page.cellCount, page.cellSize.name);
}

std::wstring firmwareRevisionLabel(const DongleState& dongle, const PageFacts& page)
{
    if (!dongle.connected || !page.hasTransmitter)
        return L"N/A";
    // The dongle check comes before the page's revision. With dongle firmware 0.002 and no
    // bootloader, the label reads Unavailable whatever the transmitter reports. With 0.0021 and a
    // page revision of 0.0023, it reads 0.0023.
    if (!(dongle.firmware >= kTransmitterFirmwareReported || isBootloaderDongle(dongle)))
        return L"Unavailable";
    if (page.firmware >= kTransmitterFirmwareKnown)
        return formatString(L"%1.4f", page.firmware);
    return L"N/A";
}

std::wstring batteryVoltageLabel(const PageFacts& page)
{
    if (!page.hasTransmitter || page.cellCount == 0)
        return L"N/A";
    return formatString(L"%.1f vdc", page.voltage);
}

RadioPlan planRadios(const std::vector<usbx::USBXDeviceInfo>& devices, bool bootloadDongles)
{
    RadioPlan plan;
    // No devices at all leaves the kind at NoList. This is kept apart from NoneAvailable, where
    // devices exist but none matches.
    if (devices.empty())
        return plan;
    for (const usbx::USBXDeviceInfo& device : devices)
        if (endsWithTilde(usbx::toText(device.serialNumber)) == bootloadDongles)
            plan.candidates.push_back(device);
    if (plan.candidates.empty()) {
        plan.kind = RadioPlan::Kind::NoneAvailable;
    } else if (devices.size() == 1) {
        plan.kind = RadioPlan::Kind::ConnectOne;
        plan.serial = std::string(usbx::toText(devices.front().serialNumber));
    } else {
        plan.kind = RadioPlan::Kind::Choose;
    }
    return plan;
}

std::wstring usbInfoErrorText(int result)
{
    return result == static_cast<int>(platform::ERROR_NOT_SUPPORTED)
               ? L"This version of USB firmware is not supported.  Contact Ormid."
               : L"Unable to connect to USB device.";
}

std::wstring transmitterCountError(std::size_t count)
{
    if (count == 0)
        return kNoTransmitterText;
    return count > 1 ? kSeveralTransmittersText : std::wstring();
}

} // namespace ormid::vexa
