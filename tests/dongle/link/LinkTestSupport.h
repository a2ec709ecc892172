#pragma once

// Helpers of the radio link's tests: transmitters for the emulated dongles, a recorder of the
// link's notifications on the test thread (standing in for the UI thread), a capture of log lines,
// settings put back after each test, and driving the manual clock until something has happened.

#include "dongle/WireProtocol.h"
#include "dongle/link/VexaBroadcastWnd.h"
#include "dongle/link/VexaMessageThread.h"
#include "dongle/usbx/USBXDongle.h"
#include "dongle/usbx/UsbTestSupport.h"
#include "foundation/config/ConfigMgr.h"
#include "foundation/logging/LogBeacon.h"
#include "foundation/threading/ThreadImpl.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Thread.h"
#include "platform/messaging/Queue.h"
#include "platform/usbxpress/EmulatedHardware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace ormid::link_testing {

namespace pu = platform::usbxpress;
using namespace std::chrono_literals;

// A valid ZQ100 with two cells of chemistry 1 on the Korrin radio.
inline pu::EmulatedTransmitter transmitter(std::uint16_t serial, float frequency = 17.578f)
{
    pu::EmulatedTransmitter t;
    t.serialNumber = serial;
    t.family = 100;
    t.configBits = 0x2401;
    t.frequency = frequency;
    t.dutyCycle = 30.0f;
    t.rssi = 90;
    t.batteryVoltage = 40;
    t.firmwareRevision = 0.0025f;
    return t;
}

inline pu::EmulatedDongleDescription dongle(std::string serial, float firmware = 0.0025f,
                                            std::vector<pu::EmulatedTransmitter> transmitters = {})
{
    pu::EmulatedDongleDescription d = usbx::testing::dongle(std::move(serial), firmware);
    d.transmitters = std::move(transmitters);
    return d;
}

// What a subscriber saw of one notification, copied during the emission.
struct Seen {
    std::wstring code;
    int result = 0;
    DCEInfo dceInfo;
    bool automatic = false;
    bool started = false;
    int serialNumber = -1;
    float frequency = 0.0f;
    platform::kernel::Clock::Duration at{}; // the platform clock's reading at the emission
    std::uint32_t threadId = 0;             // the thread the subscriber ran on
};

inline Seen describe(const tagVEXANMHDR* header)
{
    Seen seen;
    seen.code = header->code->name;
    seen.result = header->result;
    seen.at = platform::kernel::clock().now();
    seen.threadId = platform::kernel::currentThreadId();
    if (header->code == &VexaNotification::NotifyDCEQuery)
        seen.dceInfo = static_cast<const VexaDCEQueryRecord*>(header)->dceInfo;
    if (header->code == &VexaNotification::NotifyDTEPolling) {
        const auto* polling = static_cast<const VexaPollingRecord*>(header);
        seen.automatic = polling->automatic;
        seen.started = polling->started;
    }
    if (header->code == &VexaNotification::NotifyDTEAdd || header->code == &VexaNotification::NotifyDTEDrop ||
        header->code == &VexaNotification::NotifyDTEUpdate) {
        const auto* dte = static_cast<const VexaDTERecord*>(header);
        seen.serialNumber = dte->serialNumber;
        seen.frequency = dte->config->frequency;
    }
    if (header->code == &VexaNotification::NotifyDTESave)
        seen.serialNumber = static_cast<const VexaDTESaveRecord*>(header)->serialNumber;
    return seen;
}

// The codes, and for transmitter notices the serial number ("NotifyDTEAdd 5").
inline std::vector<std::wstring> codes(const std::vector<Seen>& seen)
{
    std::vector<std::wstring> result;
    for (const Seen& s : seen)
        result.push_back(s.serialNumber >= 0 && s.code != L"NotifyDTESave"
                             ? s.code + L" " + std::to_wstring(s.serialNumber)
                             : s.code);
    return result;
}

// Every log line of the test, recorded on the test thread.
class LogCapture {
public:
    LogCapture()
    {
        kem::windows::logging::activeLogBeacon = &_beacon;
        _connection =
            _beacon.connect([this](const kem::windows::logging::LogVerbosity&, kem::windows::logging::SYSTEMTIME,
                                   const wchar_t*, const wchar_t* message) { lines.emplace_back(message); });
    }
    ~LogCapture() { kem::windows::logging::activeLogBeacon = nullptr; }

    int count(const std::wstring& text) const
    {
        int n = 0;
        for (const std::wstring& line : lines)
            n += line == text ? 1 : 0;
        return n;
    }

    std::vector<std::wstring> lines;

private:
    kem::windows::logging::LogBeacon _beacon;
    boost::signals2::scoped_connection _connection;
};

// Puts the radio link's settings back to their defaults for the next test.
class SettingsReset {
public:
    ~SettingsReset() { restore(); }
    static void restore()
    {
        auto& settings = kem::windows::config::ConfigMgr::instance();
        settings.set(L"Vexa.Messaging.WriteTimeout", 1000);
        settings.set(L"Vexa.Messaging.PollingTimeout", 5000);
        settings.set(L"Vexa.Messaging.SaveTimeout", 30000);
        settings.set(L"Vexa.Messaging.ReadDelay", 500);
        settings.set(L"Vexa.PollingTime", 8);
        settings.set(L"Vexa.AutomaticPolling", true);
        settings.set(L"Application.Vexa.PollingTime", 8);
        settings.set(L"Application.Vexa.AutomaticPolling", true);
        platform::messaging::dispatchPendingMessages();
    }
};

// Pumps the test thread's messages and moves the manual clock on in steps until `condition` holds.
inline bool advanceUntil(platform::kernel::ManualClock& clock, const std::function<bool()>& condition,
                         platform::kernel::Clock::Duration step = 10ms)
{
    return usbx::testing::eventually(condition, [&] {
        platform::messaging::dispatchPendingMessages();
        clock.advance(step);
    });
}

// As above, but the clock never moves past `limit`: once there it stands, so whatever is due by
// then happens however long its threads take, and a reading taken when it is seen is its due time.
inline bool advanceUntil(platform::kernel::ManualClock& clock, const std::function<bool()>& condition,
                         platform::kernel::Clock::Duration step, platform::kernel::Clock::Duration limit)
{
    return usbx::testing::eventually(condition, [&] {
        platform::messaging::dispatchPendingMessages();
        if (const auto left = limit - clock.now(); left > platform::kernel::Clock::Duration::zero())
            clock.advance(std::min(step, left));
    });
}

// Moves the manual clock on by `span` in steps, pumping the test thread's messages.
inline void advanceBy(platform::kernel::ManualClock& clock, platform::kernel::Clock::Duration span,
                      platform::kernel::Clock::Duration step = 10ms)
{
    for (auto passed = platform::kernel::Clock::Duration{}; passed < span; passed += step) {
        platform::messaging::dispatchPendingMessages();
        clock.advance(step);
        std::this_thread::sleep_for(200us);
    }
    platform::messaging::dispatchPendingMessages();
}

// The messaging thread on an emulated dongle opened on the thread itself, reporting to a broadcast
// window of the test thread.
class MessagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _connection = _window.subscribe([this](const tagVEXANMHDR* header) { _seen.push_back(describe(header)); });
    }

    void TearDown() override
    {
        stop(_thread);
        (void)_dongle.disconnect(); // closed either way
    }

    // Shuts a thread down while the clock moves on, so that no wait of it hangs on the manual clock.
    bool stop(kem::windows::system::threading::IThread& thread)
    {
        return usbx::testing::whileAdvancing(*_usb.clock, 10ms, [&] { return thread.shutdown(2000); });
    }

    void plugIn(const pu::EmulatedDongleDescription& description)
    {
        _emulated = _usb.bus->attach(description);
        ASSERT_EQ(0, _dongle.connect(usbx::testing::enumerated(0), 0).status);
        start();
    }

    // The dongle query that tells the thread the dongle's record size, as the link sends it first.
    void plugInAndQuery(const pu::EmulatedDongleDescription& description)
    {
        plugIn(description);
        ASSERT_EQ(0u, messaging().queryDCE(true));
        ASSERT_TRUE(awaitSeen(1));
        ASSERT_EQ(0, _seen[0].result);
        _seen.clear();
    }

    void start()
    {
        VexaMessageThread::StartParameter parameter{_window.handle(), &_dongle};
        ASSERT_EQ(0u, _thread.create("Vexa Messaging", &parameter));
    }

    VexaMessageThread& messaging() { return *_thread.getAdapter(); }

    bool awaitSeen(std::size_t count, platform::kernel::Clock::Duration step = 10ms)
    {
        const bool done = advanceUntil(
            *_usb.clock, [&] { return _seen.size() >= count; }, step);
        if (!done) {
            for (const std::wstring& code : codes(_seen))
                ADD_FAILURE() << "only " << std::string(code.begin(), code.end());
        }
        return done;
    }

    // The requests of one kind the dongle received.
    std::size_t written(const wire::Bytes& request) const
    {
        const auto requests = _emulated.requests();
        return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), request));
    }

    std::size_t savesWritten() const
    {
        const auto requests = _emulated.requests();
        return static_cast<std::size_t>(std::count_if(
            requests.begin(), requests.end(), [](const wire::Bytes& r) { return r.size() == 31 && r[0] == 0x02; }));
    }

    static TransmitterConfig validConfig()
    {
        TransmitterConfig config;
        config.family = 100;
        config.configBits = 0x2401;
        config.frequency = 17.578f;
        config.dutyCycle = 40.0f;
        return config;
    }

    LogCapture _log;
    SettingsReset _settings;
    usbx::testing::EmulatedUsb _usb;
    usbx::USBXBroadcastWnd _usbWindow;
    usbx::USBXDongle _dongle{_usbWindow.handle()};
    VexaBroadcastWnd _window;
    std::vector<Seen> _seen;
    boost::signals2::scoped_connection _connection;
    kem::windows::system::threading::ThreadImpl<VexaMessageThread> _thread;
    pu::EmulatedDongle _emulated;
};

} // namespace ormid::link_testing
