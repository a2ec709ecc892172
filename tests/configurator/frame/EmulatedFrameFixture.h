#pragma once

// The main frame on the real radio link and an emulated bus holding the shipped emulated hardware,
// on the real clock, with automatic polls every second: the program's own start-up without its
// dialogs (a test chooses which of the program's dialogs and views are real).

#include "configurator/frame/MainFrame.h"

#include "../ShellTestSupport.h"
#include "configurator/views/DeviceView.h"
#include "configurator/zq/ZQDeviceView.h"
#include "dongle/link/VexaImpl.h"
#include "dongle/usbx/EmulatedRadioFirmware.h"
#include "dongle/usbx/USBXDeviceImpl.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/qt/UiThreadBridge.h"
#include "platform/usbxpress/EmulatedBus.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>

namespace ormid::shell_testing {

// Automatic polls every second instead of every eight, for the test's lifetime.
class ShortPollingTime {
public:
    ShortPollingTime() { settings().set(kKey, 1); }
    ~ShortPollingTime() { settings().set(kKey, 8); }

private:
    static constexpr wchar_t kKey[] = L"Vexa.PollingTime";
    static kem::windows::config::ConfigMgr& settings() { return kem::windows::config::ConfigMgr::instance(); }
};

inline platform::usbxpress::EmulatedHardware shippedHardware()
{
    std::wstring error;
    auto hardware = platform::usbxpress::readEmulatedHardware(dataFile("emulated-hardware.xml"), error);
    EXPECT_TRUE(hardware.has_value());
    return hardware.value_or(platform::usbxpress::EmulatedHardware{});
}

// The program's dialogs with the real ZQ editor in the lower pane.
class DialogsWithEditor : public FakeProgramDialogs {
public:
    PaneView* createZQDeviceView(ViewHost& host, QWidget* parent) override { return new ZQDeviceView(host, parent); }
};

class EmulatedFrameFixture : public ::testing::Test {
protected:
    // Generous: the emulated hardware answers within milliseconds.
    static constexpr int kPatienceMs = 20000;

    explicit EmulatedFrameFixture(std::unique_ptr<FakeProgramDialogs> dialogs = std::make_unique<FakeProgramDialogs>(),
                                  ProgramSwitches switches = {})
        : _installed(_user), _dialogs(std::move(dialogs)), _switches(switches)
    {}

    void SetUp() override
    {
        loadShippedHardwareTable();
        loadShippedProfileSchema();
        _frame = shownFrame(frameServices(_link, *_dialogs, kem::windows::config::ConfigMgr::instance(), _switches));
        ASSERT_NE(_frame, nullptr);
    }

    void TearDown() override
    {
        if (_frame)
            _frame->close();
    }

    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kPatienceMs * ormid::testing::waitScale()); }

    // The device list's item of the serial number; -1 when it is not listed.
    int indexOf(std::uint16_t serialNumber) const
    {
        const auto& devices = _frame->deviceView()->devices();
        for (int i = 0; i < devices.count(); ++i)
            if (devices.config(i) && devices.config(i)->serialNumber == serialNumber)
                return i;
        return -1;
    }

    platform::qt::ScriptedUserInteraction _user;
    platform::qt::ScopedUserInteraction _installed;
    ScopedRegistry _registry;
    platform::qt::UiThreadBridge _bridge;
    std::shared_ptr<platform::usbxpress::EmulatedBus> _bus = std::make_shared<platform::usbxpress::EmulatedBus>(
        shippedHardware(), std::make_shared<usbx::emulation::EmulatedRadioFirmware>());
    platform::usbxpress::ScopedBackend _backend{_bus};
    ShortPollingTime _pollingTime;
    usbx::USBXDeviceImpl _usb;
    VexaImpl _link{_usb};
    std::unique_ptr<FakeProgramDialogs> _dialogs;
    ProgramSwitches _switches;
    std::unique_ptr<ConfiguratorFrame> _frame;
};

} // namespace ormid::shell_testing
