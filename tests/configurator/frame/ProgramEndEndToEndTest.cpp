// The end of the program as a user reaches it, on the real frame with the program's own dialogs and
// the real ZQ editor, the real radio link and the emulated bus: the frame closes with a transmitter
// selected whose edits are open, after the dongle's serial number was set and the dongle connected
// again. The selected record outlives the editor's hold on it when the link drops the transmitters,
// no window opens once the frame is closing, and none is left open.

#include "ProgramOwnDialogs.h"
#include "configurator/frame/FrameCommands.h"
#include "configurator/zq/ZQFrequencySelector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

namespace cmd = ormid::frame_commands;

constexpr std::uint16_t kEdited = 4101;  // in Constant mode
constexpr float kNewFrequency = 25.391f; // KORRIN 4; the transmitter starts on KORRIN 1

class ProgramEndEndToEndTest : public ormid::shell_testing::AdministratorFrameFixture {
protected:
    ZQDeviceView* editor() const { return dynamic_cast<ZQDeviceView*>(_frame->lowerPane()); }

    // The simulated transmitter in Pulse mode (its preview open), then the transmitter selected with
    // an edit of its channel not yet saved.
    void selectEditedTransmitterWithSimulatedInPulse()
    {
        _frame->deviceView()->selectDevice(0);
        ASSERT_NE(editor(), nullptr);
        editor()->pulseButton()->click();
        ASSERT_NE(editor()->pulsePreview(), nullptr) << "Pulse opens the preview";

        _frame->deviceView()->selectDevice(indexOf(kEdited));
        ASSERT_NE(editor(), nullptr) << "a ZQ transmitter is edited in the ZQ editor";
        const int item = editor()->frequencySelector()->findFrequency(kNewFrequency);
        ASSERT_GE(item, 0);
        editor()->frequencySelector()->setCurrentIndex(item);
        ASSERT_TRUE(waitFor([&] { return editor()->saveButton()->isEnabled(); })) << "the edit is open";
    }

    // File > Exit, open edits discarded when the frame asks about them: the frame closes, the link
    // lets the dongle go and the list drops its transmitters; no window is left open, so the
    // program ends.
    void exitAndSeeNoWindowLeft(bool edited)
    {
        constexpr int kDiscard = 102; // the question's Discard button
        const std::size_t asked = _user.taskDialogs().size();
        if (edited)
            _user.answerTaskDialog(kDiscard);
        ASSERT_TRUE(_frame->router().execute(cmd::kAppExit));
        ASSERT_EQ(_user.taskDialogs().size(), asked + (edited ? 1 : 0)) << "open edits, and only they, are asked about";
        if (edited) {
            EXPECT_EQ(_user.taskDialogs().back().mainInstruction, L"'" + std::to_wstring(kEdited) + L"' has changed.");
        }
        EXPECT_TRUE(waitFor([&] { return _frame->deviceView()->devices().count() == 1; }))
            << "the dongle's transmitters leave the list";
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible())
                << window->metaObject()->className() << " " << window->windowTitle().toStdString() << " is left open";
        if (ZQDeviceView* shown = editor()) {
            EXPECT_EQ(shown->pulsePreview(), nullptr) << "no preview opens once the frame is closing";
            EXPECT_EQ(shown->selectedConfig(), _frame->deviceView()->getSelectedConfig());
        }
    }
};

TEST_F(ProgramEndEndToEndTest, ClosingWithAnEditedTransmitterSelectedLeavesNoWindow)
{
    ASSERT_TRUE(listedAndIdle(kEdited));
    selectEditedTransmitterWithSimulatedInPulse();
    exitAndSeeNoWindowLeft(true);
}

TEST_F(ProgramEndEndToEndTest, ExitAfterTheDonglesSerialNumberWasSetAndTheDongleConnectedAgain)
{
    ASSERT_TRUE(listedAndIdle(kEdited));
    _frame->deviceView()->selectDevice(indexOf(kEdited));

    // Administrator > Set Vexa Configuration: a serial number refused, then 10002, saved.
    _user.answerDialog([&](QDialog& dialog) {
        const auto [edit, okButton] = ormid::shell_testing::vexaConfigControls(dialog);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(okButton, nullptr);
        edit->setText(QStringLiteral("ABC"));
        okButton->click();
        ASSERT_TRUE(dialog.isVisible()) << "a serial number that is no number is refused";
        edit->setText(QStringLiteral("10002"));
        okButton->click();
        ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); })) << "the save's notice ends the dialog";
    });
    ASSERT_TRUE(_frame->router().execute(cmd::kSetVexaConfig));
    ASSERT_TRUE(waitFor([&] { return !_link.isConnected(); })) << "the dongle is let go after the save";
    EXPECT_TRUE(waitFor([&] {
        for (const auto& box : _user.messageBoxes())
            if (box.text.rfind(L"Serial number has been set.", 0) == 0)
                return true;
        return false;
    })) << "the user is told";

    // Vexa > Connect, the dongle under its new serial number.
    ASSERT_TRUE(waitFor([&] { return _link.getDeviceCount() == 1; }));
    ASSERT_TRUE(_frame->router().execute(cmd::kConnect));
    ASSERT_TRUE(listedAndIdle(kEdited));
    _frame->deviceView()->selectDevice(indexOf(kEdited));

    // Help > System Info: Ctrl+C, Esc.
    bool shown = false;
    _user.answerDialog([&](QDialog& dialog) {
        shown = true;
        QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    _dialogs->showSystemInfo(_frame.get()); // the application's command, as it runs it
    EXPECT_TRUE(shown);
    EXPECT_FALSE(_user.clipboard().empty()) << "Ctrl+C copies the report";

    exitAndSeeNoWindowLeft(false);
}

} // namespace
