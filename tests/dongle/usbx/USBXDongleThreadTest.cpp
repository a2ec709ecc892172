/*
 * Tests USBXDongleThread, which runs a USBXDongle on a worker thread owned by ThreadImpl and
 * carries each call made through its adapter to that worker, returning the result to the caller.
 * The fixture attaches one emulated dongle and starts the thread against the recorder's window.
 * Tests cover calls and announcements through the worker, stalled reads ended by time-out, abort
 * or removal, notifyShutdown releasing a blocked caller, and many callers at once. They also cover
 * start failures from the dongle factory or a dead window, and an adapter with no thread behind
 * it.
 */
#include "dongle/usbx/USBXDongleThread.h"

#include "dongle/WireProtocol.h"
#include "dongle/usbx/UsbTestSupport.h"
#include "foundation/threading/ThreadImpl.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"

#include <gtest/gtest.h>

#include <future>

namespace platform = ormid::platform;

using namespace usbx;
using namespace usbx::testing;
namespace k = platform::kernel;
namespace msg = platform::messaging;
using kem::windows::system::threading::ThreadImpl;
using kem::windows::system::threading::ThreadState;
using namespace std::chrono_literals;

namespace {

class USBXDongleThreadTest : public ::testing::Test {
protected:
    USBXDongleThreadTest() { _dongle = _usb.bus->attach(dongle("10001")); }

    ~USBXDongleThreadTest() override
    {
        // Stopping here, before the members are destroyed, keeps a running worker from outliving
        // the bus and window it uses; members go in reverse order afterwards.
        if (_thread.getState() != ThreadState::Stopped)
            (void)_thread.shutdown(2000); // the thread is not looked at again
    }

    // Returns create's error code, 0 on success.
    std::uint32_t start()
    {
        msg::WindowHandle window = _recorder.window.handle();
        // The window handle is passed by address; the worker posts its reports to that window.
        return _thread.create("USBX Dongle Thread", &window);
    }

    void startConnected()
    {
        ASSERT_EQ(0u, start());
        ASSERT_TRUE(worker().connect(enumerated(0), 0).succeeded());
    }

    // The adapter exists before start and after shutdown, so tests can call it with no thread
    // running.
    USBXDongleThread& worker() { return *_thread.getAdapter(); }

    EmulatedUsb _usb;
    ReportRecorder _recorder;
    pu::EmulatedDongle _dongle;
    // Declared last so it is destroyed first, ahead of the bus and recorder.
    ThreadImpl<USBXDongleThread> _thread;
};

TEST_F(USBXDongleThreadTest, CallsRunOnTheWorkerAndReturnTheirResults)
{
    startConnected();
    USBXDongleInterface& dongle = worker();
    EXPECT_TRUE(dongle.isOpen());
    EXPECT_EQ("10001", dongle.getSerialNumber());
    USBXDeviceStrings strings;
    EXPECT_EQ(pu::kEmulatedProductId, toText(dongle.getDeviceInfo(strings).productId));

    const ormid::wire::Bytes request = ormid::wire::dceQueryRequest();
    std::uint32_t written = 0;
    ASSERT_TRUE(dongle.write(request.data(), 5, written, 1000).succeeded());
    EXPECT_EQ(5u, written);
    // After the reply delay the firmware's 6-byte answer is queued and the RX state is ready.
    _usb.clock->advance(_usb.bus->timing().dongleReply);
    std::uint32_t queued = 0;
    std::uint32_t state = 0;
    ASSERT_TRUE(dongle.checkRXQueue(queued, state).succeeded());
    EXPECT_EQ(6u, queued);
    EXPECT_EQ(pu::kRxReady, state);

    std::vector<std::uint8_t> reply{0xAA};
    std::uint32_t read = 0;
    ASSERT_TRUE(dongle.read(reply, read, 1000).succeeded());
    EXPECT_EQ(6u, read);
    ASSERT_EQ(7u, reply.size()) << "appended to what was there";
    EXPECT_EQ(0xAA, reply[0]);
    // The first byte is the 0xAA that was there before the read, so decoding skips it.
    EXPECT_EQ(0.0025f, ormid::wire::readDCEQueryReply(std::span(reply).subspan(1)).firmwareRevision);

    // The flush discards the delivered byte, so the queue reads empty afterwards.
    _dongle.deliver({1});
    ASSERT_TRUE(dongle.flushBuffers().succeeded());
    ASSERT_TRUE(dongle.checkRXQueue(queued, state).succeeded());
    EXPECT_EQ(0u, queued);

    ASSERT_TRUE(worker().disconnect().succeeded());
    EXPECT_FALSE(dongle.isOpen());
    ASSERT_TRUE(_recorder.awaitReports(2));
    EXPECT_EQ(&USBXNotification::DeviceConnect, _recorder.reports[0].first);
    EXPECT_EQ(&USBXNotification::DeviceDisconnect, _recorder.reports[1].first);
}

TEST_F(USBXDongleThreadTest, PendingReadTimesOutOrIsAbortedThroughTheThread)
{
    startConnected();
    _dongle.stallNext(pu::Operation::Read);
    std::vector<std::uint8_t> destination;
    std::uint32_t n = 0;
    const USBXResult timedOut = whileAdvancing(*_usb.clock, 100ms, [&] { return worker().read(destination, n, 1000); });
    EXPECT_EQ(12, timedOut.status);
    EXPECT_EQ(platform::WAIT_TIMEOUT, timedOut.systemError);

    _dongle.stallNext(pu::Operation::Read);
    k::UniqueHandle abort(k::createEvent(true, false));
    auto aborted =
        std::async(std::launch::async, [&] { return worker().read(destination, n, platform::INFINITE, abort.get()); });
    ASSERT_TRUE(eventually([&] { return _dongle.pendingTransfers() == 1; }, pumpMessages));
    (void)k::setEvent(abort.get()); // the test's own event is open
    const USBXResult result = aborted.get();
    EXPECT_EQ(12, result.status);
    EXPECT_EQ(platform::ERROR_CANCELLED, result.systemError);
    EXPECT_EQ(0u, _dongle.pendingTransfers());
    EXPECT_TRUE(destination.empty());
}

TEST_F(USBXDongleThreadTest, RemovalDuringAPendingReadEndsIt)
{
    startConnected();
    _dongle.stallNext(pu::Operation::Read);
    std::vector<std::uint8_t> destination;
    std::uint32_t n = 0;
    auto reading = std::async(std::launch::async, [&] { return worker().read(destination, n, platform::INFINITE); });
    ASSERT_TRUE(eventually([&] { return _dongle.pendingTransfers() == 1; }, pumpMessages));
    _usb.bus->detach(_dongle);
    const USBXResult result = reading.get();
    EXPECT_EQ(12, result.status);
    EXPECT_EQ(platform::ERROR_DEVICE_NOT_CONNECTED, result.systemError);
}

TEST_F(USBXDongleThreadTest, TerminateReleasesABlockedCallerAndTheWorkerFinishesAlone)
{
    startConnected();
    _dongle.stallNext(pu::Operation::Read);
    auto reading = std::async(std::launch::async, [&] {
        std::vector<std::uint8_t> destination;
        std::uint32_t n = 0;
        const USBXResult result = worker().read(destination, n, platform::INFINITE);
        return std::make_pair(result, destination.size());
    });
    ASSERT_TRUE(eventually([&] { return _dongle.pendingTransfers() == 1; }, pumpMessages));
    // The blocked caller is released with ERROR_CANCELLED and no bytes, while the worker's own
    // read stays pending.
    worker().notifyShutdown();
    const auto [result, received] = reading.get();
    EXPECT_EQ(12, result.status);
    EXPECT_EQ(platform::ERROR_CANCELLED, result.systemError);
    EXPECT_EQ(0u, received);

    // The caller and its stack are gone; the worker's read ends now and completes its own record.
    _dongle.deliver({1, 2, 3});
    _usb.bus->detach(_dongle);
    EXPECT_TRUE(eventually([&] { return _thread.getState() == ThreadState::Stopped; }, pumpMessages));
}

TEST_F(USBXDongleThreadTest, EveryQueuedMessageIsHandledAtOneWakeUp)
{
    startConnected();
    // A message of another kind queued before a request does not hold the request back.
    ASSERT_TRUE(msg::postThreadMessage(_thread.getThreadId(), msg::WM_USER + 7, 0, 0));
    auto flushing = std::async(std::launch::async, [&] { return worker().flushBuffers(); });
    ASSERT_TRUE(eventually([&] { return flushing.wait_for(0s) == std::future_status::ready; }, pumpMessages));
    EXPECT_TRUE(flushing.get().succeeded());

    // Callers on several threads at once.
    std::vector<std::future<int>> callers;
    // Four threads make 25 queue checks each, and every one of them must succeed.
    for (int i = 0; i < 4; ++i) {
        callers.push_back(std::async(std::launch::async, [&] {
            int succeeded = 0;
            for (int j = 0; j < 25; ++j) {
                std::uint32_t n = 0;
                std::uint32_t state = 0;
                succeeded += worker().checkRXQueue(n, state).succeeded() ? 1 : 0;
            }
            return succeeded;
        }));
    }
    for (auto& caller : callers)
        EXPECT_EQ(25, caller.get());
}

TEST_F(USBXDongleThreadTest, FailedDongleConstructionFailsTheStartCleanly)
{
    // With the factory throwing, start fails with ERROR_NO_SYSTEM_RESOURCES; resetting the factory
    // to nullptr lets the second start succeed.
    USBXDongleThread::setDongleFactory([](msg::WindowHandle) -> std::unique_ptr<USBXDongle> { throw 1450; });
    EXPECT_EQ(platform::ERROR_NO_SYSTEM_RESOURCES, start());
    USBXDongleThread::setDongleFactory(nullptr);
    EXPECT_EQ(ThreadState::Stopped, _thread.getState());
    EXPECT_FALSE(worker().isOpen());

    EXPECT_EQ(0u, start()) << "the object can start a thread again";
    EXPECT_TRUE(worker().connect(enumerated(0), 0).succeeded());
}

TEST_F(USBXDongleThreadTest, StartNeedsALiveWindow)
{
    // 12345 names no live window, so create refuses and the thread stays stopped.
    msg::WindowHandle gone(12345);
    EXPECT_EQ(platform::ERROR_INVALID_WINDOW_HANDLE, _thread.create("USBX Dongle Thread", &gone));
    EXPECT_EQ(ThreadState::Stopped, _thread.getState());
}

TEST_F(USBXDongleThreadTest, WithoutAThreadNothingRuns)
{
    USBXDongleThread& idle = worker();
    EXPECT_FALSE(idle.isOpen());
    EXPECT_EQ("", idle.getSerialNumber());
    USBXDeviceStrings strings;
    setText(strings.serialNumber, "stale");
    EXPECT_EQ("", toText(idle.getDeviceInfo(strings).serialNumber)) << "the buffer is cleared";
    // With no thread behind it, the adapter returns status 12 with ERROR_INVALID_THREAD_ID.
    const USBXResult result = idle.flushBuffers();
    EXPECT_EQ(12, result.status);
    EXPECT_EQ(platform::ERROR_INVALID_THREAD_ID, result.systemError);

    startConnected();
    ASSERT_TRUE(_thread.shutdown(2000));
    // After shutdown the adapter reports closed even though it was connected.
    EXPECT_FALSE(idle.isOpen()) << "the dongle object went with the thread";
}

} // namespace
