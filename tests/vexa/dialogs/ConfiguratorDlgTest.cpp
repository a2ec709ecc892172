/*
 * Drives the main Configurator dialog through MainDialogTest's scripted link and recording user
 * service. It checks what the dialog shows at start, which commands its update rules enable, the
 * modal dialogs its commands open, how those dialogs react to typed values and link reports, and
 * what closing and the layout toggles do. MainWindowTest adds helpers that read labels, command
 * enabling and menu captions, and that click buttons found by their numeric object names.
 * TransmitterConfigTest builds on it with an administrator-mode dialog and a dongle connected at
 * revision -1. Modal dialogs are answered by callbacks registered with user.answerDialog before
 * the command that opens them, so each callback acts on the dialog while it is up.
 */
#include "vexa/VexaTestSupport.h"

#include "vexa/controls/TabCtrlEx.h"
#include "vexa/dialogs/SelectRadioDlg.h"
#include "vexa/dialogs/TransmitterConfigDlg.h"
#include "vexa/dialogs/USBConfigDlg.h"
#include "vexa/dialogs/USBDeviceAvailabilityDlg.h"
#include "vexa/dialogs/VexaAbout.h"

#include "controls/CHyperLink.h"
#include "controls/HelpDocument.h"
#include "foundation/ui/UiHelpers.h"
#include "platform/usbxpress/EmulatedBus.h"
#include "support/BrokenEmulatedHardware.h"
#include "support/link/FakeVexaLink.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace vexa = ormid::vexa;

using namespace ormid::vexa_testing;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;
using vexa::ConfiguratorDlg;

namespace {

class MainWindowTest : public MainDialogTest {
protected:
    // Reads a control's text through windowText so that it compares as a std::wstring. The pointer
    // from control(id) is dereferenced unchecked, so the id must name an existing control.
    std::wstring label(int id) { return ormid::platform::qt::windowText(*dialog().control(id)); }

    // The enabling of a command as its update rule gives it.
    bool enabled(int id)
    {
        ormid::platform::qt::CommandUi ui(id);
        dialog().router().update(ui);
        // The router's update pass fills ui. A command whose rule never sets the enabling reads as
        // disabled through value_or(false), so a command without a handler and one explicitly
        // disabled look the same here.
        return ui.enabled().value_or(false);
    }

    QMenu* topMenu(const wchar_t* caption)
    {
        // The caption includes its & accelerator. findMenuItem gives a negative position when no
        // top-level item has that caption, and in that case this returns nullptr, so callers must
        // check the result.
        const int position = kem::windows::ui::findMenuItem(dialog().menuBar(), caption);
        return position < 0 ? nullptr : ormid::platform::qt::menuPopup(*dialog().menuBar(), position);
    }

    std::vector<std::wstring> menuCaptions()
    {
        std::vector<std::wstring> captions;
        // Captions are collected in menu-bar order, so the tests that compare whole vectors also
        // check where the Administrator and Debug menus are inserted.
        for (int i = 0; i < ormid::platform::qt::menuItemCount(*dialog().menuBar()); ++i)
            captions.push_back(ormid::platform::qt::menuItemText(*dialog().menuBar(), i));
        return captions;
    }

    // Buttons are found by an object name equal to their numeric id, such as IDOK. An id with no
    // such button dereferences a null pointer, so callers pass only ids the shown dialog has.
    static void click(QDialog& dialog, int id) { dialog.findChild<QAbstractButton*>(QString::number(id))->click(); }
};

} // namespace

// Compile-time check that the scripted link can stand wherever the dialog takes a VexaInterface.
static_assert(std::is_base_of_v<VexaInterface, ormid::testing_support::FakeVexaLink>,
              "Configurator's scripted link still implements its interface");

TEST_F(MainWindowTest, StartsTheLinkAndShowsTheKorrinPageWithTheMervaleTabDisabled)
{
    create();
    // Creating the dialog initializes the link exactly once. With the link's default initialize
    // result, no quit is requested.
    EXPECT_EQ(1, link.initializeCalls);
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_EQ(L"Configurator", dialog().windowTitle().toStdWString());
    vexa::TabCtrlEx& tabs = *dialog().tabs();
    ASSERT_EQ(2, tabs.count());
    EXPECT_EQ(L"KORRIN", tabs.tabText(0).toStdWString());
    // The second tab exists but starts disabled. Only the first tab's text is checked.
    EXPECT_FALSE(tabs.isTabEnabled(1));
    EXPECT_EQ(&page(), dynamic_cast<vexa::KorrinDlg*>(dialog().getActivePage()));
    EXPECT_EQ((std::vector<std::wstring>{L"&File", L"&View", L"&USB", L"&Help"}), menuCaptions());
    // The Debug Console button is absent from the toolbar when debug mode is off, not merely
    // disabled.
    EXPECT_TRUE(dialog().toolBarControl()->buttonWidget(ConfiguratorDlg::kDebugConsole) == nullptr)
        << "the console button is hidden outside debug mode";
    EXPECT_EQ(L"Ready", dialog().statusBarControl()->paneText(0).toStdWString());
}

TEST_F(MainWindowTest, ALinkThatCannotStartEndsTheProgramWithMinusOne)
{
    // A non-zero initialize result ends the program with exit code -1, as recorded in quitCodes.
    link.initializeResult = 1;
    create();
    EXPECT_EQ((std::vector<int>{-1}), quitCodes);
}

TEST_F(MainWindowTest, AdministratorAndDebugMenusGoBeforeHelp)
{
    create({true, true});
    EXPECT_EQ((std::vector<std::wstring>{L"&File", L"&View", L"&USB", L"&Administrator", L"&Debug", L"&Help"}),
              menuCaptions());
    EXPECT_NE(nullptr, dialog().toolBarControl()->buttonWidget(ConfiguratorDlg::kDebugConsole));

    // Item 0 of the Debug menu is the polling submenu. aboutToShow is emitted by hand so its check
    // marks are refreshed without opening the menu; Automatic starts checked.
    QMenu* polling = ormid::platform::qt::menuPopup(*topMenu(L"&Debug"), 0);
    ASSERT_NE(nullptr, polling);
    emit polling->aboutToShow();
    EXPECT_TRUE(dialog().router().action(ConfiguratorDlg::kPollingAutomatic)->isChecked());
    (void)dialog().router().execute(ConfiguratorDlg::kPollingManual); // its effect is checked below
    // Starts at true, so reading false proves that the Manual command wrote the setting through
    // ConfigMgr.
    bool automatic = true;
    // The value is checked below.
    (void)kem::windows::config::ConfigMgr::instance().get(ConfiguratorDlg::kAutomaticPolling, automatic);
    EXPECT_FALSE(automatic);
}

TEST_F(MainWindowTest, CommandsFollowTheDongleStrictlyAbove0002)
{
    create();
    // A dongle is listed but not connected: Connect is enabled and Disconnect is not.
    link.devices = {ormid::testing_support::deviceInfo(0, "10001")};
    EXPECT_TRUE(enabled(ConfiguratorDlg::kConnect));
    EXPECT_FALSE(enabled(ConfiguratorDlg::kDisconnect));
    link.connectDongle("10001", 0.002f);
    EXPECT_FALSE(enabled(ConfiguratorDlg::kConnect));
    EXPECT_TRUE(enabled(ConfiguratorDlg::kDisconnect));
    // At revision exactly 0.002 the dongle is connected, yet Update Firmware and Set USB
    // Configuration stay disabled. They need a revision strictly above 0.002, which the next step
    // gives with 0.0021.
    EXPECT_FALSE(enabled(ConfiguratorDlg::kUpdateFirmware));
    EXPECT_FALSE(enabled(ConfiguratorDlg::kSetUSBConfig));
    link.firmwareRevision = 0.0021f;
    EXPECT_TRUE(enabled(ConfiguratorDlg::kUpdateFirmware));
    EXPECT_TRUE(enabled(ConfiguratorDlg::kSetUSBConfig));
    // Help stays enabled whatever the dongle's state.
    EXPECT_TRUE(enabled(ConfiguratorDlg::kHelp));
}

TEST_F(MainWindowTest, AboutShowsTitleVersionNoticeAndLinkWithoutSystemInfo)
{
    create();
    bool shown = false;
    // The callback runs while About is shown. reject() closes it, and shown proves the dialog came
    // up at all.
    user.answerDialog([&shown](QDialog& about) {
        shown = true;
        EXPECT_EQ(QStringLiteral("About Ormid Configurator"), about.windowTitle());
        const auto text = [&about](int id) { return about.findChild<QWidget*>(QString::number(id)); };
        ASSERT_NE(text(vexa::VexaAbout::kVersion), nullptr);
        // The expected version text keeps its trailing space, so trimming it would fail the test.
        EXPECT_EQ(L"Ormid Configurator Version 1.0.0  Build 1 ",
                  ormid::platform::qt::windowText(*text(vexa::VexaAbout::kVersion)));
        EXPECT_EQ(L"Copyright (C) Ormid. All rights reserved.",
                  ormid::platform::qt::windowText(*text(vexa::VexaAbout::kLegalNotice)));
        // static_cast assumes the shown dialog is an AboutDlg. Nothing here would catch a dialog
        // of another type.
        auto* link = static_cast<AboutDlg&>(about).webLink();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(std::wstring(L"http://www.ormid.com"), link->url());
        // The test takes control 1004 as the System Info button and label 1000 as the icon. A null
        // result means About left each of them out.
        EXPECT_EQ(nullptr, text(1004)) << "no System Info button";
        EXPECT_EQ(nullptr, about.findChild<QLabel*>(QString::number(1000))) << "no icon";
        about.reject();
    });
    (void)dialog().router().execute(ConfiguratorDlg::kAbout); // its effect is checked below
    EXPECT_TRUE(shown);
}

TEST_F(MainWindowTest, LabelsDescribeTheSelectedTransmitter)
{
    create();
    // Labels are refreshed by idle processing, so every change below is followed by idle() before
    // the labels are read. With no dongle, all four labels read N/A.
    idle();
    for (const int id : {ConfiguratorDlg::kBatteryType, ConfiguratorDlg::kBatteryConfig,
                         ConfiguratorDlg::kFirmwareRevision, ConfiguratorDlg::kBatteryVoltage})
        EXPECT_EQ(L"N/A", label(id));
    link.connectDongle("10001", 0.0025f);
    // The expected label texts are what the dialog derives from this korrin record for serial
    // 4303.
    add(4303, korrin(300, 0x4401, 0.0026f));
    idle();
    EXPECT_EQ(L"Alkaline", label(ConfiguratorDlg::kBatteryType));
    EXPECT_EQ(L"4 C Cells", label(ConfiguratorDlg::kBatteryConfig));
    EXPECT_EQ(L"0.0026", label(ConfiguratorDlg::kFirmwareRevision));
    EXPECT_EQ(L"4.9 vdc", label(ConfiguratorDlg::kBatteryVoltage));
    link.firmwareRevision = 0.002f;
    idle();
    // Once the dongle's revision drops to 0.002, the firmware label reads Unavailable, even though
    // the transmitter still reports 0.0026.
    EXPECT_EQ(L"Unavailable", label(ConfiguratorDlg::kFirmwareRevision));
}

TEST_F(MainWindowTest, ConnectWithOnlyBootloadDonglesShowsTheAvailability)
{
    create();
    // The trailing ~ makes the availability dialog count this dongle as bootloading (1) rather
    // than available (0). So Connect is disabled while Reset USB Device is enabled.
    link.devices = {ormid::testing_support::deviceInfo(0, "10001~")};
    EXPECT_FALSE(enabled(ConfiguratorDlg::kConnect));
    EXPECT_TRUE(enabled(ConfiguratorDlg::kResetUSBDevice));
    int available = -1;
    int bootloading = -1;
    user.answerDialog([&](QDialog& shown) {
        auto& availability = dynamic_cast<vexa::USBDeviceAvailabilityDlg&>(shown);
        available = availability.available();
        bootloading = availability.bootloading();
    });
    // OnConnect is called directly because the Connect command is disabled. It shows the no-radio
    // message and the Device Availability dialog, and sends no connect request.
    dialog().OnConnect();
    ASSERT_EQ(1u, user.messageBoxes().size());
    EXPECT_EQ(L"No available radio to connect to.", user.messageBoxes()[0].text);
    EXPECT_EQ((std::vector<std::wstring>{L"Device Availability"}), user.dialogs());
    EXPECT_EQ(0, available);
    EXPECT_EQ(1, bootloading);
    EXPECT_TRUE(link.connectRequests.empty());

    dialog().OnResetUSBDevice();
    // Reset sends a connect request to the bootloading dongle at once. Only the DeviceConnect
    // notification that follows leads to the link's reset call, counted once.
    EXPECT_EQ((std::vector<std::string>{"10001~"}), link.connectRequests) << "reset connects it at once";
    link.notifyDevice(usbx::USBXNotification::DeviceConnect, "10001~");
    EXPECT_EQ(1, link.resetUSBCalls);
}

TEST_F(MainWindowTest, ConnectTellsWhyTheEmulatedHardwareIsMissing)
{
    // While broken is in scope, the emulated hardware cannot be used. rfind(prefix, 0) returns 0
    // only when the text starts with the fixed line followed by the reason that the helper
    // reports.
    const ormid::testing::BrokenEmulatedHardware broken;
    create();
    dialog().OnConnect();
    ASSERT_EQ(1u, user.messageBoxes().size());
    const std::wstring& text = user.messageBoxes()[0].text;
    EXPECT_EQ(0u, text.rfind(L"Failed to retrieve list of radios.\n\n" + broken.reasonStart(), 0))
        << std::string(text.begin(), text.end());
}

TEST_F(MainWindowTest, AHardwareFileThatCannotBeUsedIsToldOnceTheWindowIsUp)
{
    const struct {
        const char* name;
        bool broken;
    } cases[] = {{"a file that cannot be used", true}, {"no dongle attached", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly one of the two optionals is filled in each case, and both end with the loop
        // iteration. So each case sets up its own hardware state before create().
        std::optional<ormid::testing::BrokenEmulatedHardware> broken;
        std::optional<ormid::platform::usbxpress::ScopedBackend> empty;
        if (c.broken)
            broken.emplace();
        else
            empty.emplace(std::make_shared<ormid::platform::usbxpress::EmulatedBus>());
        const std::size_t before = user.messageBoxes().size();
        create();
        // create() must not show the failure by itself. The message comes from an event handled
        // once the window is up, which is why processEvents runs before the check.
        EXPECT_EQ(before, user.messageBoxes().size()) << "nothing before the window is up";
        EXPECT_FALSE(enabled(ConfiguratorDlg::kConnect));
        QCoreApplication::processEvents();
        if (c.broken) {
            ASSERT_EQ(before + 1, user.messageBoxes().size());
            const auto& box = user.messageBoxes().back();
            EXPECT_EQ(0u, box.text.rfind(L"Failed to retrieve list of radios.\n\n" + broken->reasonStart(), 0))
                << std::string(box.text.begin(), box.text.end());
            EXPECT_EQ(ormid::platform::qt::MessageIcon::Error, box.icon);
        } else {
            // An emulated bus with nothing attached disables Connect but raises no message.
            EXPECT_EQ(before, user.messageBoxes().size()) << "an empty bus alone is no fault";
        }
        // The dialog is deleted so that the next case creates its own.
        delete &dialog();
    }
}

TEST_F(MainWindowTest, ConnectOffersTheChooserOverTheAvailableDongles)
{
    create();
    // Of the two dongles, only the one without ~ is offered. So index 0 is serial 10002, and the
    // connect request goes to it.
    link.devices = {ormid::testing_support::deviceInfo(0, "10001~"), ormid::testing_support::deviceInfo(1, "10002")};
    std::vector<QString> offered;
    user.answerDialog([&](QDialog& shown) {
        auto* combo = shown.findChild<QComboBox*>(QString::number(vexa::SelectRadioDlg::kRadioList));
        for (int i = 0; i < combo->count(); ++i)
            offered.push_back(combo->itemText(i));
        combo->setCurrentIndex(0);
        click(shown, IDOK);
    });
    dialog().OnConnect();
    EXPECT_EQ((std::vector<QString>{QStringLiteral("Vexa USB Radio (SN: 10002)")}), offered);
    EXPECT_EQ((std::vector<std::string>{"10002"}), link.connectRequests);
}

TEST_F(MainWindowTest, FailedConnectIsShown)
{
    create();
    link.devices = {ormid::testing_support::deviceInfo(0, "10001")};
    // A non-zero connect result from the link gives the fixed failure message.
    link.connectResult = 1167;
    dialog().OnConnect();
    ASSERT_EQ(1u, user.messageBoxes().size());
    EXPECT_EQ(L"Failed to connect!", user.messageBoxes()[0].text);
}

TEST_F(MainWindowTest, ADonglePluggedInAloneIsConnectedAndQueried)
{
    create();
    link.devices = {ormid::testing_support::deviceInfo(0, "10001")};
    // An insertion while exactly one dongle is listed connects that dongle. The DeviceConnect
    // notification that follows starts one USB info poll.
    link.notifyDevice(usbx::USBXNotification::DeviceInserted, "10001");
    EXPECT_EQ((std::vector<std::string>{"10001"}), link.connectRequests);
    link.notifyDevice(usbx::USBXNotification::DeviceConnect, "10001");
    EXPECT_EQ(1, link.pollUSBInfoCalls);

    link.devices.push_back(ormid::testing_support::deviceInfo(1, "10002"));
    link.disconnect();
    link.notifyDevice(usbx::USBXNotification::DeviceInserted, "10002");
    // With two dongles listed, a new insertion connects nothing, so connectRequests keeps its
    // single entry.
    EXPECT_EQ(1u, link.connectRequests.size()) << "two dongles attached: no automatic connection";

    link.connect("10001");
    link.notifyDevice(usbx::USBXNotification::DeviceRemoved, "10001");
    // A removal notification for the connected dongle leaves the link disconnected.
    EXPECT_FALSE(link.connected);
}

TEST_F(MainWindowTest, UnsupportedFirmwareIsShown)
{
    create();
    // Each of these two USB info reports gives one message: 50 gives the unsupported-firmware text
    // and 258 the unable-to-connect text.
    link.notifyUSBInfo(50);
    link.notifyUSBInfo(258);
    ASSERT_EQ(2u, user.messageBoxes().size());
    EXPECT_EQ(L"This version of USB firmware is not supported.  Contact Ormid.", user.messageBoxes()[0].text);
    EXPECT_EQ(L"Unable to connect to USB device.", user.messageBoxes()[1].text);
}

TEST_F(MainWindowTest, EnterAndEscapeDoNotCloseTheMainWindow)
{
    create();
    // Escape and Return, on the dialog and on a page edit, must neither close nor reject the
    // window. processEvents flushes any deferred close before the checks.
    QTest::keyClick(&dialog(), Qt::Key_Escape);
    QTest::keyClick(&dialog(), Qt::Key_Return);
    QTest::keyClick(page().control(vexa::KorrinDlg::kOnRepeats), Qt::Key_Escape);
    QTest::keyClick(page().control(vexa::KorrinDlg::kOnRepeats), Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_EQ(0, link.finalizeCalls);
}

TEST_F(MainWindowTest, ClosingEndsTheLinkAndTheProgram)
{
    create();
    dialog().close();
    EXPECT_EQ(1, link.finalizeCalls);
    EXPECT_EQ((std::vector<int>{0}), quitCodes);
    // One subscriber is left after close, and the message explains it is the page's.
    EXPECT_EQ(1u, link.subscriberCount()) << "the main dialog's subscription is dropped; the page's goes with the page";
}

TEST_F(MainWindowTest, HidingTheToolbarShrinksTheDialogAndMovesItsChildrenUp)
{
    create();
    QWidget& tabs = *dialog().control(ConfiguratorDlg::kTabs);
    QWidget& label = *dialog().control(ConfiguratorDlg::kBatteryVoltage);
    const int barHeight = dialog().toolBarControl()->height();
    ASSERT_GT(barHeight, 0);
    const QPoint tabsAt = tabs.pos();
    const QPoint labelAt = label.pos();
    const int clientHeight = dialog().client().height();
    // Positions and heights are captured first, so that each toggle can be checked as an exact
    // shift by the toolbar's height.
    const int windowHeight = dialog().height();

    (void)dialog().router().execute(ConfiguratorDlg::kToggleToolBar); // its effect is checked below
    EXPECT_TRUE(dialog().toolBarControl()->isHidden());
    EXPECT_EQ(tabsAt - QPoint(0, barHeight), tabs.pos());
    EXPECT_EQ(labelAt - QPoint(0, barHeight), label.pos());
    EXPECT_EQ(clientHeight - barHeight, dialog().client().height());
    EXPECT_EQ(windowHeight - barHeight, dialog().height());
    // The status bar stays flush with the bottom of the shrunken client area.
    EXPECT_EQ(dialog().client().height() - dialog().statusBarControl()->height(), dialog().statusBarControl()->y());

    (void)dialog().router().execute(ConfiguratorDlg::kToggleToolBar); // its effect is checked below
    EXPECT_EQ(tabsAt, tabs.pos());
    EXPECT_EQ(windowHeight, dialog().height());

    const int statusHeight = dialog().statusBarControl()->height();
    (void)dialog().router().execute(ConfiguratorDlg::kToggleStatusBar); // its effect is checked below
    EXPECT_EQ(tabsAt, tabs.pos()) << "the status bar moves nothing";
    // Hiding the status bar shrinks the window by its own height. The tabs keep their position.
    EXPECT_EQ(windowHeight - statusHeight, dialog().height());
}

TEST_F(MainWindowTest, MenuPromptsAndTooltipsComeFromTheCommandStrings)
{
    create();
    QMenu* usb = topMenu(L"&USB");
    ASSERT_NE(nullptr, usb);
    // Hovering an action shows its prompt in pane 0 and records its id. aboutToHide restores the
    // idle Ready prompt.
    emit usb->hovered(dialog().router().action(ConfiguratorDlg::kConnect));
    EXPECT_EQ(L"Connect to the Vexa USB dongle", dialog().statusBarControl()->paneText(0).toStdWString());
    EXPECT_EQ(ConfiguratorDlg::kConnect, dialog().lastMessageId());
    emit usb->aboutToHide();
    EXPECT_EQ(L"Ready", dialog().statusBarControl()->paneText(0).toStdWString());
    // The tooltip is a separate, shorter string for the same command.
    EXPECT_EQ(QStringLiteral("Connect"), dialog().router().action(ConfiguratorDlg::kConnect)->toolTip());

    // setMessageString returns the id it replaces, here the idle prompt. Passing 0 clears the
    // recorded id but leaves the pane text as it was.
    const int previous = dialog().setMessageString(0);
    EXPECT_EQ(vexa::frame::kIdlePrompt, previous);
    EXPECT_EQ(L"Ready", dialog().statusBarControl()->paneText(0).toStdWString()) << "id 0 changes nothing shown";
    EXPECT_EQ(0, dialog().lastMessageId());
}

TEST_F(MainWindowTest, OpeningAMenuDisablesItemsWithoutHandlersExceptSystemCommands)
{
    create();
    QMenu* view = topMenu(L"&View");
    ASSERT_NE(nullptr, view);
    QAction* orphan = dialog().router().action(32999);
    // The router gives actions for 32999, which has no handler, and for 0xF120, which the test
    // names a system command. Both are put on the View menu, and its aboutToShow runs the update
    // pass that disables only the orphan.
    QAction* system = dialog().router().action(0xF120);
    view->addAction(orphan);
    view->addAction(system);
    emit view->aboutToShow();
    EXPECT_FALSE(orphan->isEnabled());
    EXPECT_TRUE(system->isEnabled());
    EXPECT_TRUE(dialog().router().action(ConfiguratorDlg::kToggleToolBar)->isEnabled());
    EXPECT_TRUE(dialog().router().action(ConfiguratorDlg::kToggleToolBar)->isChecked());
}

TEST_F(MainWindowTest, F1OpensTheHelpDocumentBesideTheProgram)
{
    create();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // F1 reaches the dialog through ProcessMessageFilter, which returns true when it handled the
    // key. F2 passes through with false.
    EXPECT_TRUE(dialog().ProcessMessageFilter(0, f1));
    ASSERT_EQ(1u, user.openedDocuments().size());
    // Only the file name at the end of the opened path is checked, not its directory.
    EXPECT_TRUE(user.openedDocuments()[0].ends_with(L"/QuickStart.pdf"));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    EXPECT_FALSE(dialog().ProcessMessageFilter(0, other));
}

TEST_F(MainWindowTest, AHelpDocumentThatCannotBeOpenedIsToldWithTheFileLookedFor)
{
    create();
    // The user service now reports file-not-found for shell opens. The message is built by
    // notOpenedText from the exact path that was tried.
    user.setShellOpenResult(ormid::platform::qt::ShellFileNotFound);
    (void)dialog().router().execute(ConfiguratorDlg::kHelp); // its effect is checked below
    ASSERT_EQ(1u, user.openedDocuments().size());
    ASSERT_EQ(1u, user.messageBoxes().size());
    EXPECT_EQ(ormid::help_document::notOpenedText(user.openedDocuments()[0]), user.messageBoxes()[0].text);
    EXPECT_NE(std::wstring::npos, user.messageBoxes()[0].text.find(L"/QuickStart.pdf"));
}

TEST_F(MainWindowTest, ClockPaneShowsTheTimeOfDay)
{
    create();
    idle();
    const QString clock = dialog().statusBarControl()->paneText(1);
    // Pane 1 is checked only for a colon, not for a format or for the current time.
    EXPECT_TRUE(clock.contains(QLatin1Char(':'))) << clock.toStdString();
}

TEST_F(MainWindowTest, USBConfigurationDisconnectsOnlyOnceTheSaveIsWritten)
{
    // The callback runs inside execute. After OK the serial is saved at once, but the disconnect
    // waits until notifyUSBSaved(0) reports success. After execute there is one disconnect and no
    // message.
    create({true, false});
    link.connectDongle("10001", 0.0025f);
    user.answerDialog([&](QDialog& shown) {
        shown.findChild<QLineEdit*>(QString::number(vexa::USBConfigDlg::kSerialNumber))
            ->setText(QStringLiteral("10002"));
        click(shown, IDOK);
        EXPECT_EQ((std::vector<std::string>{"10002"}), link.savedUSBSerials);
        EXPECT_EQ(0, link.disconnectCalls) << "the save is queued, the dongle still held";
        link.notifyUSBSaved(0);
    });
    (void)dialog().router().execute(ConfiguratorDlg::kSetUSBConfig); // its effect is checked below
    EXPECT_EQ(1, link.disconnectCalls);
    EXPECT_TRUE(user.messageBoxes().empty());
}

TEST_F(MainWindowTest, USBConfigurationRefusedOrFailedIsShownAndKeepsTheDongle)
{
    create({true, false});
    link.connectDongle("10001", 0.0025f);
    struct Case {
        // refused is the link's immediate save result, and reported is a later failure report,
        // sent only when non-zero. Either path ends the dialog with IDCANCEL, keeps the dongle and
        // shows the error number with its system text.
        std::uint32_t refused;
        int reported;
        const wchar_t* text;
    } const cases[] = {
        {87, 0, L"Unable to save configuration.\nEncountered error [87]:\n\n\tThe parameter is incorrect."},
        {0, 29,
         L"Unable to save configuration.\nEncountered error [29]:\n\n\tThe system cannot write to the specified "
         L"device."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        link.saveUSBResult = c.refused;
        int result = 0;
        user.answerDialog([&](QDialog& shown) {
            shown.findChild<QLineEdit*>(QString::number(vexa::USBConfigDlg::kSerialNumber))
                ->setText(QStringLiteral("10002"));
            click(shown, IDOK);
            if (c.reported != 0)
                link.notifyUSBSaved(c.reported);
            result = shown.result();
        });
        (void)dialog().router().execute(ConfiguratorDlg::kSetUSBConfig); // its effect is checked below
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_EQ(0, link.disconnectCalls);
        ASSERT_FALSE(user.messageBoxes().empty());
        EXPECT_EQ(c.text, user.messageBoxes().back().text);
    }
}

TEST_F(MainWindowTest, USBConfigurationTakesOnlyAWholeNumberFrom1To65535)
{
    create({true, false});
    link.connectDongle("10001", 0.0025f);
    // Rejected entries are letters, empty, 0, above 65535, a trailing letter, a negative number, a
    // leading space, and a value beyond 64 bits. Each keeps the dialog open, adds exactly one
    // message and sends nothing.
    for (const char* typed : {"abc", "", "0", "65536", "12a", "-5", " 7", "99999999999999999999"}) {
        SCOPED_TRACE(typed);
        const std::size_t boxes = user.messageBoxes().size();
        bool stayedOpen = false;
        user.answerDialog([&](QDialog& shown) {
            shown.findChild<QLineEdit*>(QString::number(vexa::USBConfigDlg::kSerialNumber))
                ->setText(QString::fromLatin1(typed));
            click(shown, IDOK);
            stayedOpen = shown.isVisible();
        });
        (void)dialog().router().execute(ConfiguratorDlg::kSetUSBConfig); // its effect is checked below
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(link.savedUSBSerials.empty()) << "nothing is sent";
        EXPECT_EQ(0, link.disconnectCalls);
        ASSERT_EQ(boxes + 1, user.messageBoxes().size());
        EXPECT_EQ(L"The serial number must be a whole number from 1 to 65535.", user.messageBoxes().back().text);
    }
    // The bounds themselves are serial numbers.
    for (const char* typed : {"1", "65535"}) {
        user.answerDialog([&](QDialog& shown) {
            shown.findChild<QLineEdit*>(QString::number(vexa::USBConfigDlg::kSerialNumber))
                ->setText(QString::fromLatin1(typed));
            click(shown, IDOK);
        });
        (void)dialog().router().execute(ConfiguratorDlg::kSetUSBConfig); // its effect is checked below
    }
    // Both bounds are accepted and sent in order, while the rejected loop above sent nothing.
    EXPECT_EQ((std::vector<std::string>{"1", "65535"}), link.savedUSBSerials);
}

namespace {

class TransmitterConfigTest : public MainWindowTest {
protected:
    TransmitterConfigTest()
    {
        // Administrator mode, with a dongle at serial 00000 and revision -1, the same connect the
        // Korrin page tests use for a dongle in its bootloader.
        create({true, false});
        link.connectDongle("00000", -1.0f);
    }

    void answer(std::function<void(QDialog&)> act) { user.answerDialog(std::move(act)); }
    static void check(QDialog& shown, int id) { shown.findChild<QAbstractButton*>(QString::number(id))->click(); }
    // OK is found by object name like the other buttons, and its enabling tells whether a count
    // has been chosen.
    static bool okEnabled(QDialog& shown) { return shown.findChild<QWidget*>(QString::number(IDOK))->isEnabled(); }
};

} // namespace

TEST_F(TransmitterConfigTest, FiveCellsOfAZQ300AreSavedAsBits0x5001WithDuty10)
{
    link.transmitters = {{4303, korrin(100, 0x2401, 0.0025f, 55.0f)}};
    int result = 0;
    answer([&](QDialog& shown) {
        // The dialog requests the list once as it opens. The polling begin and end are sent by
        // hand to show that the dialog disables itself for the poll and enables itself again after
        // it.
        EXPECT_EQ(1, link.requestListCalls) << "the dialog polls once";
        link.notifyPollingBegin();
        EXPECT_FALSE(shown.isEnabled()) << "its own wait";
        link.notifyPollingEnd();
        EXPECT_TRUE(shown.isEnabled());
        EXPECT_EQ(QStringLiteral("4303"),
                  shown.findChild<QLineEdit*>(QString::number(vexa::TransmitterConfigDlg::kSerialNumber))->text());
        EXPECT_EQ(QStringLiteral("ZQ100"),
                  shown.findChild<QComboBox*>(QString::number(vexa::TransmitterConfigDlg::kSeries))->currentText());
        // Series index 2 and the count button at kFirstCount + 4 make the record checked below:
        // family 300, bits 0x5001 and duty 10, though the transmitter reported ZQ100 and 55.
        shown.findChild<QComboBox*>(QString::number(vexa::TransmitterConfigDlg::kSeries))->setCurrentIndex(2);
        check(shown, vexa::TransmitterConfigDlg::kFirstCount + 4);
        click(shown, IDOK);
        ASSERT_EQ(1u, link.savedConfigs.size());
        // OK queues the save, but the dialog stays up until notifySaved reports 0 for 4303. Only
        // then does it close with IDOK.
        EXPECT_TRUE(shown.isVisible()) << "it waits for the save's report";
        link.notifySaved(4303, 0);
        result = shown.result();
    });
    (void)dialog().router().execute(ConfiguratorDlg::kSetTransmitterConfig); // its effect is checked below
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(1u, link.savedConfigs.size());
    EXPECT_EQ(4303, link.savedConfigs[0].first);
    EXPECT_EQ(300, link.savedConfigs[0].second.family);
    EXPECT_EQ(0x5001u, link.savedConfigs[0].second.configBits);
    EXPECT_FLOAT_EQ(10.0f, link.savedConfigs[0].second.dutyCycle);
}

TEST_F(TransmitterConfigTest, AutomaticPollingIsHeldAroundTheDialogOnlyWhenItWasOn)
{
    link.transmitters = {{4303, korrin()}};
    bool during = true;
    answer([&](QDialog&) {
        // The value is checked below.
        (void)kem::windows::config::ConfigMgr::instance().get(ConfiguratorDlg::kAutomaticPolling, during);
        EXPECT_EQ(1u, link.subscriberCount())
            << "only the dialog follows the link; the page and the main dialog do not";
    });
    (void)dialog().router().execute(ConfiguratorDlg::kSetTransmitterConfig); // its effect is checked below
    EXPECT_FALSE(during);
    EXPECT_EQ(2, link.resetDeviceListCalls);
    // After the dialog, automatic polling is on again, and one more reset and poll run, giving two
    // of each.
    EXPECT_EQ(2, link.requestListCalls) << "the dialog's poll and the one after it";
    bool after = false;
    // The value is checked below.
    (void)kem::windows::config::ConfigMgr::instance().get(ConfiguratorDlg::kAutomaticPolling, after);
    EXPECT_TRUE(after);

    // With polling already off before the dialog, nothing follows it, so the count rises by the
    // dialog's own poll only.
    kem::windows::config::ConfigMgr::instance().set(ConfiguratorDlg::kAutomaticPolling, false);
    answer([](QDialog&) {});
    (void)dialog().router().execute(ConfiguratorDlg::kSetTransmitterConfig); // its effect is checked below
    EXPECT_EQ(3, link.requestListCalls) << "only the dialog's own poll";
}

TEST_F(TransmitterConfigTest, ATransmitterCountOtherThanOneIsRefused)
{
    (void)dialog().router().execute(ConfiguratorDlg::kSetTransmitterConfig); // its effect is checked below
    link.transmitters = {{1, korrin()}, {2, korrin()}};
    (void)dialog().router().execute(ConfiguratorDlg::kSetTransmitterConfig); // its effect is checked below
    ASSERT_EQ(2u, user.messageBoxes().size());
    EXPECT_EQ(L"No transmitters detected.\nEnsure one transmitter is turned on and try again.",
              user.messageBoxes()[0].text);
    EXPECT_EQ(L"More than on transmitter detected.\nEnsure one transmitter is turned on and try again.",
              user.messageBoxes()[1].text);
    // With no transmitters and with two, the command shows its refusal and opens no dialog.
    EXPECT_TRUE(user.dialogs().empty());
}

TEST_F(TransmitterConfigTest, AnOfferedCountMustBeChosenAndTheSerialBeOneTo65535)
{
    link.transmitters = {{4303, korrin(300, 0x7401)}}; // seven cells: not offered
    answer([&](QDialog& shown) {
        link.notifyPollingEnd();
        // notifyPollingEnd lets the dialog fill its fields. A seven-cell record matches no count
        // button, so OK stays disabled until one is checked.
        EXPECT_FALSE(okEnabled(shown)) << "no choice shown for seven cells";
        check(shown, vexa::TransmitterConfigDlg::kFirstCount + 1);
        EXPECT_TRUE(okEnabled(shown));
        // Both out-of-range serials give a message and keep the dialog open. Only the first
        // message's text is checked below.
        for (const char* serial : {"0", "65536"}) {
            shown.findChild<QLineEdit*>(QString::number(vexa::TransmitterConfigDlg::kSerialNumber))
                ->setText(QString::fromLatin1(serial));
            click(shown, IDOK);
        }
        EXPECT_TRUE(link.savedConfigs.empty());
    });
    (void)dialog().router().execute(ConfiguratorDlg::kSetTransmitterConfig); // its effect is checked below
    ASSERT_EQ(2u, user.messageBoxes().size());
    EXPECT_EQ(L"Enter an integer between 1 and 65535.", user.messageBoxes()[0].text);
}

TEST_F(TransmitterConfigTest, RefusedOrFailedSaveIsShownAndCancels)
{
    link.transmitters = {{4303, korrin()}};
    // refused is the immediate save result and reported a later failure report. The message prefix
    // tells them apart: Unable for a refusal, Failed for a reported failure.
    for (const auto& [refused, reported] : {std::pair{1609u, 0}, std::pair{0u, 258}}) {
        SCOPED_TRACE(refused);
        link.saveResult = refused;
        int result = 0;
        // The init-capture copies reported, since lambdas could not capture structured bindings
        // before C++20.
        answer([&, reported = reported](QDialog& shown) {
            link.notifyPollingEnd();
            click(shown, IDOK);
            if (reported != 0)
                link.notifySaved(4303, reported);
            result = shown.result();
        });
        (void)dialog().router().execute(ConfiguratorDlg::kSetTransmitterConfig); // its effect is checked below
        EXPECT_EQ(IDCANCEL, result);
        ASSERT_FALSE(user.messageBoxes().empty());
        EXPECT_EQ(0u, user.messageBoxes().back().text.find(refused ? L"Unable to save configuration.\n"
                                                                   : L"Failed to save configuration.\n"));
    }
}
