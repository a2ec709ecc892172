// The frame's menus under the user's hand, on the real frame with the program's own dialogs, the
// real radio link and the emulated bus, in administrator mode: Administrator > Set Vexa
// Configuration saved, which lets the dongle go and so takes the Administrator menu out of the menu
// bar while that menu's own click is still being handled; and Disconnect from the Vexa menu or the
// toolbar. No menu or button is freed while its own input is handled, the Administrator menu leaves
// at every disconnection and comes back at the next connection, and File > Exit ends it all.

#include "ProgramOwnDialogs.h"
#include "configurator/dialogs/CommonConfigDlg.h"
#include "configurator/frame/FrameCommands.h"
#include "foundation/ui/UiHelpers.h"
#include "support/qt/MenuDriving.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {

namespace cmd = ormid::frame_commands;
using ormid::testing::barPopup;
using ormid::testing::destroyedDuring;
using ormid::testing::Hand;

constexpr std::uint16_t kListed = 4101;

struct HandCase {
    const char* name;
    Hand hand;
};
constexpr HandCase kHands[] = {{"mouse", Hand::Mouse}, {"keyboard", Hand::Keys}};

class AdministratorMenuEndToEndTest : public ormid::shell_testing::AdministratorFrameFixture {
protected:
    QMenuBar& bar() { return *_frame->menuBar(); }
    QMenu* popup(const wchar_t* title) { return barPopup(bar(), title); }

    void choose(Hand hand, const wchar_t* title, char letter, int command)
    {
        ormid::testing::chooseFromMenu(*_frame, bar(), title, letter, command, hand);
    }

    // The Vexa Configuration dialog, as the user fills it: the serial number typed, OK clicked; the
    // save's notice ends it.
    void answerVexaConfiguration(const QString& serial)
    {
        _user.answerDialog([this, serial](QDialog& dialog) {
            const auto [edit, okButton] = ormid::shell_testing::vexaConfigControls(dialog);
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(okButton, nullptr);
            edit->selectAll();
            QTest::keyClicks(edit, serial);
            QTest::mouseClick(okButton, Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); })) << "the save's notice ends the dialog";
        });
    }

    bool toldSerialNumberSet() const
    {
        for (const auto& box : _user.messageBoxes())
            if (box.text.rfind(L"Serial number has been set.", 0) == 0)
                return true;
        return false;
    }

    // Vexa > Connect once the dongle is listed again; true once its transmitters are.
    bool connectAgain(Hand hand)
    {
        if (!waitFor([&] { return !_link.isConnected() && _link.getDeviceCount() == 1; }))
            return false;
        choose(hand, cmd::kVexaMenuText, 'V', cmd::kConnect);
        return listedAndIdle(kListed) && popup(cmd::kAdministratorMenuText) != nullptr;
    }
};

TEST_F(AdministratorMenuEndToEndTest, SetVexaConfigurationSavedFromItsMenuThenExit)
{
    ASSERT_TRUE(listedAndIdle(kListed));
    int serial = 10003;
    for (const HandCase& hand : kHands) {
        SCOPED_TRACE(hand.name);
        ASSERT_NE(popup(cmd::kAdministratorMenuText), nullptr) << "administrator mode with a dongle";
        answerVexaConfiguration(QString::number(serial));
        choose(hand.hand, cmd::kAdministratorMenuText, 'A', cmd::kSetVexaConfig);
        EXPECT_EQ(_user.dialogs().size(), static_cast<std::size_t>(&hand - kHands + 1)) << "the dialog was shown";
        ASSERT_TRUE(waitFor([&] { return !_link.isConnected(); })) << "the dongle is let go after the save";
        EXPECT_TRUE(waitFor([&] { return toldSerialNumberSet(); })) << "the user is told";
        EXPECT_EQ(popup(cmd::kAdministratorMenuText), nullptr) << "the disconnection takes the menu out";

        ASSERT_TRUE(connectAgain(hand.hand)) << "connected again, with the Administrator menu";
        ++serial;
    }

    // File > Exit.
    choose(Hand::Mouse, L"&File", 'F', cmd::kAppExit);
    EXPECT_TRUE(waitFor([&] { return !_frame->isVisible() && !_link.isConnected(); }));
    QApplication::processEvents();
}

TEST_F(AdministratorMenuEndToEndTest, DisconnectTakesTheAdministratorMenuOutAndConnectPutsItBack)
{
    ASSERT_TRUE(listedAndIdle(kListed));
    struct Case {
        const char* name;
        std::function<void()> disconnect;
    };
    const Case cases[] = {
        {"Vexa > Disconnect by mouse", [&] { choose(Hand::Mouse, cmd::kVexaMenuText, 'V', cmd::kDisconnect); }},
        {"Vexa > Disconnect by keyboard", [&] { choose(Hand::Keys, cmd::kVexaMenuText, 'V', cmd::kDisconnect); }},
        {"the toolbar's Disconnect button",
         [&] {
             _frame->updateCommandStates();
             QToolButton* button = _frame->toolBar()->buttonWidget(cmd::kDisconnect);
             ASSERT_NE(button, nullptr);
             ASSERT_TRUE(button->isEnabled());
             EXPECT_FALSE(destroyedDuring(*button, [&] { QTest::mouseClick(button, Qt::LeftButton); }))
                 << "the button is freed while its own click is being handled";
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QPointer<QMenu> administrator = popup(cmd::kAdministratorMenuText);
        ASSERT_NE(administrator, nullptr);
        test.disconnect();
        ASSERT_TRUE(waitFor([&] { return !_link.isConnected(); }));
        EXPECT_TRUE(waitFor([&] { return popup(cmd::kAdministratorMenuText) == nullptr; }))
            << "the disconnection takes the menu out";

        ASSERT_TRUE(connectAgain(Hand::Mouse));
        EXPECT_EQ(kem::windows::ui::findMenuItem(&bar(), cmd::kAdministratorMenuText),
                  kem::windows::ui::findMenuItem(&bar(), cmd::kHelpMenuText) - 1)
            << "back before Help, once";
    }
}

TEST_F(AdministratorMenuEndToEndTest, SetTransmitterConfigurationGivesTheTransmitterANewSerialNumber)
{
    // A dongle in its bootloader with one transmitter in range, in place of the shipped one.
    ASSERT_TRUE(listedAndIdle(kListed));
    _bus->detach(_bus->dongles());
    ASSERT_TRUE(waitFor([&] { return !_link.isConnected() && _link.getDeviceCount() == 0; }));
    ormid::platform::usbxpress::EmulatedDongleDescription bootloader =
        ormid::shell_testing::shippedHardware().dongles.at(0);
    bootloader.bootloader = true;
    bootloader.transmitters.resize(1);
    ASSERT_EQ(bootloader.transmitters[0].serialNumber, kListed);
    const ormid::platform::usbxpress::EmulatedDongle programmer = _bus->attach(bootloader);
    ASSERT_TRUE(waitFor([&] { return _link.isConnectedTo("00000"); })) << "connected on its own";
    ASSERT_TRUE(listedAndIdle(kListed));
    ASSERT_TRUE(waitFor([&] { return popup(cmd::kAdministratorMenuText) != nullptr; }));
    _frame->deviceView()->selectDevice(indexOf(kListed));

    constexpr std::uint16_t kNewSerial = 5150;
    _user.answerDialog([&](QDialog& dialog) {
        auto* serial = dialog.findChild<QLineEdit*>(
            QString::number(ormid::configurator_dialogs::CommonConfigDlg::kSerialNumberId));
        auto* okButton = dialog.findChild<QAbstractButton*>(QString::number(ormid::platform::qt::IDOK));
        ASSERT_NE(serial, nullptr);
        ASSERT_NE(okButton, nullptr);
        EXPECT_EQ(serial->text(), QString::number(kListed));
        serial->selectAll();
        QTest::keyClicks(serial, QString::number(kNewSerial));
        QTest::mouseClick(okButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); })) << "the save's notice ends the dialog";
        EXPECT_EQ(dialog.result(), ormid::platform::qt::IDOK);
    });
    choose(Hand::Mouse, cmd::kAdministratorMenuText, 'A', cmd::kSetTransmitterConfig);
    ASSERT_EQ(_user.dialogs().size(), 1u) << "the dialog was shown";
    EXPECT_TRUE(_user.messageBoxes().empty()) << "saved without an error";

    ASSERT_EQ(programmer.transmitters().size(), 1u);
    EXPECT_EQ(programmer.transmitters()[0].serialNumber, kNewSerial) << "the transmitter holds its new number";
    EXPECT_TRUE(waitFor([&] { return indexOf(kNewSerial) >= 0 && indexOf(kListed) < 0; }))
        << "the next poll lists it under its new number only";
}

} // namespace
