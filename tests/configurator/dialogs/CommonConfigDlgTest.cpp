/*
 * Tests the device configuration dialog through its entry point, runDeviceConfigDialog, with a
 * fake radio link and the scripted user of DialogTest. Each test queues a callback with
 * answerDialog, and the callback acts on the dialog while it is modal. Once the call returns, the
 * test checks the result code, the link's saved records and subscribers, the message boxes, and
 * the captured log lines. The flow under test is this: OK validates the fields and sends one save
 * through the link, then the dialog stays disabled until a save notice for that serial number
 * arrives. A notice with code 0 closes the dialog, and any other code reports an error and
 * re-enables it.
 */
#include "configurator/dialogs/CommonConfigDlg.h"

#include "DialogTestSupport.h"
#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "support/link/FakeVexaLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using namespace ormid::configurator_dialogs;
using namespace ormid::dialogs_testing;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::IDOK;
using ormid::platform::qt::MessageIcon;
using Dlg = CommonConfigDlg;

// A valid record: an Alkaline ZQ200 with three cells, KORRIN and Mervale.
TransmitterConfig validRecord()
{
    TransmitterConfig config;
    config.serialNumber = 4202;
    config.family = 200;
    config.configBits = 0x3403;
    config.normalize();
    return config;
}

class CommonConfigDlgTest : public DialogTest {
protected:
    // Loads the shipped hardware table. The duty cycle of 55 that
    // OkSendsOneSaveAndWaitsForItsNotice expects comes from that table's entry.
    CommonConfigDlgTest() { shippedTable(); }

    // Runs the dialog through its entry point; `user` acts on it while it is open.
    int run(const TransmitterConfig& config, std::function<void(QDialog&)> user)
    {
        // The callback has to be queued before the call, because runDeviceConfigDialog blocks
        // while the dialog is modal and returns IDOK or IDCANCEL.
        _user.answerDialog(std::move(user));
        return runDeviceConfigDialog(nullptr, _link, config);
    }

    // The OK button is found by its control id, IDOK, like every other control in these tests.
    static bool okEnabled(QDialog& dialog) { return control(dialog, IDOK).isEnabled(); }

    // Fills the fields and presses OK.
    static void enter(QDialog& dialog, const QString& serial, const QString& count)
    {
        // Only the two text fields are typed in; the KORRIN, Mervale and series controls keep
        // whatever state the record or the callback gave them.
        setText(dialog, Dlg::kSerialNumberId, serial);
        setText(dialog, Dlg::kBatteryCountId, count);
        click(dialog, IDOK);
    }

    // The fake link records each save as a (serial, record) pair. Tests expect its subscriber
    // count back at 0 once the dialog has ended.
    ormid::testing_support::FakeVexaLink _link;
    // Collects the log messages written by each source, so tests can read the lines of
    // CommonConfigDlg::OnOK and of onVexaNotification.
    LogCapture _log;
};

TEST_F(CommonConfigDlgTest, AValidRecordIsShownWithItsSeries)
{
    run(validRecord(), [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Device Configuration"));
        // The serial number and cell count of the record are shown as plain decimal text.
        EXPECT_EQ(control<QLineEdit>(dialog, Dlg::kSerialNumberId).text(), QStringLiteral("4202"));
        EXPECT_EQ(control<QLineEdit>(dialog, Dlg::kBatteryCountId).text(), QStringLiteral("3"));
        EXPECT_TRUE(control<QCheckBox>(dialog, Dlg::kKorrinId).isChecked());
        EXPECT_TRUE(control<QCheckBox>(dialog, Dlg::kMervaleId).isChecked());
        auto& series = control<QComboBox>(dialog, Dlg::kSeriesId);
        // The series list holds four models. Item 2 is taken as ZQ300 by the save test further
        // down.
        ASSERT_EQ(series.count(), 4);
        EXPECT_EQ(series.itemText(0), QStringLiteral("ZQ100"));
        EXPECT_EQ(series.itemText(3), QStringLiteral("ZQ400"));
        EXPECT_EQ(series.currentText(), QStringLiteral("ZQ200"));
        EXPECT_TRUE(series.isEnabled());
        EXPECT_TRUE(okEnabled(dialog));
    });
}

TEST_F(CommonConfigDlgTest, AnInvalidRecordOpensEmptyWithTheFirstSeries)
{
    TransmitterConfig noCells = validRecord();
    // Per the bit layout checked in DeviceConfigRulesTest, this value leaves the cell count at 0.
    noCells.configBits = 0x0001;
    TransmitterConfig beyondTheModels = validRecord();
    // Family 500 lies above ZQ400, the last series in the list.
    beyondTheModels.family = 500;
    for (const TransmitterConfig& config : {noCells, beyondTheModels}) {
        // The family (200 or 500) tells the two cases apart in failure messages.
        SCOPED_TRACE(config.family);
        run(config, [](QDialog& dialog) {
            EXPECT_EQ(control<QLineEdit>(dialog, Dlg::kSerialNumberId).text(), QString());
            EXPECT_EQ(control<QLineEdit>(dialog, Dlg::kBatteryCountId).text(), QString());
            EXPECT_FALSE(control<QCheckBox>(dialog, Dlg::kKorrinId).isChecked());
            EXPECT_EQ(control<QComboBox>(dialog, Dlg::kSeriesId).currentIndex(), 0);
            EXPECT_FALSE(control<QComboBox>(dialog, Dlg::kSeriesId).isEnabled());
            EXPECT_FALSE(okEnabled(dialog));
        });
    }
}

TEST_F(CommonConfigDlgTest, AModelCodeWithinTheRangeButWithoutASeriesLeavesTheSeriesToChoose)
{
    TransmitterConfig between = validRecord();
    // Family 150 lies between ZQ100 and ZQ200, so it falls inside the range but matches no item.
    between.family = 150;
    run(between, [](QDialog& dialog) {
        EXPECT_EQ(control<QLineEdit>(dialog, Dlg::kSerialNumberId).text(), QStringLiteral("4202"));
        auto& series = control<QComboBox>(dialog, Dlg::kSeriesId);
        // Index -1 means no item is selected. OK stays disabled until the user picks one.
        EXPECT_EQ(series.currentIndex(), -1);
        EXPECT_FALSE(okEnabled(dialog));
        series.setCurrentIndex(1);
        EXPECT_TRUE(okEnabled(dialog));
    });
}

TEST_F(CommonConfigDlgTest, KorrinEnablesTheSeriesAndOkMervaleNeverDoes)
{
    run(validRecord(), [](QDialog& dialog) {
        click(dialog, Dlg::kKorrinId);
        // With KORRIN cleared, the series combo is disabled as well.
        EXPECT_FALSE(control(dialog, Dlg::kSeriesId).isEnabled());
        EXPECT_FALSE(okEnabled(dialog));
        // Mervale is toggled twice, ending in its starting state. OK stays disabled because only
        // KORRIN can enable it.
        click(dialog, Dlg::kMervaleId);
        click(dialog, Dlg::kMervaleId);
        EXPECT_FALSE(okEnabled(dialog));
        click(dialog, Dlg::kKorrinId);
        EXPECT_TRUE(control(dialog, Dlg::kSeriesId).isEnabled());
        EXPECT_TRUE(okEnabled(dialog));
        // Counts outside 1..15 and texts that are not digits disable OK as they are typed.
        for (const char* count : {"0", "16", "", "2a"}) {
            setText(dialog, Dlg::kBatteryCountId, QString::fromLatin1(count));
            EXPECT_FALSE(okEnabled(dialog)) << count;
        }
        setText(dialog, Dlg::kBatteryCountId, QStringLiteral("15"));
        // A count of 15 is valid, so the empty serial number alone is what disables OK here.
        setText(dialog, Dlg::kSerialNumberId, QString());
        EXPECT_FALSE(okEnabled(dialog));
    });
}

TEST_F(CommonConfigDlgTest, OkSendsOneSaveAndWaitsForItsNotice)
{
    TransmitterConfig original = validRecord();
    // The high pressure bit is added only to show that the sent bits drop it: the expected value,
    // 0x2001, holds only count, Mervale and KORRIN.
    original.configBits |= ormid::config_bits::kHighPressure;
    const int result = run(original, [this](QDialog& dialog) {
        auto& combo = control<QComboBox>(dialog, Dlg::kSeriesId);
        // Item 2 is ZQ300, which gives family 300 in the sent record.
        combo.setCurrentIndex(2);
        // The record starts with Mervale checked, so this click clears it.
        click(dialog, Dlg::kMervaleId);
        enter(dialog, QStringLiteral("4302"), QStringLiteral("2"));
        // ASSERT inside the callback leaves only the callback, not the test.
        ASSERT_EQ(_link.savedConfigs.size(), 1u);
        EXPECT_FALSE(dialog.isEnabled()) << "disabled while the save is under way";
        EXPECT_TRUE(dialog.isVisible());
        // Notices of other saves and other kinds change nothing.
        _link.notifySave(4202, 0);
        // A polling notice is of another kind. Together with the save notice for 4202 above (not
        // 4302), it must leave the dialog waiting.
        _link.notifyPolling(true, true);
        EXPECT_TRUE(dialog.isVisible());
        // Only a notice for the serial number actually sent (4302) with code 0 closes the dialog.
        _link.notifySave(4302, 0);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.isEnabled());
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(_link.savedConfigs.size(), 1u);
    const auto& [serial, sent] = _link.savedConfigs.front();
    EXPECT_EQ(serial, 4302);
    EXPECT_EQ(sent.family, 300);
    // 0x2001 is two cells, KORRIN, and no Mervale, following the layout checked in
    // DeviceConfigRulesTest.
    EXPECT_EQ(sent.configBits, 0x2001u);
    EXPECT_EQ(sent.frequency, 17.578f);
    EXPECT_EQ(sent.dutyCycle, 55.0f);
    EXPECT_EQ(_link.subscriberCount(), 0u);
    EXPECT_TRUE(_user.messageBoxes().empty());

    const std::vector<std::wstring> logged = _log.messages(L"CommonConfigDlg::OnOK");
    // The eleven lines are the block built by deviceConfigLogLines: three heading lines, seven
    // field lines and a closing rule.
    ASSERT_EQ(logged.size(), 11u);
    EXPECT_EQ(logged[3], L"Serial Number          : 4302");
    EXPECT_EQ(logged[6], L"        Series         : ZQ300");
    EXPECT_EQ(logged[8], L"    High Pressure      : 0");
    const std::vector<std::wstring> notices = _log.messages(L"CommonConfigDlg::onVexaNotification");
    // Every notice received while waiting is logged, including the two that are ignored.
    EXPECT_EQ(notices, (std::vector<std::wstring>{L"NotifyDTESave", L"NotifyDTEPolling", L"NotifyDTESave"}));
}

TEST_F(CommonConfigDlgTest, AFailedSaveIsReportedAndTheDialogStaysOpenUntilCancel)
{
    const int result = run(validRecord(), [this](QDialog& dialog) {
        enter(dialog, QStringLiteral("4202"), QStringLiteral("3"));
        // A save notice with a nonzero code is a failed save. The dialog shows an error box and
        // takes input again, and the typed serial number stays in its field.
        _link.notifySave(4202, 87);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_EQ(control<QLineEdit>(dialog, Dlg::kSerialNumberId).text(), QStringLiteral("4202"));
        click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    EXPECT_EQ(_user.messageBoxes()[0].text,
              L"Failed to save configuration.\nEncountered error [87]:\n\n\tThe parameter is incorrect.");
    EXPECT_EQ(_user.messageBoxes()[0].icon, MessageIcon::Error);
    // Cancelling after a failure still leaves the link with no subscriber.
    EXPECT_EQ(_link.subscriberCount(), 0u);
}

TEST_F(CommonConfigDlgTest, ARetryAfterAFailureCanStillSucceed)
{
    const int result = run(validRecord(), [this](QDialog& dialog) {
        enter(dialog, QStringLiteral("4202"), QStringLiteral("3"));
        _link.notifySave(4202, 87);
        // A second OK after a failure sends a second save, and a successful notice for it closes
        // the dialog with IDOK.
        click(dialog, IDOK);
        _link.notifySave(4202, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(_link.savedConfigs.size(), 2u);
}

TEST_F(CommonConfigDlgTest, ASaveTheLinkRefusesIsReportedAtOnce)
{
    // A nonzero saveResult makes the link refuse the save when it is called, so no notice is
    // awaited.
    _link.saveResult = 1609;
    const int result = run(validRecord(), [this](QDialog& dialog) {
        enter(dialog, QStringLiteral("4202"), QStringLiteral("3"));
        ASSERT_EQ(_user.messageBoxes().size(), 1u);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isEnabled());
        // A late notice of that refused save is not taken for the dialog's own.
        _link.notifySave(4202, 0);
        // The refused save is not being waited on, so even a successful notice for the same serial
        // number leaves the dialog open.
        EXPECT_TRUE(dialog.isVisible());
    });
    // The callback returns with the dialog still open, and the run is expected to end as IDCANCEL.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(_user.messageBoxes()[0].text,
              L"Unable to save configuration.\nEncountered error [1609]:\n\n\tHandle is in an invalid state.");
}

TEST_F(CommonConfigDlgTest, SerialNumbersOutsideOneTo65535AreRefusedWithAMessage)
{
    // 0 and 65536 are just outside the range 1..65535. 70000 is further above it.
    for (const char* serial : {"0", "65536", "70000"}) {
        SCOPED_TRACE(serial);
        // Message boxes accumulate across the runs of this loop, so each run is checked against
        // the count taken before it.
        const std::size_t boxes = _user.messageBoxes().size();
        run(validRecord(), [&](QDialog& dialog) {
            enter(dialog, QString::fromLatin1(serial), QStringLiteral("3"));
            EXPECT_TRUE(dialog.isVisible());
            // The refused text is left selected in its field, ready to be retyped.
            EXPECT_EQ(control<QLineEdit>(dialog, Dlg::kSerialNumberId).selectedText(), QString::fromLatin1(serial));
        });
        ASSERT_EQ(_user.messageBoxes().size(), boxes + 1);
        EXPECT_EQ(_user.messageBoxes().back().text, kSerialNumberRange);
    }
    EXPECT_TRUE(_link.savedConfigs.empty());
}

TEST_F(CommonConfigDlgTest, ANoticeBeforeOkOrAfterTheDialogClosedDoesNothing)
{
    const int result = run(validRecord(), [this](QDialog& dialog) {
        // A notice that arrives before OK is ignored, because no save is pending.
        _link.notifySave(4202, 0);
        EXPECT_TRUE(dialog.isVisible());
        click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(_link.subscriberCount(), 0u);
    // After the dialog has closed, even a failing notice shows no box, since the dialog no longer
    // listens to the link.
    _link.notifySave(4202, 87);
    EXPECT_TRUE(_user.messageBoxes().empty());
}

TEST_F(CommonConfigDlgTest, TheCallersRecordMayGoWhileTheDialogIsOpen)
{
    // The record lives on the heap, so the callback can destroy it while the dialog is open.
    auto record = std::make_unique<TransmitterConfig>(validRecord());
    _user.answerDialog([&](QDialog& dialog) {
        record.reset(); // the device list dropped the transmitter
        enter(dialog, QStringLiteral("4202"), QStringLiteral("4"));
        _link.notifySave(4202, 0);
    });
    // *record is read before the call starts, and the callback resets it during the call. The
    // expected family 200 and typed count 4 show that the save does not depend on the caller's
    // record after the dialog opens.
    EXPECT_EQ(runDeviceConfigDialog(nullptr, _link, *record), IDOK);
    ASSERT_EQ(_link.savedConfigs.size(), 1u);
    EXPECT_EQ(_link.savedConfigs[0].second.family, 200);
    EXPECT_EQ(_link.savedConfigs[0].second.getBatteryCount(), 4);
}

} // namespace
