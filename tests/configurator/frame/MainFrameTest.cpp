/*
 * Checks ConfiguratorFrame against a FakeVexaLink, fake program dialogs and a scripted user. Each
 * test builds a frame with `make` and drives it through the command router or the fake link's
 * notify calls. It then reads back what the link recorded and which message boxes and task dialogs
 * the scripted user saw. The fixture counts About commands and program ends and holds the trace
 * console's state, so the frame's services can be observed. Tests cover creation, menus per mode,
 * the connect choice, firmware checks, polls that disable the frame, closing with unsaved edits,
 * and notices held while a modal dialog is open.
 */
#include "configurator/frame/MainFrame.h"

#include "../ShellTestSupport.h"
#include "configurator/common/ConfigKeys.h"
#include "configurator/views/CommonPropertyView.h"
#include "configurator/views/DeviceView.h"
#include "foundation/ui/UiHelpers.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "support/BrokenEmulatedHardware.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>

#include <functional>
#include <memory>

namespace platform = ormid::platform;
namespace shell_testing = ormid::shell_testing;

namespace {

namespace cmd = ormid::frame_commands;
namespace keys = ormid::configurator_keys;
using ormid::pane_choice::PaneKind;
using platform::qt::IDCANCEL;
using platform::qt::ScopedUserInteraction;
using platform::qt::ScriptedUserInteraction;
using shell_testing::attachedDongle;
using shell_testing::transmitter;

class MainFrameTest : public ::testing::Test {
protected:
    // `_installed` takes `_user`, which is declared before it, so the scripted user exists when it
    // is installed. It answers and records every dialog the frame opens.
    MainFrameTest() : _installed(_user)
    {
        // About goes to the application's command map, and the fixture counts it.
        _application.on(cmd::kAppAbout, [this] { ++_abouts; });
    }

    void SetUp() override { shell_testing::loadShippedHardwareTable(); }

    // Each call builds a new frame. The defaults from `frameServices` are overridden so that
    // application commands, trace console toggles and program ends land in fixture state. The loop
    // tests reset `_frame` before calling this again.
    void make(ProgramSwitches switches = {})
    {
        FrameServices services = shell_testing::frameServices(_link, _dialogs, _settings, switches);
        services.application = &_application;
        services.toggleTraceOutput = [this] { _console = !_console; };
        services.traceOutputOpen = [this] { return _console; };
        services.endProgram = [this] { ++_programEnds; };
        _frame = shell_testing::shownFrame(std::move(services));
        ASSERT_NE(_frame, nullptr);
    }

    // Calls `updateCommandStates` first, because action states change only on that call, on a
    // notice or on the user's input.
    bool enabled(int id)
    {
        QAction* action = _frame->router().action(id);
        _frame->updateCommandStates();
        return action->isEnabled();
    }

    void execute(int id) { EXPECT_TRUE(_frame->router().execute(id)) << id; }

    QMenu* popup(const wchar_t* text)
    {
        return platform::qt::menuPopup(*_frame->menuBar(), kem::windows::ui::findMenuItem(_frame->menuBar(), text));
    }

    std::vector<std::wstring> menuBarTexts()
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < platform::qt::menuItemCount(*_frame->menuBar()); ++i)
            texts.push_back(platform::qt::menuItemText(*_frame->menuBar(), i));
        return texts;
    }

    // Connected to a dongle that answered its query.
    void connectQueried(DCEInfo info = {"10001", 0.0025f})
    {
        // Sets up the fake link as after a connect, then sends the query notice that the frame
        // acts on. The fields set first are what the frame reads back from the link.
        _link.devices = {attachedDongle(0, info.serialNumber.c_str())};
        _link.connected = true;
        _link.connectedSerial = info.serialNumber;
        _link.dceInfo = info;
        _link.notifyDCEQuery(0, info);
    }

    ScriptedUserInteraction _user;
    ScopedUserInteraction _installed;
    shell_testing::ScopedRegistry _registry;
    kem::windows::config::ConfigMgr _settings;
    ormid::testing_support::FakeVexaLink _link;
    shell_testing::FakeProgramDialogs _dialogs;
    platform::qt::CommandMap _application;
    int _abouts = 0;
    int _programEnds = 0;
    bool _console = false;
    // Declared last, the frame is destroyed first, before the fake link, dialogs and settings it
    // uses.
    std::unique_ptr<ConfiguratorFrame> _frame;
};

TEST_F(MainFrameTest, CreationBuildsTheFrameAndStartsTheLink)
{
    make();
    EXPECT_EQ(_link.initializeCalls, 1);
    EXPECT_EQ(_link.subscriberCount(), 2u) << "the device list and the frame";
    EXPECT_EQ(menuBarTexts(), (std::vector<std::wstring>{L"&File", L"&View", L"&Vexa", L"&Help"}));
    EXPECT_EQ(_frame->windowTitle(), QStringLiteral("Configurator"));
    EXPECT_FALSE(_frame->windowIcon().isNull());
    EXPECT_EQ(_frame->statusText(), L"Ready");
    EXPECT_EQ(_frame->minimumSize(), _frame->maximumSize()) << "the user cannot resize it";
    // The Simulated entry is selected at start and is edited in the ZQ pane, which the fake
    // dialogs made once.
    EXPECT_EQ(_frame->lowerPaneKind(), PaneKind::ZQDevice) << "the simulated transmitter is selected";
    EXPECT_EQ(_dialogs.panesMade, 1);
    ASSERT_NE(_frame->propertyView(), nullptr);
    // The property view holds the very config object selected in the device list.
    EXPECT_EQ(_frame->propertyView()->config(), _frame->deviceView()->getSelectedConfig());
}

TEST_F(MainFrameTest, OutsideDebugModeTraceOutputIsGone)
{
    make();
    FrameToolBar& bar = *_frame->toolBar();
    // Without debug mode the Trace Output button is hidden and the separator after it deleted,
    // which leaves About at index 7.
    EXPECT_EQ(bar.buttonCount(), 8) << "the separator after Trace Output is deleted";
    EXPECT_EQ(bar.commandAt(7), cmd::kAppAbout);
    EXPECT_EQ(bar.buttonWidget(cmd::kTraceOutput), nullptr) << "hidden";
    QMenu* view = popup(L"&View");
    ASSERT_NE(view, nullptr);
    for (QAction* item : view->actions())
        EXPECT_NE(platform::qt::CommandRouter::commandId(item), cmd::kTraceOutput);
    QMenu* vexa = popup(L"&Vexa");
    EXPECT_EQ(kem::windows::ui::findMenuItem(vexa, L"&Polling"), -1);
}

TEST_F(MainFrameTest, DebugModeAddsThePollingMenuAndTraceOutput)
{
    // Only the second switch is set; the test names this debug mode.
    make(ProgramSwitches{false, true, false, false});
    QMenu* vexa = popup(L"&Vexa");
    ASSERT_NE(vexa, nullptr);
    const int polling = kem::windows::ui::findMenuItem(vexa, L"&Polling");
    // Polling is the last item of the Vexa menu.
    EXPECT_EQ(polling, platform::qt::menuItemCount(*vexa) - 1);
    EXPECT_NE(_frame->toolBar()->buttonWidget(cmd::kTraceOutput), nullptr);
    // Nine buttons: the eight of the normal toolbar plus the Trace Output button kept here.
    EXPECT_EQ(_frame->toolBar()->buttonCount(), 9);
    execute(cmd::kTraceOutput);
    EXPECT_TRUE(_console);
    _frame->updateCommandStates();
    EXPECT_TRUE(_frame->router().action(cmd::kTraceOutput)->isChecked());
}

TEST_F(MainFrameTest, AFailingLinkEndsTheCreation)
{
    // A nonzero result from the link's initialization makes `shownFrame` return no frame.
    _link.initializeResult = 1450;
    EXPECT_EQ(shell_testing::shownFrame(shell_testing::frameServices(_link, _dialogs, _settings)), nullptr);
}

TEST_F(MainFrameTest, ConnectFlowsTellWhyNothingIsConnected)
{
    make();
    // Each case leaves a different reason; none of them reaches a connect request, as the check
    // after the loop shows.
    const struct {
        const char* name;
        int command;
        std::vector<usbx::USBXDeviceInfo> devices;
        std::wstring message;
    } cases[] = {
        {"no list", cmd::kConnect, {}, L"Failed to retrieve list of radios."},
        {"only ~", cmd::kConnect, {attachedDongle(0, "5~")}, L"No available radio to connect to."},
        {"nothing to reset", cmd::kResetDevice, {attachedDongle(0, "5")}, L"No available Vexa radio to reset."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _link.devices = c.devices;
        execute(c.command);
        ASSERT_FALSE(_user.messageBoxes().empty());
        EXPECT_EQ(_user.messageBoxes().back().text, c.message);
        EXPECT_EQ(_user.messageBoxes().back().icon, platform::qt::MessageIcon::Error);
    }
    EXPECT_TRUE(_link.connectRequests.empty());
}

TEST_F(MainFrameTest, TheWindowAndConnectTellWhyTheEmulatedHardwareIsMissing)
{
    // While `broken` is in scope, the list of radios fails with a reason beginning with
    // `broken.reasonStart()`.
    const ormid::testing::BrokenEmulatedHardware broken;
    make();
    EXPECT_TRUE(_user.messageBoxes().empty()) << "nothing before the window is up";
    EXPECT_FALSE(enabled(cmd::kConnect));
    // The first message is held until the event loop runs after the window is up; `processEvents`
    // delivers it.
    QCoreApplication::processEvents();
    ASSERT_EQ(_user.messageBoxes().size(), 1u) << "told once the window is up, though Connect is disabled";
    execute(cmd::kConnect);
    ASSERT_EQ(_user.messageBoxes().size(), 2u);
    for (const auto& box : _user.messageBoxes()) {
        // `rfind` at position 0 returning 0 is a prefix test.
        EXPECT_EQ(box.text.rfind(L"Failed to retrieve list of radios.\n\n" + broken.reasonStart(), 0), 0u)
            << std::string(box.text.begin(), box.text.end());
        EXPECT_EQ(box.icon, platform::qt::MessageIcon::Error);
    }
}

// With no dongle attached and nothing failing, an empty list raises no message.
TEST_F(MainFrameTest, AnEmptyBusAloneIsToldNothing)
{
    make();
    QCoreApplication::processEvents();
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(MainFrameTest, ConnectChoosesAmongTheDonglesThatMayConnect)
{
    make();
    _link.devices = {attachedDongle(0, "5~"), attachedDongle(1, "10001"), attachedDongle(2, "10002")};
    // The reset-only "5~" is left out of the chooser, so it has two buttons. The scripted answer
    // 1002 ends in a connect to "10002", the second dongle offered.
    _user.answerTaskDialog(1002);
    execute(cmd::kConnect);
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    ASSERT_EQ(_user.taskDialogs()[0].buttons.size(), 2u);
    EXPECT_EQ(_user.taskDialogs()[0].buttons[0].text, L"Vexa USB Radio Dongle\n(SN: 10001)");
    EXPECT_EQ(_link.connectRequests, std::vector<std::string>{"10002"});

    _link.disconnect();
    _user.answerTaskDialog(IDCANCEL);
    execute(cmd::kConnect);
    EXPECT_EQ(_link.connectRequests.size(), 1u) << "a cancelled chooser connects nothing";

    // A single reset-only dongle is taken for Reset without asking.
    _link.devices = {attachedDongle(0, "5~")};
    execute(cmd::kResetDevice);
    EXPECT_EQ(_link.connectRequests.back(), "5~") << "one dongle: no question";
}

TEST_F(MainFrameTest, AFailedConnectIsShownWithTheReason)
{
    make();
    _link.devices = {attachedDongle(0, "10001")};
    // The link's result number appears verbatim in the expanded information as "Reason [1167]".
    _link.connectResult = 1167;
    execute(cmd::kConnect);
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    const auto& dialog = _user.taskDialogs()[0];
    EXPECT_EQ(dialog.mainInstruction, L"Failed to connect to the Vexa radio.");
    EXPECT_EQ(dialog.content, L"");
    EXPECT_EQ(dialog.commonButtons, platform::qt::TaskClose);
    EXPECT_EQ(dialog.expandedInformation, L"Failed to connect! Reason [1167].\nThe device is not connected.\r\n");
}

TEST_F(MainFrameTest, ASinglePluggedInDongleIsConnectedAtOnce)
{
    make();
    // Sends the insertion notice the bus would send for that serial.
    const auto inserted = [this](const char* serial) {
        _link.notifyDevice(usbx::USBXNotification::DeviceInserted, serial);
    };
    _link.devices = {attachedDongle(0, "7~")};
    inserted("7~");
    EXPECT_TRUE(_link.connectRequests.empty()) << "a ~ dongle is never connected on its own";
    _link.devices = {attachedDongle(0, "10001")};
    inserted("10001");
    EXPECT_EQ(_link.connectRequests, std::vector<std::string>{"10001"});
    // Trace of the rules: a ~ dongle alone is never connected, and a single plain one is connected
    // at once. A second one is ignored while connected. Once disconnected, two plain dongles are
    // left for the user to choose from.
    _link.devices.push_back(attachedDongle(1, "10002"));
    inserted("10002");
    EXPECT_EQ(_link.connectRequests.size(), 1u) << "a second dongle is ignored";
    _link.disconnect();
    inserted("10002");
    EXPECT_EQ(_link.connectRequests.size(), 1u) << "two attached: the user chooses";

    // DeviceConnect makes the frame query a plain dongle but reset a ~ dongle.
    _link.notifyDevice(usbx::USBXNotification::DeviceConnect, "10001");
    EXPECT_EQ(_link.queryDCECalls, 1);
    _link.notifyDevice(usbx::USBXNotification::DeviceConnect, "7~");
    EXPECT_EQ(_link.resetDCECalls, 1);
}

TEST_F(MainFrameTest, RemovingTheConnectedDongleDisconnects)
{
    make();
    connectQueried();
    // Only the removal of the connected serial, "10001" from `connectQueried`, disconnects;
    // another serial is ignored.
    _link.notifyDevice(usbx::USBXNotification::DeviceRemoved, "10002");
    EXPECT_EQ(_link.disconnectCalls, 0);
    _link.notifyDevice(usbx::USBXNotification::DeviceRemoved, "10001");
    EXPECT_EQ(_link.disconnectCalls, 1);
}

TEST_F(MainFrameTest, AFailedDongleQueryIsShown)
{
    make();
    // A query failing with code 30 shows both a message box and a task dialog whose details start
    // with that code.
    _link.notifyDCEQuery(30, {});
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    EXPECT_EQ(_user.messageBoxes()[0].text, L"Unable to connect to Vexa device.");
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    EXPECT_EQ(_user.taskDialogs()[0].mainInstruction, L"Failed to connect to the Vexa radio.");
    EXPECT_EQ(_user.taskDialogs()[0].expandedInformation.rfind(L"Failed to connect! Reason [30].\n", 0), 0u);
}

TEST_F(MainFrameTest, DongleFirmwareIsCheckedAgainstTheMinimum)
{
    make();
    // The minimum 0.0021 is inclusive. 0.0020 is rejected with a disconnect and one task dialog.
    // The bootloader pair "00000" and -1 passes despite its negative firmware.
    const struct {
        const char* name;
        DCEInfo info;
        bool accepted;
    } cases[] = {
        {"exactly the minimum", {"10001", 0.0021f}, true},
        {"below", {"10001", 0.0020f}, false},
        {"bootloader", {"00000", -1.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one frame, so counts are taken before each case and only the differences
        // are checked.
        const int disconnects = _link.disconnectCalls;
        const std::size_t dialogs = _user.taskDialogs().size();
        connectQueried(c.info);
        EXPECT_EQ(_link.disconnectCalls - disconnects, c.accepted ? 0 : 1);
        EXPECT_EQ(_user.taskDialogs().size() - dialogs, c.accepted ? 0u : 1u);
    }
    // The last rejection is the 0.0020 case; the text is compared character for character.
    EXPECT_EQ(_user.taskDialogs().back().expandedInformation,
              L"Unsupported device firmware revision [0.0020].  Minumum supported revision [0.0021]\n");
}

TEST_F(MainFrameTest, AdministratorMenuComesOnceBeforeHelpAndGoesAtDisconnect)
{
    make(ProgramSwitches{true, false, false, false});
    connectQueried();
    // A second query notice must not add the menu twice.
    connectQueried();
    EXPECT_EQ(menuBarTexts(), (std::vector<std::wstring>{L"&File", L"&View", L"&Vexa", L"&Administrator", L"&Help"}));
    EXPECT_TRUE(enabled(cmd::kSetVexaConfig));
    // The menu goes with the dongle's disconnect notice.
    _link.notifyDevice(usbx::USBXNotification::DeviceDisconnect, "10001");
    EXPECT_EQ(menuBarTexts(), (std::vector<std::wstring>{L"&File", L"&View", L"&Vexa", L"&Help"}));
}

TEST_F(MainFrameTest, NoAdministratorMenuOutsideAdministratorMode)
{
    make();
    connectQueried();
    EXPECT_EQ(kem::windows::ui::findMenuItem(_frame->menuBar(), L"&Administrator"), -1);
    EXPECT_FALSE(enabled(cmd::kSetVexaConfig));
}

TEST_F(MainFrameTest, PollsShowInTheStatusBarAndUserPollsMakeTheFrameWait)
{
    make();
    connectQueried();
    // The second argument set marks an automatic poll, which leaves the frame enabled; a poll of
    // either kind disables Refresh.
    _link.notifyPolling(true, true);
    EXPECT_EQ(_frame->statusText(), L"Retrieving the list of transmitters from the Vexa USB dongle");
    EXPECT_TRUE(_frame->isEnabled()) << "an automatic poll does not make the frame wait";
    EXPECT_FALSE(enabled(cmd::kRefreshDevices));
    _link.notifyPolling(false, true);
    EXPECT_EQ(_frame->statusText(), L"Ready");
    EXPECT_TRUE(enabled(cmd::kRefreshDevices));

    // A poll the user asked for disables the frame and sets an override cursor until its end is
    // reported.
    _link.notifyPolling(true, false);
    EXPECT_FALSE(_frame->isEnabled());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    _link.notifyPolling(false, false);
    EXPECT_TRUE(_frame->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFrameTest, TheFrameNeverStaysDisabled)
{
    make();
    // Three ways a user's poll wait can end. Even an end reported as automatic, or no end reported
    // at all, must still end the wait.
    const struct {
        const char* name;
        std::function<void()> end;
    } endings[] = {
        {"the poll's end reported as automatic", [this] { _link.notifyPolling(false, true); }},
        {"Disconnect", [this] { execute(cmd::kDisconnect); }},
        {"the dongle disconnected", [this] { _link.notifyDevice(usbx::USBXNotification::DeviceDisconnect, "10001"); }},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        // Reconnects on each pass, since Disconnect and the dongle's disconnect drop the
        // connection.
        connectQueried();
        _link.notifyPolling(true, false);
        ASSERT_FALSE(_frame->isEnabled());
        e.end();
        EXPECT_TRUE(_frame->isEnabled());
        EXPECT_FALSE(_frame->polling());
        EXPECT_EQ(_frame->statusText(), L"Ready");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(MainFrameTest, RefusedRequestsAreShown)
{
    make();
    connectQueried();
    // The refusal's code and the system's text for it appear in the message.
    _link.queryDTEListResult = 1609;
    execute(cmd::kRefreshDevices);
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    EXPECT_EQ(
        _user.messageBoxes()[0].text,
        L"Unable to refresh configuration information.\nEncountered error [1609]:\n\n\tHandle is in an invalid state.");
    // A failed bootloader request shows a fixed message without its code.
    _link.bootloaderResult = 50;
    execute(cmd::kUpdateFirmware);
    ASSERT_EQ(_user.messageBoxes().size(), 2u);
    EXPECT_EQ(_user.messageBoxes()[1].text, L"Failed to connect!");
    // With the refusal cleared, a second Refresh reaches the link and adds no message.
    _link.queryDTEListResult = 0;
    execute(cmd::kRefreshDevices);
    EXPECT_EQ(_link.queryDTEListCalls, 2);
    EXPECT_EQ(_user.messageBoxes().size(), 2u);
}

TEST_F(MainFrameTest, SettingsCommandsChangeAutomaticPolling)
{
    make(ProgramSwitches{false, true, false, false});
    connectQueried();
    execute(cmd::kManualPolling);
    // The default passed is true, so false proves Manual wrote the setting; the check after
    // Automatic uses the opposite default.
    EXPECT_FALSE(keys::readBool(_settings, keys::kVexaAutomaticPolling, true));
    _frame->updateCommandStates();
    EXPECT_TRUE(_frame->router().action(cmd::kManualPolling)->isChecked());
    EXPECT_FALSE(_frame->router().action(cmd::kAutomaticPolling)->isChecked());
    execute(cmd::kAutomaticPolling);
    EXPECT_TRUE(keys::readBool(_settings, keys::kVexaAutomaticPolling, false));
}

TEST_F(MainFrameTest, SetVexaConfigurationPausesPolling)
{
    make(ProgramSwitches{true, false, false, false});
    connectQueried();
    _settings.set(keys::kVexaAutomaticPolling, true);
    bool pausedDuring = false;
    // Records the setting while the dialog is open: automatic polling must be off then and back on
    // after it.
    _dialogs.during = [&] { pausedDuring = !keys::readBool(_settings, keys::kVexaAutomaticPolling, true); };
    execute(cmd::kSetVexaConfig);
    EXPECT_EQ(_dialogs.asked, std::vector<std::wstring>{L"VexaConfig"});
    EXPECT_TRUE(pausedDuring);
    EXPECT_TRUE(keys::readBool(_settings, keys::kVexaAutomaticPolling, false));
    execute(cmd::kSettings);
    EXPECT_EQ(_dialogs.asked.back(), L"Preferences");
}

TEST_F(MainFrameTest, NoticesWaitWhileAModalDialogIsOpen)
{
    make(ProgramSwitches{true, false, false, false});
    connectQueried();
    // Notices raised while the dialog is open are held, then shown in arrival order once it
    // closes. The query failure comes first and brings the one task dialog; the save notice comes
    // second as information.
    _dialogs.during = [this] {
        _link.notifyDCEQuery(30, {});
        _link.notifyDCESave(0);
        EXPECT_TRUE(_user.messageBoxes().empty()) << "nothing on top of the open dialog";
        EXPECT_TRUE(_user.taskDialogs().empty());
    };
    execute(cmd::kSetVexaConfig);
    ASSERT_EQ(_user.messageBoxes().size(), 2u);
    EXPECT_EQ(_user.messageBoxes()[0].text, L"Unable to connect to Vexa device.");
    EXPECT_EQ(_user.messageBoxes()[1].text,
              L"Serial number has been set.\nPlease unplug device for changes to take effect");
    EXPECT_EQ(_user.messageBoxes()[1].icon, platform::qt::MessageIcon::Information);
    EXPECT_EQ(_user.taskDialogs().size(), 1u);
}

TEST_F(MainFrameTest, CommandsFollowTheRouteThroughThePanes)
{
    make();
    execute(cmd::kAppAbout);
    EXPECT_EQ(_abouts, 1) << "the application's command";
    // Load Profile has a handler only while the ZQ editor is on the route. Selecting the added
    // transmitter puts the Default pane there, so the command is then disabled and `execute`
    // returns false.
    EXPECT_TRUE(enabled(cmd::kLoadProfile)) << "the ZQ editor is in the pane";
    execute(cmd::kLoadProfile);
    _frame->deviceView()->addDevice(transmitter(4303, 300, 1, 3, 0.0024f));
    _frame->deviceView()->selectDevice(1);
    EXPECT_EQ(_frame->lowerPaneKind(), PaneKind::Default);
    EXPECT_FALSE(enabled(cmd::kLoadProfile)) << "no handler on the route";
    EXPECT_FALSE(_frame->router().execute(cmd::kLoadProfile));
}

TEST_F(MainFrameTest, PanesAreReplacedOnlyForAnotherKind)
{
    make();
    PaneView* zq = _frame->lowerPane();
    // The same kind keeps the pane, while another kind replaces it. Going back to ZQ makes a
    // second pane, and that pane gets exactly one initial update.
    _frame->replaceRightPane(PaneKind::ZQDevice);
    EXPECT_EQ(_frame->lowerPane(), zq);
    _frame->replaceRightPane(PaneKind::InvalidDevice);
    EXPECT_NE(_frame->lowerPane(), zq);
    EXPECT_EQ(_frame->lowerPaneKind(), PaneKind::InvalidDevice);
    _frame->replaceRightPane(PaneKind::ZQDevice);
    EXPECT_EQ(_dialogs.panesMade, 2);
    EXPECT_EQ(static_cast<shell_testing::FakePane*>(_frame->lowerPane())->initialUpdates, 1);
}

// The program's dialogs with a lower pane that, as the ZQ editor closing its pulse preview does,
// talks to its host as it goes.
class DialogsWithATalkingPane : public shell_testing::FakeProgramDialogs {
public:
    std::function<void()> paneGoing;

    // Each pane made gets the current `paneGoing`, which it calls while being destroyed.
    PaneView* createZQDeviceView(ViewHost& host, QWidget* parent) override { return new Pane(host, parent, paneGoing); }

private:
    class Pane : public shell_testing::FakePane {
    public:
        Pane(ViewHost& host, QWidget* parent, std::function<void()> going)
            : FakePane(parent), _host(host), _going(std::move(going))
        {}
        // Calls the test's hook and then the host, so the host must still be whole when the pane
        // is destroyed.
        ~Pane() override
        {
            _going();
            _host.removeSnapper(this);
        }

    private:
        ViewHost& _host;
        std::function<void()> _going;
    };
};

TEST(MainFrameEndTest, ViewsGoWhileTheFrameIsStillWhole)
{
    shell_testing::loadShippedHardwareTable();
    ScriptedUserInteraction user;
    ScopedUserInteraction installed(user);
    shell_testing::ScopedRegistry registry;
    kem::windows::config::ConfigMgr settings;
    ormid::testing_support::FakeVexaLink link;
    DialogsWithATalkingPane dialogs;
    // The frame's own copy of its services stands for the rest of it: a view that goes after it
    // would call a host that is partly torn down.
    const auto services = std::make_shared<int>(0);
    FrameServices made = shell_testing::frameServices(link, dialogs, settings);
    // The lambda holds a copy of `services`, so the use count stays above 1 as long as the frame
    // keeps its services.
    made.traceOutputOpen = [services] { return false; };
    int panesGone = 0;
    bool frameWhole = false;
    dialogs.paneGoing = [&] {
        ++panesGone;
        // Read at the pane's destruction: a count above 1 means the frame's services were still
        // alive.
        frameWhole = services.use_count() > 1;
    };
    std::unique_ptr<ConfiguratorFrame> frame = shell_testing::shownFrame(std::move(made));
    ASSERT_NE(frame, nullptr);
    frame->replaceRightPane(PaneKind::ZQDevice);
    // Destroying the frame must destroy its pane, once, before its own services.
    frame.reset();
    EXPECT_EQ(panesGone, 1);
    EXPECT_TRUE(frameWhole) << "the pane went after the frame had started to come apart";
}

TEST_F(MainFrameTest, ClosingWithUnsavedEditsAsksTheQuestionOfAnotherSelection)
{
    struct Case {
        const char* how;
        std::function<void(ConfiguratorFrame&)> close;
        int answer;
        bool closes;
    };
    // Sends the close event to the window handle, as the window system does.
    const auto closeButton = [](ConfiguratorFrame& frame) {
        // The close button and Alt+F4 reach the window as the window system's close.
        QCloseEvent event;
        QApplication::sendEvent(frame.windowHandle(), &event);
    };
    const auto exitCommand = [this](ConfiguratorFrame&) { execute(cmd::kAppExit); };
    // The buttons of the question.
    constexpr int kCancel = 101;
    constexpr int kDiscard = 102;
    // Cancel, or closing the question's box (IDCANCEL), keeps the frame. Discard closes it and
    // finalizes the link and ends the program once each.
    const Case cases[] = {
        {"close button, Cancel", closeButton, kCancel, false},
        {"close button, Discard", closeButton, kDiscard, true},
        {"File > Exit, Cancel", exitCommand, kCancel, false},
        {"File > Exit, Discard", exitCommand, kDiscard, true},
        {"File > Exit, closed box", exitCommand, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A new frame per case; the counts taken next isolate what this case adds.
        make();
        const int finalized = _link.finalizeCalls;
        const int ended = _programEnds;
        const std::size_t asked = _user.taskDialogs().size();
        _frame->setModified(true);
        _user.answerTaskDialog(c.answer);
        c.close(*_frame);
        ASSERT_EQ(_user.taskDialogs().size(), asked + 1);
        // The question's text is compared verbatim.
        EXPECT_EQ(_user.taskDialogs().back().mainInstruction, L"'-1' has changed.");
        EXPECT_EQ(_frame->isVisible(), !c.closes);
        EXPECT_EQ(_link.finalizeCalls - finalized, c.closes ? 1 : 0);
        EXPECT_EQ(_programEnds - ended, c.closes ? 1 : 0) << "the program ends with its frame";
        // The old frame goes before the next `make` builds another.
        _frame.reset();
    }

    // Without edits nothing is asked.
    make();
    // With no edit made, Exit asks nothing and closes at once.
    const std::size_t asked = _user.taskDialogs().size();
    execute(cmd::kAppExit);
    EXPECT_EQ(_user.taskDialogs().size(), asked);
    EXPECT_FALSE(_frame->isVisible());
}

// The frame waits, disabled, for a save or a poll the user asked for: a disabled window takes no
// close, so whatever the way, nothing is asked and nothing goes. Once the wait has ended, the close
// is taken as before.
TEST_F(MainFrameTest, AWaitingFrameRefusesTheCloseUntilTheWaitEnds)
{
    // Two ways the frame waits: `beginWait` and `endWait` as a save to the transmitter uses them,
    // and a poll the user asked for.
    const struct {
        const char* what;
        std::function<void()> begin;
        std::function<void()> end;
    } waits[] = {
        {"Save to Transmitter", [this] { _frame->beginWait(); }, [this] { _frame->endWait(); }},
        {"a poll the user asked for",
         [this] {
             connectQueried();
             _link.notifyPolling(true, false);
         },
         [this] { _link.notifyPolling(false, false); }},
    };
    const struct {
        const char* how;
        std::function<void()> close;
    } closes[] = {
        {"close button",
         [this] {
             QCloseEvent event;
             QApplication::sendEvent(_frame->windowHandle(), &event);
         }},
        {"File > Exit", [this] { execute(cmd::kAppExit); }},
    };
    // Every wait is tried with every way of closing, which makes four runs.
    for (const auto& w : waits)
        for (const auto& c : closes) {
            SCOPED_TRACE(std::string(w.what) + ", " + c.how);
            make();
            const int finalized = _link.finalizeCalls;
            const int ended = _programEnds;
            const std::size_t asked = _user.taskDialogs().size();
            _frame->setModified(true);
            w.begin();
            ASSERT_FALSE(_frame->isEnabled());

            c.close();
            EXPECT_EQ(_user.taskDialogs().size(), asked) << "nothing is asked";
            EXPECT_TRUE(_frame->isVisible());
            EXPECT_EQ(_link.finalizeCalls, finalized);
            EXPECT_EQ(_programEnds, ended);

            w.end();
            // Scripted before the second close, which now reaches the unsaved-edit question.
            _user.answerTaskDialog(DeviceView::kDiscard);
            c.close();
            EXPECT_EQ(_user.taskDialogs().size(), asked + 1) << "the unsaved edits are asked about";
            EXPECT_FALSE(_frame->isVisible());
            EXPECT_EQ(_link.finalizeCalls - finalized, 1);
            EXPECT_EQ(_programEnds - ended, 1);
            _frame.reset();
        }
}

// Nothing opens once the frame has closed: neither a notice kept while a dialog was open nor one a
// view raises afterwards.
TEST_F(MainFrameTest, NoticesAfterTheFrameHasClosedShowNothing)
{
    make(ProgramSwitches{true, false, false, false});
    connectQueried();
    _dialogs.during = [this] {
        _link.notifyDCESave(0); // kept until the dialog closes
        // Closing the frame inside the dialog means the save notice held until the dialog closes
        // must show nothing.
        _frame->close();
    };
    execute(cmd::kSetVexaConfig);
    ASSERT_FALSE(_frame->isVisible());
    // A notice raised after the close is dropped as well.
    _frame->showNotice([] {
        (void)platform::qt::userInteraction().messageBox(
            nullptr, {L"Late notice.", {}, platform::qt::MessageIcon::Error, platform::qt::MessageButtons::Ok});
    });
    EXPECT_TRUE(_user.messageBoxes().empty());
    EXPECT_TRUE(_user.taskDialogs().empty());
}

TEST_F(MainFrameTest, ClosingFinalisesTheLinkAndClosesTheConsole)
{
    make(ProgramSwitches{false, true, false, false});
    // With the console open, closing must toggle it shut through the service. Destroying the frame
    // afterwards does not finalize the link again.
    _console = true;
    _frame->close();
    EXPECT_EQ(_link.finalizeCalls, 1);
    EXPECT_FALSE(_console);
    _frame.reset();
    EXPECT_EQ(_link.finalizeCalls, 1) << "once";
}

} // namespace

namespace {

TEST_F(MainFrameTest, CommandStatesFollowNoticesAndTheUsersInput)
{
    make();
    QAction* disconnect = _frame->router().action(cmd::kDisconnect);
    _frame->updateCommandStates();
    ASSERT_FALSE(disconnect->isEnabled());
    connectQueried(); // a notice
    // A notice updates the command states without any call from the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return disconnect->isEnabled(); }, 5000 * ormid::testing::waitScale()));

    // A change with no notice leaves the action stale for the 20 ms wait. A click on the device
    // list counts as the user's input and brings the update.
    _link.connected = false; // no notice: the next input of the user updates the states
    QTest::qWait(20);
    EXPECT_TRUE(disconnect->isEnabled());
    QTest::mouseClick(_frame->deviceView()->viewport(), Qt::LeftButton, {}, QPoint(5, 400));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !disconnect->isEnabled(); }, 5000 * ormid::testing::waitScale()));
}

} // namespace
