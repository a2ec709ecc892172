// A user's edit on the real frame, the real ZQ editor, the real radio link and an emulated bus with
// the shipped emulated hardware: the change goes over the air and comes back with the next poll.

#include "EmulatedFrameFixture.h"
#include "configurator/zq/ZQDeviceView.h"
#include "configurator/zq/ZQFrequencySelector.h"
#include "dongle/TransmitterRecord.h"

#include <QPushButton>

namespace {

namespace pu = ormid::platform::usbxpress;

constexpr std::uint16_t kEdited = 4303;
constexpr float kNewFrequency = 25.391f; // KORRIN 4; the transmitter starts on KORRIN 5

// The program's dialogs with the real ZQ editor in the lower pane.
class DialogsWithEditor : public ormid::shell_testing::FakeProgramDialogs {
public:
    PaneView* createZQDeviceView(ViewHost& host, QWidget* parent) override { return new ZQDeviceView(host, parent); }
};

class EditorEndToEndTest : public ormid::shell_testing::EmulatedFrameFixture {
protected:
    EditorEndToEndTest() : EmulatedFrameFixture(std::make_unique<DialogsWithEditor>()) {}

    std::optional<pu::EmulatedTransmitter> onTheAir(std::uint16_t serialNumber) const
    {
        for (const auto& transmitter : _bus->find("10001").transmitters())
            if (transmitter.serialNumber == serialNumber)
                return transmitter;
        return std::nullopt;
    }
};

TEST_F(EditorEndToEndTest, AChannelSavedFromTheEditorGoesOverTheAirAndComesBackWithTheNextPoll)
{
    ASSERT_TRUE(waitFor([this] { return indexOf(kEdited) >= 0 && !_frame->polling(); }));
    _frame->deviceView()->selectDevice(indexOf(kEdited));
    auto* editor = dynamic_cast<ZQDeviceView*>(_frame->lowerPane());
    ASSERT_NE(editor, nullptr) << "a ZQ transmitter is edited in the ZQ editor";
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "nothing changed yet";

    const int item = editor->frequencySelector()->findFrequency(kNewFrequency);
    ASSERT_GE(item, 0);
    editor->frequencySelector()->setCurrentIndex(item);
    ASSERT_TRUE(waitFor([&] { return editor->saveButton()->isEnabled(); })) << "an edit enables Save";
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

    ASSERT_TRUE(waitFor([this] {
        const auto transmitter = onTheAir(kEdited);
        return transmitter && transmitter->frequency == kNewFrequency;
    })) << "the transmitter took the new channel";
    EXPECT_TRUE(waitFor([this] {
        const TransmitterConfig* listed = _frame->deviceView()->devices().config(indexOf(kEdited));
        return listed && listed->frequency == kNewFrequency && _frame->isEnabled();
    })) << "the list holds what the poll reports";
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
    EXPECT_EQ(ormid::config_bits::chemistry(onTheAir(kLithium)->configBits), 2) << "the transmitter keeps Lithium";
    ASSERT_TRUE(waitFor([&] { return !editor->saveButton()->isEnabled() && _frame->isEnabled(); }))
        << "the save is reported";

    EXPECT_TRUE(_frame->router().execute(ormid::frame_commands::kDisconnect));
    ASSERT_TRUE(waitFor([this] { return !_link.isConnected() && indexOf(kLithium) < 0; }));
    EXPECT_TRUE(_frame->router().execute(ormid::frame_commands::kConnect));
    ASSERT_TRUE(waitFor([this] { return indexOf(kLithium) >= 0 && !_frame->polling(); })) << "listed again";
    const TransmitterConfig* listed = _frame->deviceView()->devices().config(indexOf(kLithium));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->getBatteryChemistryId(), 2);
    EXPECT_EQ(listed->frequency, kChannel);
    EXPECT_EQ(_frame->deviceView()->devices().image(indexOf(kLithium)), ormid::device_list::ImageInRange)
        << "no warning image";
    EXPECT_TRUE(_user.messageBoxes().empty());
    EXPECT_TRUE(_user.taskDialogs().empty());
}

} // namespace
