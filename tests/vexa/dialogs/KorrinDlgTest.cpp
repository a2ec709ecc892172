/*
 * Drives the KORRIN page of the main dialog through the scripted link. It covers how reported
 * transmitters fill and empty the list, the battery chemistry question, and how edits mark an item
 * and are then kept, saved or discarded on a selection change or close. It also checks slider
 * ranges and texts, saving and refreshing with their waits, and the checks on pulse counts. Each
 * test starts with a dongle connected at revision 0.0025 and a created dialog. add, drop and
 * choose stand for link reports and user choices, and idle() lets the page refresh its controls
 * before they are read.
 */
#include "vexa/VexaTestSupport.h"

#include "vexa/dialogs/SelectBatteryChemistryDlg.h"

#include "controls/SpinButtonCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

using namespace ormid::vexa_testing;
using ormid::platform::qt::IDNO;
using ormid::platform::qt::IDYES;
using ormid::vexa::KorrinDlg;

namespace {

class KorrinPageTest : public MainDialogTest {
protected:
    KorrinPageTest()
    {
        link.connectDongle("10001", 0.0025f);
        create();
    }

    // controlAs is dereferenced unchecked, so the id must name a slider on the page.
    QSlider& slider(int id) { return *page().controlAs<QSlider>(id); }
    // The user moves the power slider.
    void setPower(int value)
    {
        slider(KorrinDlg::kPower).setValue(value);
        // idle() after setValue lets the page take up the new value and mark the item, which the
        // edit tests read right after.
        idle();
    }
    void answerChemistry(int button)
    {
        // Clicks the chemistry button, then OK. It must be registered before the report that
        // raises the chooser.
        user.answerDialog([button](QDialog& chooser) {
            chooser.findChild<QAbstractButton*>(QString::number(button))->click();
            chooser.findChild<QAbstractButton*>(QString::number(ormid::platform::qt::IDOK))->click();
        });
    }
    // Counts only the boxes with exactly this text, so one question can be told apart from other
    // messages.
    std::size_t boxesSaying(const std::wstring& text) const
    {
        std::size_t n = 0;
        for (const auto& box : user.messageBoxes())
            n += box.text == text ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(KorrinPageTest, ListSaysNoneDetectedUntilATransmitterIsReported)
{
    // Until a transmitter is reported, the list holds one placeholder item, and hasTransmitter
    // gives 0.
    EXPECT_EQ((std::vector<std::wstring>{L"None Detected"}), listItems());
    EXPECT_EQ(0, page().hasTransmitter());
    idle();
    EXPECT_EQ(L"N/A", ormid::platform::qt::windowText(control(KorrinDlg::kSignal)));
    EXPECT_EQ(L"", ormid::platform::qt::windowText(control(KorrinDlg::kModel)));

    // The first transmitter reported is selected at once, and the page's controls show its record.
    // Adding it plays the DeviceAdd sound once.
    add(4101, korrin(100, 0x2401));
    idle();
    EXPECT_EQ((std::vector<std::wstring>{L"4101"}), listItems());
    EXPECT_EQ(L"4101", selectedItem());
    EXPECT_EQ(L"ZQ100", ormid::platform::qt::windowText(control(KorrinDlg::kModel)));
    EXPECT_EQ(L"-17 dBm", ormid::platform::qt::windowText(control(KorrinDlg::kSignal)));
    EXPECT_EQ(40, slider(KorrinDlg::kPower).value()) << "the controls show the first transmitter";
    EXPECT_EQ((std::vector<std::wstring>{L"Configurator_DeviceAdd"}), user.sounds());
}

TEST_F(KorrinPageTest, ATransmitterIsListedOnceHoweverOftenItIsAdded)
{
    add(4101);
    add(4101, korrin(100, 0x2401, 0.0025f, 55.0f));
    add(4202);
    EXPECT_EQ((std::vector<std::wstring>{L"4101", L"4202"}), listItems());
    // A serial added twice keeps one list item, while its second record replaces the first in the
    // map.
    EXPECT_FLOAT_EQ(55.0f, page().transmitters().at(4101).dutyCycle) << "the second report updates the map";
}

TEST_F(KorrinPageTest, EmptySlotSerialZeroIsNoTransmitter)
{
    // Serial 0 is taken as an empty slot, so the placeholder stays.
    add(0);
    EXPECT_EQ((std::vector<std::wstring>{L"None Detected"}), listItems());
    EXPECT_EQ(0, page().hasTransmitter());
}

TEST_F(KorrinPageTest, OneChemistryQuestionPerNewSelectionOfAnUnknownChemistry)
{
    // The chooser answers Lithium, and the stored chemistry then reads 2 from the config bits.
    answerChemistry(ormid::vexa::SelectBatteryChemistryDlg::kLithium);
    add(4101, korrin(100, 0x2001)); // chemistry Unknown
    ASSERT_EQ(1u, user.dialogs().size());
    EXPECT_EQ(L"Select Battery Chemistry", user.dialogs()[0]);
    EXPECT_EQ(2u, ormid::config_bits::chemistry(page().transmitters().at(4101).configBits));

    add(4202, korrin(200, 0x2001)); // a second one: listed, nothing asked, selection kept
    // A second transmitter of unknown chemistry is listed without a question, and the selection
    // stays on 4101. An update for 4101 replaces its duty cycle but keeps the chemistry answered
    // earlier.
    link.notifyDevice(ormid::vexa::VexaNotification::NotifyDeviceUpdate, 4101, korrin(100, 0x2001, 0.0025f, 60.0f));
    EXPECT_EQ(1u, user.dialogs().size());
    EXPECT_EQ(L"4101", selectedItem());
    EXPECT_EQ(2u, ormid::config_bits::chemistry(page().transmitters().at(4101).configBits))
        << "updates keep the answer";
    EXPECT_FLOAT_EQ(60.0f, page().transmitters().at(4101).dutyCycle);
}

TEST_F(KorrinPageTest, NoChemistryQuestionWhileTheDongleIsInItsBootloader)
{
    // Reconnecting at serial 00000 and revision -1 puts the dongle in its bootloader, where no
    // chemistry question is asked.
    link.connectDongle("00000", -1.0f);
    add(4101, korrin(100, 0x2001));
    EXPECT_TRUE(user.dialogs().empty());
}

TEST_F(KorrinPageTest, EscapeFromTheChemistryChooserKeepsUnknown)
{
    add(4101, korrin(100, 0x2001)); // the unscripted chooser is closed with Cancel
    ASSERT_EQ(1u, user.dialogs().size());
    // Cancel leaves the chemistry at 0.
    EXPECT_EQ(0u, ormid::config_bits::chemistry(page().transmitters().at(4101).configBits));
}

TEST_F(KorrinPageTest, EditingMarksTheItemAndUndoingRemovesTheMark)
{
    add(123);
    setPower(70);
    // Moving power off the reported 40 adds * to the item and enables Save. Moving it back to 40
    // removes both, so the mark follows whether the controls differ from the stored record.
    EXPECT_EQ((std::vector<std::wstring>{L"123*"}), listItems());
    EXPECT_EQ(L"123*", selectedItem());
    EXPECT_TRUE(control(KorrinDlg::kSave).isEnabled());
    setPower(40);
    EXPECT_EQ((std::vector<std::wstring>{L"123"}), listItems());
    EXPECT_FALSE(control(KorrinDlg::kSave).isEnabled());
}

TEST_F(KorrinPageTest, AnsweringNoKeepsTheEditedTransmitterSelectedWithItsEdits)
{
    add(4101, korrin(100, 0x2401, 0.0025f, 40.0f));
    add(4202, korrin(200, 0x2401, 0.0025f, 20.0f));
    setPower(70);
    user.answerMessageBox(IDNO);
    choose(L"4202");
    // No refuses the change of selection. The question is asked once, and 4101 stays selected with
    // its slider at 70.
    ASSERT_EQ(1u, boxesSaying(L"Discard changes?"));
    idle();
    EXPECT_EQ(L"4101*", selectedItem());
    EXPECT_EQ(70, slider(KorrinDlg::kPower).value());
    EXPECT_EQ(4101, page().getSelectedTransmitter().serial);

    // Saving now writes the edits to their own transmitter.
    dynamic_cast<QAbstractButton&>(control(KorrinDlg::kSave)).click();
    ASSERT_EQ(1u, link.savedConfigs.size());
    EXPECT_EQ(4101, link.savedConfigs[0].first);
    // Saving after No sends 4101 with duty 70.
    EXPECT_FLOAT_EQ(70.0f, link.savedConfigs[0].second.dutyCycle);
}

TEST_F(KorrinPageTest, AnsweringYesShowsTheChosenTransmitterAndDropsTheMark)
{
    add(4101, korrin(100, 0x2401, 0.0025f, 40.0f));
    add(4202, korrin(200, 0x2401, 0.0025f, 20.0f));
    setPower(70);
    user.answerMessageBox(IDYES);
    choose(L"4202");
    idle();
    // Yes moves to 4202 and shows its power of 20. The map's record for 4101 keeps 40.
    EXPECT_EQ(L"4202", selectedItem());
    EXPECT_EQ(20, slider(KorrinDlg::kPower).value());
    EXPECT_EQ((std::vector<std::wstring>{L"4101", L"4202"}), listItems());
    EXPECT_FLOAT_EQ(40.0f, page().transmitters().at(4101).dutyCycle) << "the discarded edits went nowhere";
}

TEST_F(KorrinPageTest, ClosingTheWindowWithEditsAsksTheSameQuestion)
{
    struct Case {
        const char* how;
        bool closeButton; // else File > Exit
        int answer;
    };
    const Case cases[] = {
        {"close button, No", true, IDNO},
        {"File > Exit, No", false, IDNO},
        {"close button, Yes", true, IDYES},
    };
    add(4101, korrin(100, 0x2401, 0.0025f, 40.0f));
    setPower(70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The count is taken before each case, because all three cases reuse one dialog and its
        // edits.
        const std::size_t asked = boxesSaying(L"Discard changes?");
        user.answerMessageBox(c.answer);
        if (c.closeButton) {
            // The close button and Alt+F4 reach the window as the window system's close.
            QCloseEvent event;
            QApplication::sendEvent(dialog().windowHandle(), &event);
        } else {
            (void)dialog().router().execute(ormid::vexa::ConfiguratorDlg::kExit); // checked below
        }
        ASSERT_EQ(asked + 1, boxesSaying(L"Discard changes?"));
        // Only Yes closes. The two No cases leave the window up with its edits, so the last case
        // still has edits to ask about.
        const bool closes = c.answer == IDYES;
        EXPECT_EQ(!closes, dialog().isVisible());
        EXPECT_EQ(closes ? std::vector<int>{0} : std::vector<int>{}, quitCodes);
        if (!closes) {
            EXPECT_EQ(70, slider(KorrinDlg::kPower).value()) << "the edits stay";
        }
    }
}

TEST_F(KorrinPageTest, ClosingWithoutEditsAsksNothing)
{
    add(4101);
    (void)dialog().router().execute(ormid::vexa::ConfiguratorDlg::kExit); // checked below
    EXPECT_TRUE(user.messageBoxes().empty());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(std::vector<int>{0}, quitCodes);
}

TEST_F(KorrinPageTest, KeyboardSelectionAsksTheSameQuestion)
{
    add(4101, korrin(100, 0x2401, 0.0025f, 40.0f));
    add(4202, korrin(200, 0x2401, 0.0025f, 20.0f));
    setPower(70);
    user.answerMessageBox(IDNO);
    list().setFocus();
    // The Down key raises the same question as choosing with the mouse, and No keeps 4101 and its
    // edits.
    QTest::keyClick(&list(), Qt::Key_Down);
    ASSERT_EQ(1u, boxesSaying(L"Discard changes?"));
    idle();
    EXPECT_EQ(L"4101*", selectedItem());
    EXPECT_EQ(70, slider(KorrinDlg::kPower).value());

    user.answerMessageBox(IDYES);
    // Yes lets the same key move to 4202 and show its power of 20.
    QTest::keyClick(&list(), Qt::Key_Down);
    idle();
    EXPECT_EQ(L"4202", selectedItem());
    EXPECT_EQ(20, slider(KorrinDlg::kPower).value());
}

TEST_F(KorrinPageTest, ChoosingWithoutEditsAsksNothing)
{
    add(4101);
    add(4202, korrin(200, 0x2401, 0.0025f, 20.0f));
    choose(L"4202");
    EXPECT_TRUE(user.messageBoxes().empty());
    EXPECT_EQ(20, slider(KorrinDlg::kPower).value());
}

TEST_F(KorrinPageTest, DroppingAnEditedTransmitterRemovesItWholly)
{
    add(4101);
    add(4202);
    setPower(70);
    ASSERT_EQ((std::vector<std::wstring>{L"4101*", L"4202"}), listItems());
    // Dropping the selected, edited transmitter shows the lost-connection message and removes its
    // item and map entry. It then selects 4202 and shows its values, and the sounds are recorded
    // in order.
    drop(4101);
    EXPECT_EQ(1u, boxesSaying(L"Connection lost to active transmitter"));
    EXPECT_EQ((std::vector<std::wstring>{L"4202"}), listItems());
    EXPECT_EQ(0u, page().transmitters().count(4101));
    EXPECT_EQ(L"4202", selectedItem());
    EXPECT_EQ(40, slider(KorrinDlg::kPower).value()) << "the controls show the new selection";
    EXPECT_EQ(
        (std::vector<std::wstring>{L"Configurator_DeviceAdd", L"Configurator_DeviceAdd", L"Configurator_DeviceDrop"}),
        user.sounds());

    // Dropping the last transmitter brings back the placeholder.
    drop(4202);
    EXPECT_EQ((std::vector<std::wstring>{L"None Detected"}), listItems());
}

TEST_F(KorrinPageTest, DroppingAnotherTransmitterKeepsTheSelectionQuiet)
{
    add(4101);
    add(4202);
    drop(4202);
    // Dropping a transmitter that is not selected shows no message.
    EXPECT_TRUE(user.messageBoxes().empty());
    EXPECT_EQ((std::vector<std::wstring>{L"4101"}), listItems());
}

TEST_F(KorrinPageTest, PowerSliderRangeFollowsOneRuleOnEveryPath)
{
    struct Case {
        float firmware;
        int low;
        int high;
    } const cases[] = {{0.0021f, 10, 90}, {0.0023f, 1, 100}, {0.0025f, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        // The drops clear the previous case's transmitters; on the first pass none are listed.
        drop(4101);
        drop(4202);
        add(4101, korrin(100, 0x2401, c.firmware));
        // At revision 0.0021 the slider spans 10 to 90, at 0.0023 1 to 100, and at 0.0025 0 to
        // 100. This is checked after the first add and again after choosing away to a 0.0021
        // transmitter and back.
        EXPECT_EQ(c.low, slider(KorrinDlg::kPower).minimum()) << "first transmitter";
        EXPECT_EQ(c.high, slider(KorrinDlg::kPower).maximum());
        add(4202, korrin(100, 0x2401, 0.0021f));
        choose(L"4202");
        choose(L"4101");
        EXPECT_EQ(c.low, slider(KorrinDlg::kPower).minimum()) << "chosen later";
        EXPECT_EQ(c.high, slider(KorrinDlg::kPower).maximum());
    }
}

TEST_F(KorrinPageTest, PulseWidthsAreShownInTime)
{
    add(4101);
    dynamic_cast<QAbstractButton&>(control(KorrinDlg::kPulse)).click();
    slider(KorrinDlg::kOnWidth).setValue(35);
    slider(KorrinDlg::kOffWidth).setValue(36);
    idle();
    // Slider values 35 and 36 show as 995 mSec and 1.024 secs: the first under a second, the
    // second above.
    EXPECT_EQ(L"995 mSec", ormid::platform::qt::windowText(control(KorrinDlg::kOnWidthText)));
    EXPECT_EQ(L"1.024 secs", ormid::platform::qt::windowText(control(KorrinDlg::kOffWidthText)));
    EXPECT_TRUE(control(KorrinDlg::kOnRepeats).isEnabled());
    // Pulse mode enables the on-repeat count and raises the off-width minimum to 1.
    EXPECT_EQ(1, slider(KorrinDlg::kOffWidth).minimum()) << "Pulse needs an off width";

    dynamic_cast<QAbstractButton&>(control(KorrinDlg::kConstant)).click();
    idle();
    // Constant mode disables the repeat count and sets the widths to 1 and 0.
    EXPECT_FALSE(control(KorrinDlg::kOnRepeats).isEnabled());
    EXPECT_EQ(1, slider(KorrinDlg::kOnWidth).value());
    EXPECT_EQ(0, slider(KorrinDlg::kOffWidth).value());
}

TEST_F(KorrinPageTest, SavingSendsTheEditsWithoutChemistryAndTheMapKeepsWhatWasSaved)
{
    add(4101, korrin(300, 0x4801, 0.0025f, 40.0f, 17.578f));
    setPower(65);
    dynamic_cast<QAbstractButton&>(control(KorrinDlg::kSave)).click();
    ASSERT_EQ(1u, link.savedConfigs.size());
    const KorrinConfig& sent = link.savedConfigs[0].second;
    // The record sent has its chemistry bits cleared, so 0x4801 is sent as 0x4001.
    EXPECT_EQ(0x4001u, sent.configBits) << "sent with chemistry bits 0";
    EXPECT_FLOAT_EQ(65.0f, sent.dutyCycle);
    EXPECT_TRUE(page().isWaiting());
    // While the save is out, the page waits and the main dialog is disabled, with the saving
    // prompt in pane 0.
    EXPECT_FALSE(dialog().isEnabled()) << "the main window waits";
    EXPECT_EQ(L"Saving the configuration to the transmitter", dialog().statusBarControl()->paneText(0).toStdWString());

    link.notifySaved(4101, 0);
    EXPECT_FALSE(page().isWaiting());
    EXPECT_TRUE(dialog().isEnabled());
    EXPECT_EQ(L"Ready", dialog().statusBarControl()->paneText(0).toStdWString());
    const KorrinConfig& kept = page().transmitters().at(4101);
    EXPECT_FLOAT_EQ(65.0f, kept.dutyCycle);
    // notifySaved(4101, 0) ends the wait. The map takes the duty cycle that was sent but keeps its
    // own chemistry bits.
    EXPECT_EQ(0x4801u, kept.configBits) << "the map keeps the chemistry";
    idle();
    EXPECT_EQ((std::vector<std::wstring>{L"4101"}), listItems()) << "no longer edited";
}

TEST_F(KorrinPageTest, ASaveWaitsForItsReportNotForAPollsEnd)
{
    add(4101, korrin(100, 0x2401, 0.0025f, 40.0f));
    setPower(65);
    dynamic_cast<QAbstractButton&>(control(KorrinDlg::kSave)).click();
    link.notifyPollingEnd(); // a poll that ran while the save was queued
    // The wait ends only with notifySaved for this serial.
    EXPECT_TRUE(page().isWaiting());
    EXPECT_FALSE(dialog().isEnabled());
    slider(KorrinDlg::kPower).setValue(20); // whatever the controls show by the time of the report
    link.notifySaved(4101, 0);
    EXPECT_FALSE(page().isWaiting());
    EXPECT_FLOAT_EQ(65.0f, page().transmitters().at(4101).dutyCycle) << "the map holds the record sent";
}

TEST_F(KorrinPageTest, FailedSaveIsShownAndTheMapKeepsItsRecord)
{
    add(4101);
    setPower(65);
    dynamic_cast<QAbstractButton&>(control(KorrinDlg::kSave)).click();
    link.notifySaved(4101, 29);
    ASSERT_EQ(1u, user.messageBoxes().size());
    EXPECT_EQ(
        L"Failed to save configuration.\nEncountered error [29]:\n\n\tThe system cannot write to the specified device.",
        user.messageBoxes()[0].text);
    EXPECT_EQ(L"Ormid Configurator", user.messageBoxes()[0].caption);
    // The reported failure leaves the map's duty cycle at 40 and enables the dialog again.
    EXPECT_FLOAT_EQ(40.0f, page().transmitters().at(4101).dutyCycle);
    EXPECT_TRUE(dialog().isEnabled());
}

TEST_F(KorrinPageTest, RefusedSaveAndRefreshAreShownWithoutAWait)
{
    add(4101);
    setPower(65);
    link.saveResult = 1609;
    dynamic_cast<QAbstractButton&>(control(KorrinDlg::kSave)).click();
    link.requestListResult = 1609;
    page().OnRefresh();
    ASSERT_EQ(2u, user.messageBoxes().size());
    EXPECT_EQ(0u, user.messageBoxes()[0].text.find(L"Unable to save configuration.\nEncountered error [1609]:\n\n\t"));
    EXPECT_EQ(0u, user.messageBoxes()[1].text.find(
                      L"Unable to refresh configuration information.\nEncountered error [1609]:"));
    // Non-zero immediate results from the save and from the list request each give a message, and
    // neither starts a wait.
    EXPECT_FALSE(page().isWaiting());
    EXPECT_TRUE(dialog().isEnabled());
}

TEST_F(KorrinPageTest, RefreshDropsEditsAndWaitsUntilThePollEndsEvenWithTheTimerArmed)
{
    add(4101);
    setPower(65);
    page().OnRefresh();
    EXPECT_EQ(1, link.requestListCalls);
    // Refresh requests the list and reverts the controls to the stored record. It disables the
    // dialog and shows the retrieving prompt.
    EXPECT_EQ(40, slider(KorrinDlg::kPower).value()) << "unsaved edits dropped";
    EXPECT_FALSE(dialog().isEnabled());
    EXPECT_EQ(L"Retrieving the list of transmitters from the Vexa USB dongle",
              dialog().statusBarControl()->paneText(0).toStdWString());
    link.polling = true; // the timer was armed again before the poll ended
    link.notifyPollingEnd();
    // Polling set to true before the end shows that the wait ends when the poll ends, even with
    // polling armed again.
    EXPECT_TRUE(dialog().isEnabled());
    EXPECT_FALSE(page().isWaiting());
}

TEST_F(KorrinPageTest, DisconnectEndsAWaitAndEmptiesThePage)
{
    add(4101);
    page().OnRefresh();
    ASSERT_FALSE(dialog().isEnabled());
    // A DeviceDisconnect ends the refresh's wait and empties the list.
    link.notifyDevice(usbx::USBXNotification::DeviceDisconnect, "10001");
    EXPECT_TRUE(dialog().isEnabled());
    EXPECT_EQ((std::vector<std::wstring>{L"None Detected"}), listItems());
    EXPECT_EQ(0, page().hasTransmitter());
}

TEST_F(KorrinPageTest, BatteryFactsOfTheSelectedTransmitter)
{
    KorrinConfig oneCell = korrin(100, 0x1401);
    oneCell.batteryVoltage = 100;
    add(4101, oneCell);
    // A one-cell ZQ100 with a raw battery voltage of 100 reads about 1.289.
    EXPECT_NEAR(1.289, page().getBatteryVoltage(), 1e-3) << "a ZQ100 with one cell";
    EXPECT_EQ(L"Alkaline", page().getBatteryChemistry().name);
    EXPECT_EQ(1, page().getBatteryConfig().cellCount);
    EXPECT_EQ(L"N", page().getBatteryConfig().size.name);
    EXPECT_FLOAT_EQ(0.0025f, page().getFirmwareRevision());
    slider(KorrinDlg::kPower).setValue(0);
    // Power 0 gives an estimate of 0.
    EXPECT_EQ(0, page().getPowerEstimate()) << "no division by a slider at 0";
}

TEST_F(KorrinPageTest, ReadingThePageChecksThePulseCounts)
{
    add(4101);
    auto& on = dynamic_cast<QLineEdit&>(control(KorrinDlg::kOnRepeats));
    auto& off = dynamic_cast<QLineEdit&>(control(KorrinDlg::kOffRepeats));
    on.setText(QStringLiteral("1"));
    off.setText(QStringLiteral("0"));
    // An off count of 0 passes with an on count of 1.
    EXPECT_TRUE(page().UpdateData(true)) << "a constant transmission has no off pulses";
    on.setText(QStringLiteral("33"));
    // An on count of 33 fails with the 1-to-32 message, and UpdateData(true) returns false.
    EXPECT_FALSE(page().UpdateData(true));
    ASSERT_EQ(1u, user.messageBoxes().size());
    EXPECT_EQ(L"Enter an integer between 1 and 32.", user.messageBoxes()[0].text);
}

TEST_F(KorrinPageTest, PulseCountArrowsStepTheirEditsWithinTheirRanges)
{
    add(4101);
    dynamic_cast<QAbstractButton&>(control(KorrinDlg::kPulse)).click();
    idle();
    const struct {
        int spin;
        int edit;
        QString typed;
        bool up;
        // Each case types a value into the count edit and clicks one arrow. 5 up gives 6, and an
        // empty on count up gives its floor of 1. 40 down is pulled to the ceiling of 32. An empty
        // off count up gives its floor of 0, and 32 up stays at 32.
        QString shown;
    } cases[] = {
        {KorrinDlg::kOnRepeatsSpin, KorrinDlg::kOnRepeats, "5", true, "6"},
        {KorrinDlg::kOnRepeatsSpin, KorrinDlg::kOnRepeats, "", true, "1"},
        {KorrinDlg::kOnRepeatsSpin, KorrinDlg::kOnRepeats, "40", false, "32"},
        {KorrinDlg::kOffRepeatsSpin, KorrinDlg::kOffRepeats, "", true, "0"},
        {KorrinDlg::kOffRepeatsSpin, KorrinDlg::kOffRepeats, "32", true, "32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spin);
        SCOPED_TRACE(c.typed.toStdString());
        auto* arrows = dynamic_cast<SpinButtonCtrl*>(&control(c.spin));
        ASSERT_NE(arrows, nullptr);
        auto& edit = dynamic_cast<QLineEdit&>(control(c.edit));
        edit.setText(c.typed);
        (c.up ? arrows->upButton() : arrows->downButton())->click();
        EXPECT_EQ(edit.text(), c.shown);
    }
}

TEST_F(KorrinPageTest, ATransmitterDroppedWhileItsChemistryIsAskedIsNotBroughtBack)
{
    user.answerDialog([this](QDialog& chooser) {
        chooser.findChild<QAbstractButton*>(QString::number(ormid::vexa::SelectBatteryChemistryDlg::kLithium))->click();
        // The chooser's script drops 4101 while the chooser is open.
        drop(4101); // the link reports on while the chooser is open
        chooser.findChild<QAbstractButton*>(QString::number(ormid::platform::qt::IDOK))->click();
    });
    add(4101, korrin(100, 0x2001));
    // After OK the dropped transmitter is not brought back, so the list shows the placeholder.
    EXPECT_EQ(0, page().hasTransmitter());
    EXPECT_EQ((std::vector<std::wstring>{L"None Detected"}), listItems());
}
