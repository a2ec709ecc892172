/*
 * Holds the frame's command data and the rules that enable and check its commands. Menus and
 * toolbar come from fixed tables of ids defined in the header. applyRule reads only a FrameState
 * snapshot, so the same rules can be evaluated without a window. The reset-only test on serial
 * numbers is shared by these rules and by the connect flow.
 */
#include "configurator/frame/FrameCommands.h"

#include "foundation/system/SystemHelpers.h"

#include <algorithm>

namespace ormid::frame_commands {

using platform::qt::CommandUi;
using platform::qt::MenuItem;
using platform::qt::menuSeparator;
using platform::qt::MenuTemplate;

namespace {

// Each pairs a frame string id declared in the header with a text of its own.
const kem::windows::system::StringResource kTitle{kTitleString, L"Configurator"};
const kem::windows::system::StringResource kIdle{kIdleString, L"Ready"};
const kem::windows::system::StringResource kPolling{kPollingString,
                                                    L"Retrieving the list of transmitters from the Vexa USB dongle"};

// Checks whether any attached dongle falls on the given side of the "~" rule. An empty list gives
// false, so both Connect and Reset Device stay disabled when nothing is attached.
bool anyAttached(const FrameState& state, bool resetOnly)
{
    return std::any_of(state.attachedSerials.begin(), state.attachedSerials.end(),
                       [resetOnly](const std::string& serial) { return isResetOnly(serial) == resetOnly; });
}

bool firmwareSupported(const FrameState& state) { return state.dongleFirmware >= kMinimumDongleFirmware; }

} // namespace

std::wstring frameString(int id) { return kem::windows::system::loadResourceString(static_cast<std::uint32_t>(id)); }

MenuTemplate menuBar()
{
    // Popups carry id 0 and are told apart by their texts. The frame looks up the "&View", "&Vexa"
    // and "&Help" labels by text to insert or remove items, so renaming them here breaks those
    // lookups.
    return {
        MenuItem(0, L"&File",
                 {MenuItem(kLoadProfile, L"Load Profile"), MenuItem(kSaveProfileAs, L"Save Profile As..."),
                  menuSeparator(), MenuItem(kAppExit, L"E&xit")}),
        MenuItem(0, kViewMenuText,
                 {MenuItem(kViewToolbar, L"&Toolbar"), MenuItem(kViewStatusBar, L"&Status Bar"),
                  MenuItem(kTraceOutput, L"&Trace Output"), menuSeparator(), MenuItem(kSettings, L"&Settings")}),
        MenuItem(0, kVexaMenuText,
                 {MenuItem(kConnect, L"&Connect"), MenuItem(kDisconnect, L"&Disconnect"), menuSeparator(),
                  MenuItem(kRefreshDevices, L"&Refresh Devices"), menuSeparator(),
                  MenuItem(kUpdateFirmware, L"Update Firmware"), MenuItem(kResetDevice, L"Reset Device")}),
        MenuItem(0, kHelpMenuText,
                 {MenuItem(kSystemInfo, L"&System Info"), MenuItem(kHelp, L"&Help"), menuSeparator(),
                  MenuItem(kAppAbout, L"&About Configurator...")}),
    };
}

MenuTemplate administratorMenu()
{
    return {MenuItem(kSetVexaConfig, L"Set &Vexa Configuration"),
            MenuItem(kSetTransmitterConfig, L"Set &Transmitter Configuration")};
}

MenuTemplate pollingMenu() { return {MenuItem(kAutomaticPolling, L"Automatic"), MenuItem(kManualPolling, L"Manual")}; }

std::vector<int> toolbarButtons()
{
    // Each 0 is a separator. The frame removes the separator right after Trace Output when that
    // button is hidden, so the order matters.
    return {kConnect, kDisconnect, 0, kRefreshDevices, kUpdateFirmware, 0, kTraceOutput, 0, kAppAbout};
}

// An empty serial number is never reset-only.
bool isResetOnly(const std::string& serialNumber) { return !serialNumber.empty() && serialNumber.back() == '~'; }

bool applyRule(const FrameState& state, CommandUi& ui)
{
    // Each handled case sets the enabled state, plus the check or radio mark where one applies,
    // and returns true. The default false leaves the command to the other targets of the route.
    switch (ui.id()) {
    case kTraceOutput:
        ui.setCheck(state.traceConsoleOpen ? 1 : 0);
        ui.enable(true);
        return true;
    case kSettings:
    case kAppExit: ui.enable(true); return true;
    case kViewToolbar:
        ui.setCheck(state.toolbarShown ? 1 : 0);
        ui.enable(true);
        return true;
    case kViewStatusBar:
        ui.setCheck(state.statusBarShown ? 1 : 0);
        ui.enable(true);
        return true;
    case kConnect: ui.enable(!state.connected && anyAttached(state, false)); return true;
    case kDisconnect: ui.enable(state.connected); return true;
    case kRefreshDevices: ui.enable(state.connected && !state.polling); return true;
    case kUpdateFirmware:
        // A dongle in its bootloader may be updated whatever revision it reports.
        ui.enable(state.connected && (firmwareSupported(state) || state.bootloaderDongle));
        return true;
    case kResetDevice: ui.enable(!state.connected && anyAttached(state, true)); return true;
    case kSetVexaConfig: ui.enable(state.adminMode && state.connected && firmwareSupported(state)); return true;
    case kAutomaticPolling:
        ui.enable(state.connected);
        // Automatic and Manual are a radio pair driven by one flag, so exactly one of them is
        // marked.
        ui.setRadio(state.automaticPolling);
        return true;
    case kManualPolling:
        ui.enable(state.connected);
        ui.setRadio(!state.automaticPolling);
        return true;
    default: return false;
    }
}

} // namespace ormid::frame_commands
