/*
 * Tests the dialog that sets the Vexa dongle's serial number over a fake link; it runs through
 * runVexaConfigDialog, and the checks are made from inside the shown dialog. A valid entry saves
 * the serial through the link, and the dialog then waits, with OK disabled, for the link's save
 * notice. A zero result ends the dialog with IDOK and disconnects the dongle, while a nonzero one
 * reports an error and ends with IDCANCEL. Out-of-range entries and a save call the link refuses
 * keep the dialog open, and both the OK and the Cancel endings are checked to leave no subscriber.
 */
#include "configurator/dialogs/VexaConfigDlg.h"

#include "DialogTestSupport.h"
#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "configurator/dialogs/DeviceConfigRules.h"
#include "support/link/FakeVexaLink.h"

#include <QLineEdit>

namespace {

using namespace ormid::configurator_dialogs;
using namespace ormid::dialogs_testing;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;
using ormid::platform::qt::MessageIcon;

class VexaConfigDlgTest : public DialogTest {
protected:
    // The fake link starts connected to dongle "10001", whose reported serial fills the edit when
    // the dialog opens.
    VexaConfigDlgTest()
    {
        _link.connected = true;
        _link.connectedSerial = "10001";
        _link.dceInfo = {"10001", 0.0025f};
    }

    int run(std::function<void(QDialog&)> user)
    {
        _user.answerDialog(std::move(user));
        return runVexaConfigDialog(nullptr, _link);
    }

    // Types the serial into the edit and presses OK, the same path a user takes.
    static void enter(QDialog& dialog, const QString& serial)
    {
        setText(dialog, VexaConfigDlg::kSerialNumberId, serial);
        click(dialog, IDOK);
    }

    ormid::testing_support::FakeVexaLink _link;
    LogCapture _log;
};

TEST_F(VexaConfigDlgTest, OpensWithTheDonglesSerialNumber)
{
    run([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vexa Configuration"));
        EXPECT_EQ(control<QLineEdit>(dialog, VexaConfigDlg::kSerialNumberId).text(), QStringLiteral("10001"));
    });
}

TEST_F(VexaConfigDlgTest, ASavedSerialNumberDisconnectsTheDongleAndEndsWithOk)
{
    const int result = run([this](QDialog& dialog) {
        enter(dialog, QStringLiteral("20002"));
        EXPECT_EQ(_link.savedDCESerials, std::vector<std::string>{"20002"});
        // Once the save is sent, the dialog waits for the notice: OK is disabled and Cancel stays
        // usable.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(control(dialog, IDOK).isEnabled());
        EXPECT_TRUE(control(dialog, IDCANCEL).isEnabled());
        // Only the serial-number save's notice ends the dialog.
        _link.notifySave(20002, 0);
        EXPECT_TRUE(dialog.isVisible());
        _link.notifyDCESave(0);
    });
    EXPECT_EQ(result, IDOK);
    // A successful save disconnects exactly once and drops the subscription. The log holds a
    // banner from OnOK and one line per notice, in arrival order.
    EXPECT_EQ(_link.disconnectCalls, 1);
    EXPECT_EQ(_link.subscriberCount(), 0u);
    EXPECT_TRUE(_user.messageBoxes().empty());
    const std::vector<std::wstring> expected = {
        L"------------------------------------------------------------", L"                     USB CONFIGURATION",
        L"------------------------------------------------------------", L"Serial Number          : 20002",
        L"------------------------------------------------------------",
    };
    EXPECT_EQ(_log.messages(L"VexaConfigDlg::OnOK"), expected);
    EXPECT_EQ(_log.messages(L"VexaConfigDlg::onHubNotification"),
              (std::vector<std::wstring>{L"NotifyDTESave", L"NotifyDCESave"}));
}

TEST_F(VexaConfigDlgTest, AFailedSaveIsReportedAndEndsWithCancelKeepingTheDongle)
{
    const int result = run([this](QDialog& dialog) {
        enter(dialog, QStringLiteral("20002"));
        // A nonzero result in the notice is a failed save: one error box, an IDCANCEL ending, and
        // the dongle stays connected.
        _link.notifyDCESave(29);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(_link.disconnectCalls, 0);
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    EXPECT_EQ(_user.messageBoxes()[0].text, L"Unable to save configuration.");
    EXPECT_EQ(_user.messageBoxes()[0].icon, MessageIcon::Error);
}

TEST_F(VexaConfigDlgTest, ASaveTheLinkRefusesIsReportedAtOnceAndTheDialogStaysOpen)
{
    // Makes the save call itself fail. The error, with its code and the system text, shows at once
    // and OK stays enabled.
    _link.saveDCEResult = 1609;
    const int result = run([this](QDialog& dialog) {
        enter(dialog, QStringLiteral("20002"));
        ASSERT_EQ(_user.messageBoxes().size(), 1u);
        EXPECT_EQ(_user.messageBoxes()[0].text,
                  L"Unable to save configuration.\nEncountered error [1609]:\n\n\tHandle is in an invalid state.");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(control(dialog, IDOK).isEnabled());
        // Not waiting: a notice now is not the dialog's.
        _link.notifyDCESave(0);
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(_link.disconnectCalls, 0);
}

TEST_F(VexaConfigDlgTest, SerialNumbersOutsideOneTo65535AreRefused)
{
    for (const char* serial : {"0", "00000", "65536", "99999", "abc", ""}) {
        SCOPED_TRACE(serial);
        // Each value gets its own run. Counting the boxes before the run lets every iteration
        // check for exactly one new range message, and no serial reaches the link.
        const std::size_t boxes = _user.messageBoxes().size();
        run([&](QDialog& dialog) {
            enter(dialog, QString::fromLatin1(serial));
            EXPECT_TRUE(dialog.isVisible());
        });
        ASSERT_EQ(_user.messageBoxes().size(), boxes + 1);
        EXPECT_EQ(_user.messageBoxes().back().text, kSerialNumberRange);
    }
    EXPECT_TRUE(_link.savedDCESerials.empty());
}

TEST_F(VexaConfigDlgTest, CancelDropsTheSubscriptionSoALateNoticeDoesNothing)
{
    const int result = run([](QDialog& dialog) {
        enter(dialog, QStringLiteral("20002"));
        click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(_link.subscriberCount(), 0u);
    // The notice arrives after the dialog has ended and finds no subscriber, so the dongle is not
    // disconnected.
    _link.notifyDCESave(0);
    EXPECT_EQ(_link.disconnectCalls, 0);
}

} // namespace
