#pragma once

// The main frame's commands: their ids, the menu bar and its two optional popups, the toolbar's
// buttons, the status texts, and the update rules of the frame's own commands as plain logic over a
// snapshot of what they depend on.
//
// Update rules ("connected" is the link's answer; the dongle firmware is that of its last query):
//   32771 Trace Output          checked while the trace console is open
//   32773 Connect               not connected, a dongle attached, and one whose serial number does
//                               not end in "~"
//   32774 Disconnect            connected
//   32775 Refresh Devices       connected and no poll running
//   32776 Update Firmware       connected, and dongle firmware >= 0.0021 or a dongle in its bootloader
//   32777 Reset Device          not connected, a dongle attached, and one whose serial number ends in "~"
//   32778 Set Vexa Configuration administrator mode, connected, dongle firmware >= 0.0021
//   32780 Automatic / 32781 Manual connected; checked by "Vexa.AutomaticPolling"
//   32772, 32782, 57670, 57664, 57665: always; 59392, 59393: checked while the bar is shown
// 32779 belongs to the device list; 32783 and 32784 to the ZQ editor (enabled only while it is on
// the route).

#include "platform/qt/CommandRouter.h"

#include <string>
#include <vector>

namespace ormid::frame_commands {

inline constexpr int kTraceOutput = 32771;
inline constexpr int kSettings = 32772;
inline constexpr int kConnect = 32773;
inline constexpr int kDisconnect = 32774;
inline constexpr int kRefreshDevices = 32775;
inline constexpr int kUpdateFirmware = 32776;
inline constexpr int kResetDevice = 32777;
inline constexpr int kSetVexaConfig = 32778;
inline constexpr int kSetTransmitterConfig = 32779;
inline constexpr int kAutomaticPolling = 32780;
inline constexpr int kManualPolling = 32781;
inline constexpr int kSystemInfo = 32782;
inline constexpr int kLoadProfile = 32783;
inline constexpr int kSaveProfileAs = 32784;
inline constexpr int kAppExit = 57665;
inline constexpr int kHelp = 57670;
inline constexpr int kAppAbout = 57664;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;

// String resources of the frame.
inline constexpr int kTitleString = 128;
inline constexpr int kIdleString = 57345;
inline constexpr int kPollingString = 403;
std::wstring frameString(int id);

// The dongle firmware from which the dongle takes the bootloader command and its configuration.
inline constexpr float kMinimumDongleFirmware = 0.0021f;

platform::qt::MenuTemplate menuBar();
platform::qt::MenuTemplate administratorMenu(); // 245
platform::qt::MenuTemplate pollingMenu();       // 248
inline constexpr wchar_t kAdministratorMenuText[] = L"&Administrator";
inline constexpr wchar_t kPollingMenuText[] = L"&Polling";
inline constexpr wchar_t kVexaMenuText[] = L"&Vexa";
inline constexpr wchar_t kViewMenuText[] = L"&View";
inline constexpr wchar_t kHelpMenuText[] = L"&Help";

// Toolbar 128: Connect, Disconnect, |, Refresh Devices, Update Firmware, |, Trace Output, |, About.
std::vector<int> toolbarButtons();

// What the frame's update rules look at.
struct FrameState {
    bool connected = false;
    std::vector<std::string> attachedSerials; // the attached dongles' serial numbers
    float dongleFirmware = 0.0f;
    bool bootloaderDongle = false;
    bool polling = false;
    bool adminMode = false;
    bool automaticPolling = true;
    bool traceConsoleOpen = false;
    bool toolbarShown = true;
    bool statusBarShown = true;
};

// A serial number ending in "~": a dongle only Reset Device offers.
bool isResetOnly(const std::string& serialNumber);

// Applies the frame's rule for the command; false when the frame has none.
bool applyRule(const FrameState& state, platform::qt::CommandUi& ui);

} // namespace ormid::frame_commands
