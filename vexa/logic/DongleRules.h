#pragma once

// The main dialog's decisions about the dongle, as pure functions over what the radio link reports:
// which dongle commands are enabled, what the four labels of the selected transmitter say, which
// attached dongles Connect and Reset USB Device offer, and the text of a failed dongle query.

#include "dongle/VocabularyTables.h"
#include "dongle/usbx/USBXDeviceInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ormid::vexa {

// Firmware revisions are single-precision: a dongle needs a revision above 0.002 for its commands,
// and 0.0021 or later to report its transmitters' revisions.
inline constexpr float kDongleCommandFirmware = 0.002f;
inline constexpr float kTransmitterFirmwareReported = 0.0021f;
// A transmitter revision below this is no revision.
inline constexpr float kTransmitterFirmwareKnown = 0.002f;

// What the link says of its dongle and of the attached dongles.
struct DongleState {
    bool connected = false;
    float firmware = -1.0f; // -1.0 when no revision is known
    std::string serial;     // the open dongle's own serial number
    std::vector<std::string> attachedSerials;
};

// A serial number that ends with "~" belongs to a dongle in its bootload mode.
bool endsWithTilde(std::string_view serial);
// A dongle in its bootloader: firmware exactly -1.0 and serial exactly "00000".
bool isBootloaderDongle(const DongleState& dongle);

bool canConnect(const DongleState& dongle);
bool canDisconnect(const DongleState& dongle);
bool canUpdateFirmware(const DongleState& dongle);
bool canResetUSBDevice(const DongleState& dongle);
bool canSetUSBConfig(const DongleState& dongle);
// The active page's selected transmitter revision decides with the dongle.
bool canSetTransmitterConfig(const DongleState& dongle, float pageFirmware);

// What the active page reports of its selected transmitter (its IVexaDlg answers).
struct PageFacts {
    bool hasTransmitter = false;
    BatteryChemistry chemistry;
    int cellCount = 0;
    BatterySize cellSize;
    float voltage = 0.0f;
    float firmware = 0.0f;
};

// Labels 1002 to 1005; each is "N/A" unless its rule gives a text.
std::wstring batteryTypeLabel(const PageFacts& page);
std::wstring batteryConfigLabel(const PageFacts& page);
std::wstring firmwareRevisionLabel(const DongleState& dongle, const PageFacts& page);
std::wstring batteryVoltageLabel(const PageFacts& page);

// What Connect (or Reset USB Device) does with the attached dongles.
struct RadioPlan {
    enum class Kind {
        NoList,        // "Failed to retrieve list of radios."
        NoneAvailable, // "No available radio to connect to." and the availability dialog
        ConnectOne,    // connect `serial` at once
        Choose,        // the radio chooser over `candidates`
    };
    Kind kind = Kind::NoList;
    std::string serial;
    std::vector<usbx::USBXDeviceInfo> candidates;
};

// Connect keeps the dongles whose serial does not end with "~"; Reset USB Device those that do.
// The one-dongle shortcut counts every attached dongle.
RadioPlan planRadios(const std::vector<usbx::USBXDeviceInfo>& devices, bool bootloadDongles);

inline constexpr wchar_t kNoAvailableRadioText[] = L"No available radio to connect to.";

// The error box of a failed dongle query.
std::wstring usbInfoErrorText(int result);

// The error boxes of a transmitter count other than one.
inline constexpr wchar_t kNoTransmitterText[] =
    L"No transmitters detected.\nEnsure one transmitter is turned on and try again.";
inline constexpr wchar_t kSeveralTransmittersText[] =
    L"More than on transmitter detected.\nEnsure one transmitter is turned on and try again.";
// The text for a count other than one; empty for exactly one.
std::wstring transmitterCountError(std::size_t count);

} // namespace ormid::vexa
