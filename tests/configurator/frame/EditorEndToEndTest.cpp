// A user's edit on the real frame, the real ZQ editor, the real radio link and an emulated bus with
// the shipped emulated hardware: the change goes over the air and comes back with the next poll.

#include "configurator/frame/MainFrame.h"

#include "../ShellTestSupport.h"
#include "configurator/views/DeviceView.h"
#include "dongle/link/VexaImpl.h"
#include "dongle/usbx/EmulatedRadioFirmware.h"
#include "dongle/usbx/USBXDeviceImpl.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/qt/UiThreadBridge.h"
#include "platform/usbxpress/EmulatedBus.h"
#include "zq/view/ZQDeviceView.h"
#include "zq/view/ZQFrequencySelector.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace {

namespace pu = ormid::platform::usbxpress;
using ormid::platform::qt::ScopedUserInteraction;
using ormid::platform::qt::ScriptedUserInteraction;

constexpr int kPatienceMs = 20000;
constexpr std::uint16_t kEdited = 4303;
constexpr float kNewFrequency = 25.391f; // KORRIN 4; the transmitter starts on KORRIN 5

// The program's dialogs with the real ZQ editor in the lower pane.
class DialogsWithEditor : public ormid::shell_testing::FakeProgramDialogs {
public:
    PaneView* createZQDeviceView(ViewHost& host, QWidget* parent) override { return new ZQDeviceView(host, parent); }
};

class ShortPollingTime {
public:
    ShortPollingTime() { settings().set(kKey, 1); }
    ~ShortPollingTime() { settings().set(kKey, 8); }

private:
    static constexpr wchar_t kKey[] = L"Vexa.PollingTime";
    static kem::windows::config::ConfigMgr& settings() { return kem::windows::config::ConfigMgr::instance(); }
};

pu::EmulatedHardware shippedHardware()
{
    std::wstring error;
    auto hardware = pu::readEmulatedHardware(ormid::shell_testing::dataFile("emulated-hardware.xml"), error);
    EXPECT_TRUE(hardware.has_value());
    return hardware.value_or(pu::EmulatedHardware{});
}

class EditorEndToEndTest : public ::testing::Test {
protected:
    EditorEndToEndTest() : _installed(_user) {}

    void SetUp() override
    {
        ormid::shell_testing::loadShippedHardwareTable();
        _frame = ormid::shell_testing::shownFrame(
            ormid::shell_testing::frameServices(_link, _dialogs, kem::windows::config::ConfigMgr::instance()));
        ASSERT_NE(_frame, nullptr);
    }

    void TearDown() override
    {
        if (_frame)
            _frame->close();
    }

    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kPatienceMs); }

    int indexOf(std::uint16_t serialNumber) const
    {
        const auto& devices = _frame->deviceView()->devices();
        for (int i = 0; i < devices.count(); ++i)
            if (devices.config(i) && devices.config(i)->serialNumber == serialNumber)
                return i;
        return -1;
    }

    std::optional<pu::EmulatedTransmitter> onTheAir(std::uint16_t serialNumber) const
    {
        for (const auto& transmitter : _bus->find("10001").transmitters())
            if (transmitter.serialNumber == serialNumber)
                return transmitter;
        return std::nullopt;
    }

    ScriptedUserInteraction _user;
    ScopedUserInteraction _installed;
    ormid::shell_testing::ScopedRegistry _registry;
    ormid::platform::qt::UiThreadBridge _bridge;
    std::shared_ptr<pu::EmulatedBus> _bus = std::make_shared<pu::EmulatedBus>(
        shippedHardware(), std::make_shared<usbx::emulation::EmulatedRadioFirmware>());
    pu::ScopedBackend _backend{_bus};
    ShortPollingTime _pollingTime;
    usbx::USBXDeviceImpl _usb;
    VexaImpl _link{_usb};
    DialogsWithEditor _dialogs;
    std::unique_ptr<ConfiguratorFrame> _frame;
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

} // namespace
