// Vexa's main dialog on the radio link over the emulated dongle: plugged in alone, the dongle is
// connected on its own, queried and polled, and the page lists its transmitters; one is edited,
// saved to the transmitter and read back by a refresh. The menus under the user's hand: the dongle
// let go from Administrator > Set USB Configuration, USB > Disconnect or the toolbar, and File >
// Exit, with no menu, button or window freed while its own input is handled.

#include "vexa/VexaTestSupport.h"

#include "dongle/link/LinkTestSupport.h"
#include "dongle/link/VexaImpl.h"
#include "dongle/usbx/VexaUSBXDeviceImpl.h"

#include "vexa/dialogs/TransmitterConfigDlg.h"
#include "vexa/dialogs/USBConfigDlg.h"

#include "dongle/TransmitterRecord.h"
#include "dongle/WireProtocol.h"

#include "support/qt/MenuDriving.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A transmitter of the emulated dongle whose chemistry is known, so no question is asked.
ormid::platform::usbxpress::EmulatedTransmitter transmitter(std::uint16_t serial, float frequency)
{
    auto emulated = ormid::link_testing::transmitter(serial, frequency);
    emulated.configBits = 0x2401;
    return emulated;
}

// The main dialog on the Vexa program's radio link over an emulated bus and the manual clock.
class VexaEndToEnd : public ::testing::Test {
protected:
    // Runs before any test builds the dialog, so the program is registered by the time start
    // creates the main window.
    VexaEndToEnd() { ormid::vexa_testing::registerProgram(); }

    // Creates and shows the main dialog, which starts the link.
    void start(ormid::vexa::ConfiguratorDlg::Modes modes = {})
    {
        // Held through a QPointer because File > Exit makes the dialog free itself; the pointer
        // then turns null instead of dangling.
        _dialog = new ormid::vexa_testing::MainDialog(_link, modes);
        // Quit codes are recorded instead of ending the test program; the first test reads an
        // empty _quits after start as a sign that the link came up.
        _dialog->setQuitHandler([this](int code) { _quits.push_back(code); });
        EXPECT_TRUE(_dialog->Create());
        _dialog->show();
    }

    ~VexaEndToEnd() override
    {
        // Closing ends the link, whose threads' shutdowns wait on the manual clock.
        if (_dialog)
            whileTheClockRuns([&] { _dialog->close(); });
        // When the dialog has already freed itself, data() gives null and the delete does nothing.
        delete _dialog.data();
    }

    // Moves the manual clock on from another thread while the test thread runs `work`.
    template <typename Work>
    void whileTheClockRuns(Work work)
    {
        // Atomic because the ticker thread reads it while the test thread sets it.
        std::atomic<bool> done{false};
        // The ticker moves the manual clock 10 ms about every 200 µs of real time, so work that
        // blocks on a manual-clock wait (such as a link thread's shutdown) can finish on the test
        // thread.
        std::thread ticker([&] {
            while (!done) {
                _usb.clock->advance(10ms);
                std::this_thread::sleep_for(200us);
            }
        });
        work();
        // Set only after work returns and before the join; without it the ticker never stops and
        // join never returns.
        done = true;
        ticker.join();
    }

    bool await(const std::function<bool()>& condition)
    {
        // Moves the manual clock on in 100 ms steps on the test thread until the condition holds;
        // the result tells whether it came true.
        return ormid::link_testing::advanceUntil(*_usb.clock, condition, 100ms);
    }

    // Plugs the dongle with two transmitters in and waits until the page lists them.
    void plugInAndList()
    {
        // The handle is kept in _emulated so tests can read the transmitters and requests the
        // emulated dongle holds; serial 10001 and revision 0.0025 are what the first test reads
        // back from the link.
        _emulated = _usb.bus->attach(
            ormid::link_testing::dongle("10001", 0.0025f, {transmitter(4101, 17.578f), transmitter(4202, 23.437f)}));
        ASSERT_TRUE(await([&] { return page().hasTransmitter() == 2; })) << "the emulated transmitters are listed";
    }

    // The user types a serial number into the dialog's edit and clicks OK: the dialog's result once
    // the save's report has closed it.
    int enterSerialNumber(QDialog& shown, int edit, int serialNumber)
    {
        // Controls are found by object name, which is the decimal text of their control id.
        auto* field = shown.findChild<QLineEdit*>(QString::number(edit));
        auto* okButton = shown.findChild<QAbstractButton*>(QString::number(ormid::platform::qt::IDOK));
        EXPECT_NE(field, nullptr);
        EXPECT_NE(okButton, nullptr);
        // Without both controls nothing is typed or clicked, and 0 is returned as the result.
        if (!field || !okButton)
            return 0;
        // Selecting first makes the typed digits replace what the dialog put in the edit (a
        // pre-filled 4101, say) instead of being added to it.
        field->selectAll();
        QTest::keyClicks(field, QString::number(serialNumber));
        QTest::mouseClick(okButton, Qt::LeftButton);
        // The save is reported only as the manual clock moves on, so the wait advances it until
        // the dialog hides.
        EXPECT_TRUE(await([&] { return !shown.isVisible(); })) << "the save's report ends the dialog";
        return shown.result();
    }

    void choose(ormid::testing::Hand hand, const wchar_t* title, char letter, int command)
    {
        ormid::testing::chooseFromMenu(*_dialog, *_dialog->menuBar(), title, letter, command, hand);
    }

    ormid::vexa::KorrinDlg& page() { return *_dialog->korrinPage(); }
    QComboBox& list()
    {
        return *page().findChild<QComboBox*>(QString::number(ormid::vexa::KorrinDlg::kTransmitterList));
    }

    ormid::link_testing::SettingsReset _settings;
    usbx::testing::EmulatedUsb _usb;
    usbx::vexa::USBXDeviceImpl _usbHalf;
    // Built on _usbHalf, declared just above; members are destroyed in reverse order, so the link
    // goes before the USB half it uses, and the destructor's close runs before either.
    ormid::vexa::VexaImpl _link{_usbHalf};
    ormid::platform::qt::ScriptedUserInteraction _user;
    ormid::platform::qt::ScopedUserInteraction _installed{_user};
    ormid::platform::usbxpress::EmulatedDongle _emulated;
    // Freed by itself once closed (File > Exit).
    QPointer<ormid::vexa_testing::MainDialog> _dialog;
    // Exit codes given to the quit handler, in the order they came.
    std::vector<int> _quits;
};

} // namespace

TEST_F(VexaEndToEnd, MainDialogConnectsToTheEmulatedDongleAndListsItsTransmitters)
{
    start();
    ASSERT_TRUE(_quits.empty()) << "the link started";
    plugInAndList();
    EXPECT_TRUE(_link.isConnectedTo("10001"));
    EXPECT_FLOAT_EQ(0.0025f, _link.getFirmwareRevision());
    ASSERT_EQ(2, list().count());
    EXPECT_EQ(QStringLiteral("4101"), list().itemText(0));
    EXPECT_EQ(QStringLiteral("4202"), list().itemText(1));
    // The idle pass runs before the model and battery texts are read.
    _dialog->kickIdle(0);
    EXPECT_EQ(L"ZQ100", ormid::platform::qt::windowText(*page().control(ormid::vexa::KorrinDlg::kModel)));
    EXPECT_EQ(L"Alkaline",
              ormid::platform::qt::windowText(*_dialog->control(ormid::vexa::ConfiguratorDlg::kBatteryType)));
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(VexaEndToEnd, AnEditSavedToTheTransmitterIsReadBackByARefresh)
{
    start();
    plugInAndList();
    // Changing the power marks the entry as edited: after the idle pass the list shows 4101 with
    // an asterisk.
    page().controlAs<QSlider>(ormid::vexa::KorrinDlg::kPower)->setValue(75);
    _dialog->kickIdle(0);
    ASSERT_EQ(QStringLiteral("4101*"), list().currentText());

    page().controlAs<QAbstractButton>(ormid::vexa::KorrinDlg::kSave)->click();
    // The save leaves the page waiting until the emulated transmitter's answer arrives, which
    // takes the clock moving on.
    ASSERT_TRUE(page().isWaiting());
    ASSERT_TRUE(await([&] { return !page().isWaiting(); })) << "the save is reported";
    EXPECT_TRUE(_user.messageBoxes().empty());
    // Index 0 is the transmitter with serial 4101, the first one attached.
    EXPECT_FLOAT_EQ(75.0f, _emulated.transmitters().at(0).dutyCycle) << "the transmitter holds the new power";
    EXPECT_FLOAT_EQ(75.0f, page().transmitters().at(4101).dutyCycle);

    page().OnRefresh();
    ASSERT_TRUE(page().isWaiting());
    ASSERT_TRUE(await([&] { return !page().isWaiting(); })) << "the poll ends the wait";
    EXPECT_TRUE(_dialog->isEnabled());
    _dialog->kickIdle(0);
    // After the refresh the asterisk is gone, since the transmitter now holds the edited power.
    EXPECT_EQ(QStringLiteral("4101"), list().currentText()) << "the list agrees with the transmitter";
    EXPECT_EQ(75, page().controlAs<QSlider>(ormid::vexa::KorrinDlg::kPower)->value());
}

TEST_F(VexaEndToEnd, TheDongleIsLetGoOnlyOnceItsNewSerialNumberIsWritten)
{
    start({true, false});
    plugInAndList();
    int result = 0;
    // The callback runs while the modal dialog is shown, so it can check that the link stays
    // connected until the save is reported, and advance the clock from inside.
    _user.answerDialog([&](QDialog& shown) {
        shown.findChild<QLineEdit*>(QString::number(ormid::vexa::USBConfigDlg::kSerialNumber))
            ->setText(QStringLiteral("10002"));
        shown.findChild<QAbstractButton*>(QString::number(ormid::platform::qt::IDOK))->click();
        EXPECT_TRUE(_link.isConnected()) << "held until the save is reported";
        EXPECT_TRUE(await([&] { return !shown.isVisible(); }));
        result = shown.result();
    });
    (void)_dialog->router().execute(ormid::vexa::ConfiguratorDlg::kSetUSBConfig); // its effect is checked below
    EXPECT_EQ(ormid::platform::qt::IDOK, result);
    EXPECT_FALSE(_link.isConnected());
    const auto requests = _emulated.requests();
    // Exactly one save request with the new serial: none, or a repeated one, fails the check.
    EXPECT_EQ(1, std::count(requests.begin(), requests.end(), ormid::wire::dceSerialNumberSaveRequest("10002")));
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(VexaEndToEnd, ASaveKeepsTheTransmittersChemistryOverAReconnect)
{
    start();
    plugInAndList();
    page().controlAs<QSlider>(ormid::vexa::KorrinDlg::kPower)->setValue(75);
    _dialog->kickIdle(0);
    page().controlAs<QAbstractButton>(ormid::vexa::KorrinDlg::kSave)->click();
    ASSERT_TRUE(await([&] { return !page().isWaiting(); })) << "the save is reported";
    ASSERT_FLOAT_EQ(75.0f, _emulated.transmitters().at(0).dutyCycle);
    EXPECT_EQ(1, ormid::config_bits::chemistry(_emulated.transmitters().at(0).configBits))
        << "the transmitter keeps Alkaline";

    (void)_dialog->router().execute(ormid::vexa::ConfiguratorDlg::kDisconnect); // checked below
    ASSERT_TRUE(await([&] { return !_link.isConnected(); }));
    (void)_dialog->router().execute(ormid::vexa::ConfiguratorDlg::kConnect);
    ASSERT_TRUE(await([&] { return _link.isConnectedTo("10001") && page().hasTransmitter() == 2; })) << "listed again";
    ASSERT_EQ(1u, page().transmitters().count(4101));
    EXPECT_EQ(1, ormid::config_bits::chemistry(page().transmitters().at(4101).configBits));
    EXPECT_FLOAT_EQ(75.0f, page().transmitters().at(4101).dutyCycle);
    _dialog->kickIdle(0);
    EXPECT_EQ(L"Alkaline",
              ormid::platform::qt::windowText(*_dialog->control(ormid::vexa::ConfiguratorDlg::kBatteryType)));
    EXPECT_TRUE(_user.messageBoxes().empty());
}

namespace {

using Dlg = ormid::vexa::ConfiguratorDlg;
using ormid::testing::Hand;

TEST_F(VexaEndToEnd, SetTransmitterConfigurationGivesTheTransmitterANewSerialNumber)
{
    start({true, false});
    int pollsEnded = 0;
    // The scoped connection unsubscribes at the end of the test body, before pollsEnded, which the
    // callback captures, goes out of scope.
    const boost::signals2::scoped_connection polls = _link.subscribe([&](const auto* header) {
        pollsEnded += header->code == &ormid::vexa::VexaNotification::NotifyDevicePollingEnd ? 1 : 0;
    });
    auto bootloader = ormid::link_testing::dongle("10001", 0.0025f, {transmitter(4101, 17.578f)});
    // In its bootloader the dongle is connected under "00000" instead of 10001, as the wait below
    // checks.
    bootloader.bootloader = true;
    _emulated = _usb.bus->attach(bootloader);
    // The first poll has ended, so that the dialog's own poll is the only one it sees.
    ASSERT_TRUE(await([&] { return _link.isConnectedTo("00000") && page().hasTransmitter() == 1 && pollsEnded > 0; }))
        << "the dongle in its bootloader is connected and its transmitter listed";

    constexpr std::uint16_t kNewSerial = 5150;
    int result = 0;
    _user.answerDialog([&](QDialog& shown) {
        constexpr int kEdit = ormid::vexa::TransmitterConfigDlg::kSerialNumber;
        auto* serial = shown.findChild<QLineEdit*>(QString::number(kEdit));
        ASSERT_NE(serial, nullptr);
        // The edit is filled only when the dialog's own poll answers, so the wait advances the
        // clock until it reads 4101.
        ASSERT_TRUE(await([&] { return serial->text() == QStringLiteral("4101"); }))
            << "filled from the dialog's own poll";
        result = enterSerialNumber(shown, kEdit, kNewSerial);
    });
    _dialog->kickIdle(0);
    choose(Hand::Mouse, L"&Administrator", 'A', Dlg::kSetTransmitterConfig);
    EXPECT_EQ(ormid::platform::qt::IDOK, result);
    EXPECT_TRUE(_user.messageBoxes().empty()) << "saved without an error";
    ASSERT_EQ(1u, _emulated.transmitters().size());
    EXPECT_EQ(kNewSerial, _emulated.transmitters()[0].serialNumber) << "the transmitter holds its new number";
    // Both conditions together mean the old number 4101 is no longer listed, only 5150.
    EXPECT_TRUE(await([&] { return page().transmitters().count(kNewSerial) == 1 && page().hasTransmitter() == 1; }))
        << "the next poll lists it under its new number only";
}

TEST_F(VexaEndToEnd, SetUSBConfigurationChosenFromItsMenuLetsTheDongleGo)
{
    start({true, false});
    plugInAndList();
    struct HandCase {
        const char* name;
        Hand hand;
    };
    // Each pass writes a fresh serial: 10002 by mouse, then 10003 by keyboard.
    int serial = 10002;
    for (const HandCase hand : {HandCase{"mouse", Hand::Mouse}, HandCase{"keyboard", Hand::Keys}}) {
        SCOPED_TRACE(hand.name);
        int result = 0;
        _user.answerDialog([&](QDialog& shown) {
            result = enterSerialNumber(shown, ormid::vexa::USBConfigDlg::kSerialNumber, serial);
        });
        choose(hand.hand, L"&Administrator", 'A', Dlg::kSetUSBConfig);
        EXPECT_EQ(ormid::platform::qt::IDOK, result);
        EXPECT_TRUE(await([&] { return !_link.isConnected(); })) << "OK lets the dongle go";
        // The Administrator popup must still exist after the disconnection its own item caused.
        EXPECT_NE(ormid::testing::barPopup(*_dialog->menuBar(), L"&Administrator"), nullptr)
            << "the menu stays at a disconnection";

        _dialog->kickIdle(0);
        choose(hand.hand, L"&USB", 'U', Dlg::kConnect);
        // Reconnecting at the end of each pass lets the next pass start from a listed, connected
        // dongle.
        ASSERT_TRUE(await([&] { return _link.isConnected() && page().hasTransmitter() == 2; })) << "listed again";
        ++serial;
    }
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(VexaEndToEnd, DisconnectFromTheMenuOrTheToolbarThenExit)
{
    start({true, false});
    plugInAndList();
    struct Case {
        const char* name;
        std::function<void()> disconnect;
    };
    // The cases run in order on one fixture; each one ends reconnected, so the next finds
    // Disconnect enabled.
    const Case cases[] = {
        {"USB > Disconnect by mouse", [&] { choose(Hand::Mouse, L"&USB", 'U', Dlg::kDisconnect); }},
        {"USB > Disconnect by keyboard", [&] { choose(Hand::Keys, L"&USB", 'U', Dlg::kDisconnect); }},
        {"the toolbar's Disconnect button",
         [&] {
             QToolButton* button = _dialog->toolBarControl()->buttonWidget(Dlg::kDisconnect);
             ASSERT_NE(button, nullptr);
             ASSERT_TRUE(button->isEnabled());
             // destroyedDuring reports whether the button was destroyed while its click was being
             // delivered.
             EXPECT_FALSE(ormid::testing::destroyedDuring(*button, [&] { QTest::mouseClick(button, Qt::LeftButton); }))
                 << "the button is freed while its own click is being handled";
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        _dialog->kickIdle(0);
        test.disconnect();
        ASSERT_TRUE(await([&] { return !_link.isConnected(); }));
        EXPECT_TRUE(await([&] { return page().hasTransmitter() == 0; })) << "the page lets its transmitters go";
        _dialog->kickIdle(0);
        choose(Hand::Mouse, L"&USB", 'U', Dlg::kConnect);
        ASSERT_TRUE(await([&] { return _link.isConnected() && page().hasTransmitter() == 2; })) << "listed again";
    }

    // File > Exit: the window closes and frees itself, after the click.
    QPointer<ormid::vexa_testing::MainDialog> window = _dialog;
    // Closing ends the link, whose shutdown waits on the manual clock, so the clock must keep
    // moving during the menu choice.
    whileTheClockRuns([&] {
        EXPECT_FALSE(ormid::testing::destroyedDuring(*window, [&] { choose(Hand::Mouse, L"&File", 'F', Dlg::kExit); }))
            << "the window is freed while its own menu's click is being handled";
    });
    EXPECT_EQ(_quits, std::vector<int>{0}) << "closing the main window ends the program";
    // Once the window has freed itself, _dialog is null too, so the fixture's destructor neither
    // closes nor deletes it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); })) << "the window frees itself";
}

} // namespace
