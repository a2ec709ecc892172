// The main frame on the real radio link and an emulated bus holding the shipped emulated hardware,
// on the real clock: the program's own start-up without its dialogs.

#include "configurator/frame/MainFrame.h"

#include "../ShellTestSupport.h"
#include "configurator/views/DeviceView.h"
#include "dongle/link/VexaImpl.h"
#include "dongle/usbx/EmulatedRadioFirmware.h"
#include "dongle/usbx/USBXDeviceImpl.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/qt/UiThreadBridge.h"
#include "platform/usbxpress/EmulatedBus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

namespace pu = ormid::platform::usbxpress;
using ormid::platform::qt::ScopedUserInteraction;
using ormid::platform::qt::ScriptedUserInteraction;

// Generous: the emulated hardware answers within milliseconds.
constexpr int kPatienceMs = 20000;

// Automatic polls every second instead of every eight, for the test's lifetime.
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

class MainFrameEndToEndTest : public ::testing::Test {
protected:
    MainFrameEndToEndTest() : _installed(_user) {}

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

    std::vector<QString> tileTexts() const
    {
        std::vector<QString> texts;
        const DeviceView& list = *_frame->deviceView();
        for (int i = 0; i < list.devices().count(); ++i)
            texts.push_back(list.item(list.rowOf(i))->text());
        return texts;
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
    ormid::shell_testing::FakeProgramDialogs _dialogs;
    std::unique_ptr<ConfiguratorFrame> _frame;
};

TEST_F(MainFrameEndToEndTest, TheEmulatedTransmittersAppearAsTiles)
{
    ASSERT_TRUE(waitFor([this] { return _frame->deviceView()->devices().count() == 5 && !_frame->polling(); }))
        << "listed: " << tileTexts().size();
    EXPECT_EQ(tileTexts(),
              (std::vector<QString>{QStringLiteral("Simulated"), QStringLiteral("4101"), QStringLiteral("4202"),
                                    QStringLiteral("4303"), QStringLiteral("4404")}));
    EXPECT_TRUE(_link.isConnectedTo("10001")) << "connected on its own";
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(_frame->deviceView()->devices().image(i), ormid::device_list::ImageInRange) << i;
    EXPECT_EQ(_frame->statusText(), L"Ready");
    EXPECT_TRUE(_frame->isEnabled());
    EXPECT_TRUE(_user.messageBoxes().empty());
    EXPECT_TRUE(_user.taskDialogs().empty());
}

TEST_F(MainFrameEndToEndTest, ADongleUnpluggedDuringAUserPollLeavesTheFrameUsable)
{
    ASSERT_TRUE(waitFor([this] { return _frame->deviceView()->devices().count() == 5 && !_frame->polling(); }));
    pu::EmulatedDongle dongle = _bus->find("10001");
    ASSERT_TRUE(dongle);
    dongle.shapeNextReply(pu::ReplyShape{.drop = true});
    EXPECT_TRUE(_frame->router().execute(ormid::frame_commands::kRefreshDevices));
    ASSERT_TRUE(waitFor([this] { return _frame->polling() && !_frame->isEnabled(); })) << "the user's poll waits";

    _bus->detach(dongle);
    ASSERT_TRUE(waitFor([this] { return !_link.isConnected() && _frame->deviceView()->devices().count() == 1; }));
    EXPECT_TRUE(waitFor([this] { return _frame->isEnabled(); }));
    EXPECT_FALSE(_frame->polling());
    EXPECT_EQ(_frame->statusText(), L"Ready");
    EXPECT_EQ(_frame->deviceView()->selectedIndex(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(_user.taskDialogs().empty());

    pu::EmulatedDongleDescription again;
    again.serialNumber = "10001";
    again.firmwareRevision = 0.0025f;
    _bus->attach(again);
    EXPECT_TRUE(waitFor([this] { return _link.isConnectedTo("10001"); })) << "plugged in again: connected again";
}

} // namespace
