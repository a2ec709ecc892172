#pragma once

// The decisions of the main frame's connection paths, as plain logic:
//
// - Connect (and Reset Device, for dongles whose serial number ends in "~"): no attached dongle
//   gives "Failed to retrieve list of radios." (with the reason the USB backend holds no hardware,
//   when it has one); no candidate "No available radio to connect to." ("No available Vexa radio
//   to reset."); exactly one attached dongle is connected without a question; otherwise the user
//   chooses among the candidates.
// - The chooser: "Multiple Vexa radios detected on the system.  Please select which radio to use:"
//   with one command link per candidate (id = its index + 1000) and Cancel (-1001).
// - The dongle's firmware check after its query: a dongle that is not in its bootloader ("00000")
//   is refused when the rounded minimum is above its revision.
//
// Pure functions, but for the USB backend's problem.

#include "dongle/link/VexaNotification.h"
#include "dongle/usbx/USBXDeviceInfo.h"
#include "platform/qt/UserInteraction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ormid::connect_flow {

enum class Purpose { Connect, Reset };

struct ConnectPlan {
    enum class Step { Tell, ConnectAtOnce, Choose };
    Step step = Step::Tell;
    std::wstring message;                         // Tell: the error message box's text
    std::string serialNumber;                     // ConnectAtOnce
    std::vector<usbx::USBXDeviceInfo> candidates; // Choose
};

ConnectPlan planConnect(const std::vector<usbx::USBXDeviceInfo>& attached, Purpose purpose);

inline constexpr int kChooserBase = 1000;
inline constexpr int kChooserCancelled = -1001;

platform::qt::TaskDialogRequest radioChooser(const std::vector<usbx::USBXDeviceInfo>& candidates);
// The chosen record's index field from the dialog's result; -1001 when cancelled.
int chosenIndex(int dialogResult);

// "Failed to connect! Reason [%d]." + "\n" + the system's text.
std::wstring connectFailureDetails(std::uint32_t result);
inline constexpr wchar_t kConnectFailed[] = L"Failed to connect to the Vexa radio.";

// The serial number of a dongle in its bootloader, which is exempt from the firmware check.
inline constexpr char kBootloaderSerial[] = "00000";

bool dongleSupported(const DCEInfo& info, float roundedMinimum);
std::wstring dongleRefusalDetails(float revision, float roundedMinimum);

// The Administrator popup goes before "&Help", or before the last two items without it.
int administratorMenuPosition(int helpPosition, int itemCount);

} // namespace ormid::connect_flow
