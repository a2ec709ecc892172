/*
 * Checks the frame's command rules as pure functions of a FrameState. `applyRule` fills a
 * CommandUi with the enabled and checked state of one command id, and returns whether that id has
 * a rule at all. A table of states is compared against eight-digit strings, one digit per dongle
 * command. Further tests pin down the check marks, the commands enabled in any state, the ids
 * ruled elsewhere, and the menus, toolbar, strings and `isResetOnly` built from the resources.
 */
#include "configurator/frame/FrameCommands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ormid::frame_commands;
using ormid::platform::qt::CommandUi;

// The commands of the dongle, in the order of the expected states below.
const int kDongleCommands[] = {kConnect,     kDisconnect,    kRefreshDevices,   kUpdateFirmware,
                               kResetDevice, kSetVexaConfig, kAutomaticPolling, kManualPolling};

// "1" for each of those commands the rules enable in the state, "0" for the others.
std::string enabledStates(const FrameState& state)
{
    // Appends one character per command in `kDongleCommands` order, so the result lines up with
    // the case strings. A command left without an enabled value counts as '0', and an id without a
    // rule fails the EXPECT.
    std::string result;
    for (const int id : kDongleCommands) {
        CommandUi ui(id);
        EXPECT_TRUE(applyRule(state, ui)) << id;
        result += ui.enabled().value_or(false) ? '1' : '0';
    }
    return result;
}

// Builds a connected state with a single attached dongle. `bootloaderDongle` is set only for the
// pair "00000" and -1: `connectedTo(-1.0f, "00000")` sets it, while `connectedTo(-1.0f)` does not.
FrameState connectedTo(float firmware, std::string serial = "10001")
{
    FrameState state;
    state.connected = true;
    state.attachedSerials = {serial};
    state.dongleFirmware = firmware;
    state.bootloaderDongle = serial == "00000" && firmware == -1.0f;
    return state;
}

TEST(FrameCommandsTest, UpdateRulesOfTheDongleCommands)
{
    FrameState none;
    FrameState resetOnly;
    // "10002~" ends in ~, so only Reset is enabled ("00001000"). Adding the plain "10002" in
    // `both` turns on Connect as well.
    resetOnly.attachedSerials = {"10002~"};
    FrameState both;
    both.attachedSerials = {"10002~", "10001"};
    FrameState polling = connectedTo(0.0025f);
    polling.polling = true;
    FrameState admin = connectedTo(0.0021f);
    admin.adminMode = true;
    FrameState adminOld = connectedTo(0.0020f);
    adminOld.adminMode = true;

    // Digit 4 (Update FW) is on at firmware 0.0021 and off at 0.0020999, so that minimum is
    // inclusive. Digit 6 (Set Vexa) needs both administrator mode and that minimum. A running poll
    // turns off only Refresh, as "01010011" against "01110011" shows.
    const struct {
        const char* name;
        FrameState state;
        const char* enabled; // Connect, Disconnect, Refresh, Update FW, Reset, Set Vexa, Automatic, Manual
    } cases[] = {
        {"no dongle", none, "00000000"},
        {"only a dongle ending in ~", resetOnly, "00001000"},
        {"both kinds attached", both, "10001000"},
        {"connected, firmware exactly 0.0021", connectedTo(0.0021f), "01110011"},
        {"connected, firmware just below", connectedTo(0.0020999f), "01100011"},
        {"connected to a bootloader dongle", connectedTo(-1.0f, "00000"), "01110011"},
        {"a poll runs", polling, "01010011"},
        {"administrator, firmware 0.0021", admin, "01110111"},
        {"administrator, firmware 0.0020", adminOld, "01100011"},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(enabledStates(c.state), c.enabled);
    }
}

TEST(FrameCommandsTest, CheckMarksAndTheAlwaysEnabledCommands)
{
    // Automatic polling off checks Manual and unchecks Automatic. An open trace console checks
    // Trace Output, and a hidden toolbar unchecks View Toolbar. The status bar is expected checked
    // although the state sets nothing for it.
    FrameState state = connectedTo(0.0025f);
    state.automaticPolling = false;
    state.traceConsoleOpen = true;
    state.toolbarShown = false;
    const struct {
        int id;
        int checked;
    } checks[] = {
        {kAutomaticPolling, 0}, {kManualPolling, 1}, {kTraceOutput, 1}, {kViewToolbar, 0}, {kViewStatusBar, 1}};
    for (const auto& c : checks) {
        SCOPED_TRACE(c.id);
        CommandUi ui(c.id);
        EXPECT_TRUE(applyRule(state, ui));
        // `value_or(-1)` makes a command that set no check state fail against both 0 and 1.
        EXPECT_EQ(ui.checked().value_or(-1), c.checked);
    }
    for (const int id : {kSettings, kAppExit, kTraceOutput}) {
        CommandUi ui(id);
        // `FrameState{}` has nothing attached or connected, so these three are enabled in any
        // state.
        EXPECT_TRUE(applyRule(FrameState{}, ui));
        EXPECT_TRUE(ui.enabled().value_or(false)) << id;
    }
    // `applyRule` returns false for these ids: the frame's rules leave them untouched.
    for (const int id : {kSetTransmitterConfig, kLoadProfile, kSaveProfileAs, kSystemInfo, kHelp, kAppAbout}) {
        CommandUi ui(id);
        EXPECT_FALSE(applyRule(state, ui)) << id << " is ruled elsewhere";
    }
}

TEST(FrameCommandsTest, MenusAndToolbarAsTheResourcesHaveThem)
{
    const auto bar = menuBar();
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0].text, L"&File");
    EXPECT_EQ(bar[1].text, L"&View");
    EXPECT_EQ(bar[2].text, L"&Vexa");
    EXPECT_EQ(bar[3].text, L"&Help");
    // Zeros stand for separators, as in the toolbar list below.
    const std::vector<int> vexa{kConnect, kDisconnect, 0, kRefreshDevices, 0, kUpdateFirmware, kResetDevice};
    std::vector<int> ids;
    for (const auto& item : bar[2].popup)
        ids.push_back(item.id);
    EXPECT_EQ(ids, vexa);
    EXPECT_EQ(administratorMenu()[0].text, L"Set &Vexa Configuration");
    EXPECT_EQ(administratorMenu()[1].text, L"Set &Transmitter Configuration");
    EXPECT_EQ(pollingMenu()[0].text, L"Automatic");
    EXPECT_EQ(toolbarButtons(), (std::vector<int>{kConnect, kDisconnect, 0, kRefreshDevices, kUpdateFirmware, 0,
                                                  kTraceOutput, 0, kAppAbout}));
    EXPECT_EQ(frameString(kTitleString), L"Configurator");
    EXPECT_EQ(frameString(kIdleString), L"Ready");
    EXPECT_EQ(frameString(kPollingString), L"Retrieving the list of transmitters from the Vexa USB dongle");
    // Only a trailing ~ makes a serial reset-only; a leading ~ or an empty string does not.
    EXPECT_TRUE(isResetOnly("123~"));
    EXPECT_FALSE(isResetOnly("~123"));
    EXPECT_FALSE(isResetOnly(""));
}

} // namespace
