#pragma once

// Helpers of the USB layer's tests: an emulated bus with the radio firmware on a manual clock,
// dongle descriptions, a recorder of the broadcast window's reports, and waits for what other
// threads do. The waits poll in short real steps only until the awaited state is there; they never
// measure time, and give up (failing the test) after a generous bound.

#include "dongle/usbx/EmulatedRadioFirmware.h"
#include "dongle/usbx/USBXBroadcastWnd.h"
#include "dongle/usbx/USBXDeviceInfo.h"
#include "platform/kernel/Clock.h"
#include "platform/messaging/Queue.h"
#include "platform/usbxpress/Backend.h"
#include "platform/usbxpress/EmulatedBus.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace usbx::testing {

namespace pu = ormid::platform::usbxpress;

inline pu::EmulatedDongleDescription dongle(std::string serial, float firmware = 0.0025f)
{
    pu::EmulatedDongleDescription d;
    d.serialNumber = std::move(serial);
    d.firmwareRevision = firmware;
    return d;
}

// The strings of the device at `index` as the library reports them.
inline USBXDeviceInfo enumerated(std::uint32_t index)
{
    USBXDeviceInfo info;
    info.index = static_cast<int>(index);
    const std::pair<USBXString*, pu::StringOption> strings[] = {{&info.vendorId, pu::StringOption::VendorId},
                                                                {&info.productId, pu::StringOption::ProductId},
                                                                {&info.serialNumber, pu::StringOption::SerialNumber},
                                                                {&info.description, pu::StringOption::Description},
                                                                {&info.linkName, pu::StringOption::LinkName}};
    for (const auto& [target, option] : strings) {
        pu::DeviceString buffer{};
        EXPECT_EQ(pu::status::kSuccess, pu::getProductString(index, buffer, option));
        setText(*target, buffer.data());
    }
    return info;
}

using ormid::testing::eventually;

// The step of the waits that pump the test thread's messages between their checks.
inline void pumpMessages() { ormid::platform::messaging::dispatchPendingMessages(); }

// Runs `call` on another thread and moves the manual clock on by `step` until the call has returned.
template <typename Call>
auto whileAdvancing(ormid::platform::kernel::ManualClock& clock, ormid::platform::kernel::Clock::Duration step,
                    Call call)
{
    auto done = std::async(std::launch::async, std::move(call));
    const bool returned =
        eventually([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                   [&] { clock.advance(step); });
    EXPECT_TRUE(returned) << "the call did not return";
    return done.get();
}

// Runs `call` on another thread with the manual clock held: true when the call returns so. A call
// that needs time to pass (a wait that runs into its time-out) does not; the clock is then moved on
// until it has returned, and the result is false.
template <typename Call>
bool returnsWithTheClockHeld(ormid::platform::kernel::ManualClock& clock, Call call)
{
    auto done = std::async(std::launch::async, std::move(call));
    const auto returned = [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    const bool held = eventually(returned, {});
    eventually(returned, [&] { clock.advance(std::chrono::milliseconds(100)); });
    done.get();
    return held;
}

// A backend that hands every call to an emulated bus; a test overrides the calls it wants to
// change or watch.
class ForwardingBackend : public pu::Backend {
public:
    explicit ForwardingBackend(std::shared_ptr<pu::EmulatedBus> bus) : _bus(std::move(bus)) {}

    int getNumDevices(std::uint32_t& count) override { return _bus->getNumDevices(count); }
    int getProductString(std::uint32_t index, pu::DeviceString& buffer, pu::StringOption option) override
    {
        return _bus->getProductString(index, buffer, option);
    }
    int open(std::uint32_t index, pu::DeviceHandle& handle) override { return _bus->open(index, handle); }
    int close(pu::DeviceHandle handle) override { return _bus->close(handle); }
    int read(pu::DeviceHandle handle, std::uint8_t* buffer, std::uint32_t toRead, std::uint32_t& bytesRead,
             pu::Overlapped* overlapped) override
    {
        return _bus->read(handle, buffer, toRead, bytesRead, overlapped);
    }
    int write(pu::DeviceHandle handle, const std::uint8_t* data, std::uint32_t length, std::uint32_t& bytesWritten,
              pu::Overlapped* overlapped) override
    {
        return _bus->write(handle, data, length, bytesWritten, overlapped);
    }
    bool getOverlappedResult(pu::DeviceHandle handle, pu::Overlapped& overlapped, std::uint32_t& transferred,
                             bool wait) override
    {
        return _bus->getOverlappedResult(handle, overlapped, transferred, wait);
    }
    bool cancelIo(pu::DeviceHandle handle, pu::Overlapped& overlapped) override
    {
        return _bus->cancelIo(handle, overlapped);
    }
    int flushBuffers(pu::DeviceHandle handle, std::uint8_t transmit, std::uint8_t receive) override
    {
        return _bus->flushBuffers(handle, transmit, receive);
    }
    int checkRXQueue(pu::DeviceHandle handle, std::uint32_t& bytesInQueue, std::uint32_t& queueStatus) override
    {
        return _bus->checkRXQueue(handle, bytesInQueue, queueStatus);
    }
    int getLibraryVersion(std::uint32_t& high, std::uint32_t& low) override
    {
        return _bus->getLibraryVersion(high, low);
    }
    int getDriverVersion(std::uint32_t& high, std::uint32_t& low) override { return _bus->getDriverVersion(high, low); }
    std::optional<bool> isDriverLoaded() override { return _bus->isDriverLoaded(); }

protected:
    std::shared_ptr<pu::EmulatedBus> _bus;
};

// The broadcast window of the test thread (standing in for the UI thread) and the reports it raised.
class ReportRecorder {
public:
    ReportRecorder()
    {
        _connection =
            window.subscribe([this](const USBXNotification* n, char* serial) { reports.emplace_back(n, serial); });
    }

    // Dispatches what is queued until `count` reports have come.
    bool awaitReports(std::size_t count)
    {
        return eventually([&] { return reports.size() >= count; }, pumpMessages);
    }

    std::vector<std::pair<const USBXNotification*, std::string>> take() { return std::exchange(reports, {}); }

    USBXBroadcastWnd window;
    std::vector<std::pair<const USBXNotification*, std::string>> reports;

private:
    boost::signals2::scoped_connection _connection;
};

// A bus of the test's own with the radio firmware, on a manual clock, serving the library's calls.
class EmulatedUsb {
public:
    std::shared_ptr<ormid::platform::kernel::ManualClock> clock =
        std::make_shared<ormid::platform::kernel::ManualClock>();

private:
    ormid::platform::kernel::ScopedClock _scopedClock{clock};

public:
    std::shared_ptr<pu::EmulatedBus> bus =
        std::make_shared<pu::EmulatedBus>(pu::EmulatedHardware{}, std::make_shared<emulation::EmulatedRadioFirmware>());

private:
    pu::ScopedBackend _scopedBackend{bus};
};

} // namespace usbx::testing
