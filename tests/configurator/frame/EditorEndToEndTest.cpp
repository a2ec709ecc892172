// A user's edit on the real frame, the real ZQ editor, the real radio link and an emulated bus with
// the shipped emulated hardware: the change goes over the air and comes back with the next poll; a
// profile saved and loaded through the File menu comes back into the editor without going out.

#include "EmulatedFrameFixture.h"
#include "configurator/zq/ZQDeviceView.h"
#include "configurator/zq/ZQFrequencySelector.h"
#include "dongle/TransmitterRecord.h"
#include "support/qt/MenuDriving.h"

#include <QPushButton>

namespace {

namespace pu = ormid::platform::usbxpress;

// Serial number of an emulated ZQ transmitter on the shipped dongle; the tile test lists 4303
// among the emulated transmitters.
constexpr std::uint16_t kEdited = 4303;
// The value has to equal an item of the editor's frequency selector exactly, because
// `findFrequency` and the `==` checks below compare floats for equality.
constexpr float kNewFrequency = 25.391f; // KORRIN 4; the transmitter starts on KORRIN 5

using ormid::shell_testing::DialogsWithEditor;

// Runs on the emulated bus but with the real ZQ editor, so selecting a ZQ transmitter puts a
// ZQDeviceView in the lower pane instead of a fake.
class EditorEndToEndTest : public ormid::shell_testing::EmulatedFrameFixture {
protected:
    EditorEndToEndTest() : EmulatedFrameFixture(std::make_unique<DialogsWithEditor>()) {}

    // Reads the bus's own record of a transmitter rather than the frame's list, so a test can tell
    // what reached the emulated hardware apart from what the frame shows.
    std::optional<pu::EmulatedTransmitter> onTheAir(std::uint16_t serialNumber) const
    {
        // "10001" is the dongle the frame connects to on its own; only its transmitters are
        // searched.
        for (const auto& transmitter : _bus->find("10001").transmitters())
            if (transmitter.serialNumber == serialNumber)
                return transmitter;
        // Empty when no transmitter of that dongle has the serial number.
        return std::nullopt;
    }
};

TEST_F(EditorEndToEndTest, AChannelSavedFromTheEditorGoesOverTheAirAndComesBackWithTheNextPoll)
{
    // Also waits for the poll to end, so the selection and the edit begin between polls rather
    // than during one.
    ASSERT_TRUE(waitFor([this] { return indexOf(kEdited) >= 0 && !_frame->polling(); }));
    _frame->deviceView()->selectDevice(indexOf(kEdited));
    // `lowerPane` returns the generic pane; `dynamic_cast` gives null when the pane is of another
    // kind, which the assertion then reports.
    auto* editor = dynamic_cast<ZQDeviceView*>(_frame->lowerPane());
    ASSERT_NE(editor, nullptr) << "a ZQ transmitter is edited in the ZQ editor";
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "nothing changed yet";

    // `findFrequency` gives -1 when no item carries the frequency, so the assertion stops the test
    // before `setCurrentIndex(-1)`.
    const int item = editor->frequencySelector()->findFrequency(kNewFrequency);
    ASSERT_GE(item, 0);
    editor->frequencySelector()->setCurrentIndex(item);
    // Waited for rather than checked at once, so an enable that arrives through the event loop
    // after the index change still counts.
    ASSERT_TRUE(waitFor([&] { return editor->saveButton()->isEnabled(); })) << "an edit enables Save";
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

    // First the bus record must change, which proves the save went over the air. Then the list
    // must show the same channel from the following poll, with the frame enabled again after its
    // wait for the save.
    ASSERT_TRUE(waitFor([this] {
        const auto transmitter = onTheAir(kEdited);
        return transmitter && transmitter->frequency == kNewFrequency;
    })) << "the transmitter took the new channel";
    EXPECT_TRUE(waitFor([this] {
        const TransmitterConfig* listed = _frame->deviceView()->devices().config(indexOf(kEdited));
        return listed && listed->frequency == kNewFrequency && _frame->isEnabled();
    })) << "the list holds what the poll reports";
    // After the poll, the record the editor shows equals the saved one, so Save is off again.
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "the saved record is the one shown";
    EXPECT_TRUE(_user.messageBoxes().empty());
    EXPECT_TRUE(_user.taskDialogs().empty());
}

TEST_F(EditorEndToEndTest, ASaveKeepsTheTransmittersChemistryOverAReconnect)
{
    constexpr std::uint16_t kLithium = 4202; // chemistry 2, KORRIN 3
    constexpr float kChannel = 19.531f;      // KORRIN 2
    ASSERT_TRUE(waitFor([this] { return indexOf(kLithium) >= 0 && !_frame->polling(); }));
    _frame->deviceView()->selectDevice(indexOf(kLithium));
    auto* editor = dynamic_cast<ZQDeviceView*>(_frame->lowerPane());
    ASSERT_NE(editor, nullptr);
    const int item = editor->frequencySelector()->findFrequency(kChannel);
    ASSERT_GE(item, 0);
    editor->frequencySelector()->setCurrentIndex(item);
    ASSERT_TRUE(waitFor([&] { return editor->saveButton()->isEnabled(); }));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] {
        const auto transmitter = onTheAir(kLithium);
        return transmitter && transmitter->frequency == kChannel;
    })) << "the transmitter took the new channel";
    // `chemistry` reads the battery chemistry out of the bus record's config bits: the channel
    // change must leave them at 2.
    EXPECT_EQ(ormid::config_bits::chemistry(onTheAir(kLithium)->configBits), 2) << "the transmitter keeps Lithium";
    // Waits until the save has been reported before disconnecting, so the disconnect cannot cut
    // into the save.
    ASSERT_TRUE(waitFor([&] { return !editor->saveButton()->isEnabled() && _frame->isEnabled(); }))
        << "the save is reported";

    // The router runs the command as the menu would and returns true when a handler took it.
    EXPECT_TRUE(_frame->router().execute(ormid::frame_commands::kDisconnect));
    // After the disconnect the transmitter leaves the list, so its return at the next check comes
    // from a fresh poll and not from a kept entry.
    ASSERT_TRUE(waitFor([this] { return !_link.isConnected() && indexOf(kLithium) < 0; }));
    EXPECT_TRUE(_frame->router().execute(ormid::frame_commands::kConnect));
    ASSERT_TRUE(waitFor([this] { return indexOf(kLithium) >= 0 && !_frame->polling(); })) << "listed again";
    const TransmitterConfig* listed = _frame->deviceView()->devices().config(indexOf(kLithium));
    ASSERT_NE(listed, nullptr);
    // Chemistry and channel are read from the relisted record, which the reconnect's poll filled
    // from the transmitter.
    EXPECT_EQ(listed->getBatteryChemistryId(), 2);
    EXPECT_EQ(listed->frequency, kChannel);
    EXPECT_EQ(_frame->deviceView()->devices().image(indexOf(kLithium)), ormid::device_list::ImageInRange)
        << "no warning image";
    EXPECT_TRUE(_user.messageBoxes().empty());
    EXPECT_TRUE(_user.taskDialogs().empty());
}

TEST_F(EditorEndToEndTest, AProfileSavedFromTheFileMenuLoadsBackIntoTheEditorWithoutGoingOut)
{
    namespace cmd = ormid::frame_commands;
    using ormid::testing::Hand;
    constexpr float kOtherChannel = 19.531f; // KORRIN 2
    ormid::testing::TemporaryFolder folder;
    ormid::testing::ScopedEnvironment environment; // the profile folder goes below the test's own
    // `XDG_DATA_HOME` is pointed below the temporary folder, so the profile data of this test
    // stays in that folder.
    environment.set("XDG_DATA_HOME", (folder.path() / "data").string());
    ASSERT_TRUE(waitFor([this] { return indexOf(kEdited) >= 0 && !_frame->polling(); }));
    _frame->deviceView()->selectDevice(indexOf(kEdited));
    auto* editor = dynamic_cast<ZQDeviceView*>(_frame->lowerPane());
    ASSERT_NE(editor, nullptr);
    // Sets the index and also emits `activated` by hand, as a user's pick would, because here the
    // index is set from code. It then waits until the editor's working configuration carries the
    // frequency.
    const auto chooseChannel = [&](float frequency) {
        const int item = editor->frequencySelector()->findFrequency(frequency);
        ASSERT_GE(item, 0);
        editor->frequencySelector()->setCurrentIndex(item);
        emit editor->frequencySelector()->activated(item);
        ASSERT_TRUE(waitFor([&] { return editor->workingConfig().frequency == frequency; }));
    };

    // File > Save Profile As... by mouse.
    chooseChannel(kNewFrequency);
    const std::filesystem::path saved = folder.path() / "mine.xml";
    // The answer is scripted before the menu opens the save dialog, which then takes it.
    _user.answerSaveFile(saved.wstring());
    // Drives the File menu by mouse; the load below uses the 'F' mnemonic with the keyboard
    // instead, so both ways of reaching the menu are used.
    ormid::testing::chooseFromMenu(*_frame, *_frame->menuBar(), L"&File", 'F', cmd::kSaveProfileAs, Hand::Mouse);
    ASSERT_TRUE(std::filesystem::exists(saved)) << "the profile is written";

    // Another channel, then File > Load Profile by keyboard.
    chooseChannel(kOtherChannel);
    // Scripts the open dialog to pick the profile just written; the editor meanwhile holds the
    // other channel.
    _user.answerOpenFile(saved.wstring());
    ormid::testing::chooseFromMenu(*_frame, *_frame->menuBar(), L"&File", 'F', cmd::kLoadProfile, Hand::Keys);
    EXPECT_TRUE(waitFor([&] { return editor->workingConfig().frequency == kNewFrequency; }))
        << "the profile's channel is in the editor";
    EXPECT_EQ(editor->frequencySelector()->currentIndex(), editor->frequencySelector()->findFrequency(kNewFrequency));
    // The loaded channel differs from the transmitter's record, so it stands as an unsaved edit.
    EXPECT_TRUE(editor->saveButton()->isEnabled()) << "as an edit to save";
    // The bus record still has its earlier channel: loading only changed the editor.
    EXPECT_NE(onTheAir(kEdited)->frequency, kNewFrequency) << "a loaded profile is not sent";
    // Exactly one save dialog and one open dialog were shown, and no error appeared.
    EXPECT_EQ(_user.saveFileDialogs().size(), 1u);
    EXPECT_EQ(_user.openFileDialogs().size(), 1u);
    EXPECT_TRUE(_user.messageBoxes().empty());
    EXPECT_TRUE(_user.taskDialogs().empty());
}

} // namespace
