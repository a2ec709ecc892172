/*
 * Tests the single-threaded USBX dongle wrapper and its free helpers for status texts, hex dumps
 * and version strings, against an emulated USB bus on a manual clock. The fixture attaches two
 * emulated dongles, "10001" and "20002", so index 0 holds the first until it is detached, and
 * keeps `_first` to inject stalls, failures and deliveries. Connect and disconnect announcements
 * travel through the recorder window's message queue, so they appear only once the test thread
 * pumps its messages. Calls that block run on another thread while the test moves the clock or
 * sets an abort event. A given-up or failed transfer comes back as status 12, with the system
 * error that ended it.
 */
#include "dongle/usbx/USBXDongle.h"

#include "dongle/WireProtocol.h"
#include "dongle/usbx/UsbTestSupport.h"
#include "foundation/logging/LogBeacon.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "support/Waiter.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>

using namespace usbx;
using namespace usbx::testing;
namespace k = ormid::platform::kernel;
using namespace std::chrono_literals;

namespace {

TEST(USBXResultTest, StatusTableAndResults)
{
    // The table holds exactly 19 texts; each row below is looked up by its status code.
    EXPECT_EQ(19u, USBXpressStatusTexts::instance().size());
    const std::pair<int, const wchar_t*> rows[] = {{0, L"The function succeeded."},
                                                   {2, L"The read operation failed. The device may have been removed."},
                                                   {3, L""},
                                                   {12, L"Windows system error code."},
                                                   {15, L"I/O is pending."},
                                                   {160, L"Nothing to cancel."},
                                                   {255, L"The device cannot be found on the system."}};
    for (const auto& [code, text] : rows) {
        const USBXResult result(code);
        EXPECT_EQ(code, result.status);
        EXPECT_EQ(text, result.message) << code;
        // A result built from a status alone never carries a system error.
        EXPECT_EQ(0u, result.systemError);
    }
    // A code absent from the table keeps its number but gets the generic "Unknown." text.
    const USBXResult unknown(99);
    EXPECT_EQ(99, unknown.status) << "an unknown status keeps its code";
    EXPECT_EQ(L"Unknown.", unknown.message);
    // systemErrorResult files the raw OS code under status 12 and keeps it in systemError, so
    // callers can tell time-outs, cancellations and removals apart.
    const USBXResult timedOut = systemErrorResult(258);
    EXPECT_EQ(12, timedOut.status);
    EXPECT_EQ(258u, timedOut.systemError);
    // A default-built result has status 0, which counts as success.
    EXPECT_TRUE(USBXResult().succeeded());
}

TEST(USBXHexDumpTest, EveryByteAsHexWithATrailingBlank)
{
    const std::uint8_t bytes[] = {0x01, 0x00, 0x0A, 0xFF};
    // Each byte becomes "0x", two uppercase hex digits and a blank, so four bytes give 20
    // characters; an empty span gives an empty string.
    EXPECT_EQ(L"0x01 0x00 0x0A 0xFF ", hexDump(bytes));
    EXPECT_EQ(L"", hexDump({}));
}

TEST(USBXVersionTextTest, VersionsAreFourSixteenBitNumbers)
{
    // Each 32-bit value splits into its high and low 16 bits: 0x00030001 gives 3 and 1, and a zero
    // low value gives 0.0.
    EXPECT_EQ(L"3.1.0.0", versionText(0x00030001, 0x00000000));
    // 0xFFFF0002 gives 65535 and 2; 0x00040102 gives 4 and 0x0102, which is 258.
    EXPECT_EQ(L"65535.2.4.258", versionText(0xFFFF0002, 0x00040102));
}

class USBXDongleTest : public ::testing::Test {
protected:
    USBXDongleTest()
    {
        // The second dongle gives index 1 something to open, and it moves to index 0 when the
        // first is detached.
        _first = _usb.bus->attach(dongle("10001"));
        _usb.bus->attach(dongle("20002"));
    }

    // Opens index 0 with the strings it enumerates with right now, i.e. those of "10001".
    USBXResult connectFirst() { return _dongle.connect(enumerated(0), 0); }

    // Runs a read on another thread while the clock moves on.
    USBXResult readWhileAdvancing(std::vector<std::uint8_t>& destination, std::uint32_t timeoutMs, k::Handle abort = {})
    {
        // The byte count is discarded; callers check only the result and the destination.
        std::uint32_t n = 0;
        // At 100ms a step, a 1000ms time-out runs out after about ten steps.
        return whileAdvancing(*_usb.clock, 100ms, [&] { return _dongle.read(destination, n, timeoutMs, abort); });
    }

    // Runs `call` on a thread of its own and, once the call has a transfer of the first dongle pending
    // and sleeps in its wait (whose time-out counts from then), moves the clock on by `by`.
    USBXResult movingTheClockOnceItWaits(k::Clock::Duration by, const std::function<USBXResult()>& call)
    {
        USBXResult result;
        ormid::testing::Waiter caller([&] { result = call(); });
        // The clock must not move before the wait has started, or the advance would be spent
        // before the time-out begins to count; both checks come first.
        EXPECT_TRUE(eventually([&] { return _first.pendingTransfers() == 1; }, pumpMessages));
        EXPECT_TRUE(caller.untilAsleep());
        _usb.clock->advance(by);
        // Joining before returning ensures `result` has been written by the caller thread.
        caller.join();
        return result;
    }

    // Declaration order matters: the bus and clock are installed before the recorder's window
    // exists, and the window exists before `_dongle` takes its handle.
    EmulatedUsb _usb;
    ReportRecorder _recorder;
    USBXDongle _dongle{_recorder.window.handle()};
    pu::EmulatedDongle _first;
};

TEST_F(USBXDongleTest, ConnectAndDisconnectAreAnnounced)
{
    ASSERT_TRUE(connectFirst().succeeded());
    EXPECT_TRUE(_dongle.isOpen());
    EXPECT_EQ("10001", _dongle.getSerialNumber());
    EXPECT_EQ(pu::kEmulatedVendorId, _dongle.getVendorId());
    EXPECT_EQ(pu::kEmulatedDescription, _dongle.getDescription());
    USBXDeviceStrings strings;
    EXPECT_EQ("10001", toText(_dongle.getDeviceInfo(strings).serialNumber));

    // A second connect while open returns status 1 and leaves the first device in place.
    const USBXResult again = _dongle.connect(enumerated(1), 1);
    EXPECT_EQ(1, again.status) << "already open";
    EXPECT_EQ("10001", _dongle.getSerialNumber()) << "keeps the first device";

    ASSERT_TRUE(_dongle.disconnect().succeeded());
    EXPECT_FALSE(_dongle.isOpen());
    EXPECT_EQ("", _dongle.getSerialNumber());
    // Once closed, a further disconnect is refused with status 1 instead of closing again.
    EXPECT_EQ(1, _dongle.disconnect().status);

    // Reports arrive through the window's queue, so messages are pumped until both have come, in
    // connect-then-disconnect order, each with the serial.
    ASSERT_TRUE(_recorder.awaitReports(2));
    const auto reports = _recorder.take();
    EXPECT_EQ(&USBXNotification::DeviceConnect, reports[0].first);
    EXPECT_EQ("10001", reports[0].second);
    EXPECT_EQ(&USBXNotification::DeviceDisconnect, reports[1].first);
    EXPECT_EQ("10001", reports[1].second);
}

TEST_F(USBXDongleTest, FailedCloseStillLeavesTheDongleClosedUnannounced)
{
    ASSERT_TRUE(connectFirst().succeeded());
    // The close fails with system error 31. The wrapper still returns status 12 with that code and
    // forgets the device, but posts no DeviceDisconnect.
    _first.failNext(pu::Operation::Close, pu::status::kSystemErrorCode, 31);
    const USBXResult result = _dongle.disconnect();
    EXPECT_EQ(12, result.status);
    EXPECT_EQ(31u, result.systemError);
    EXPECT_FALSE(_dongle.isOpen());
    EXPECT_EQ("", _dongle.getLinkName());
    // Pumping first gives any queued announcement the chance to be recorded; only the connect
    // report is there.
    ormid::platform::messaging::dispatchPendingMessages();
    ASSERT_EQ(1u, _recorder.reports.size());
    EXPECT_EQ(&USBXNotification::DeviceConnect, _recorder.reports[0].first) << "no disconnection is announced";
}

TEST_F(USBXDongleTest, FailedOpenLeavesItClosedUnannounced)
{
    // The library's not-found status passes through unchanged as 255, and nothing is announced.
    _first.failNext(pu::Operation::Open, pu::status::kDeviceNotFound);
    EXPECT_EQ(255, connectFirst().status);
    EXPECT_FALSE(_dongle.isOpen());
    ormid::platform::messaging::dispatchPendingMessages();
    EXPECT_TRUE(_recorder.reports.empty());
}

TEST_F(USBXDongleTest, OpeningAnIndexThatNowHoldsAnotherDongleFails)
{
    const USBXDeviceInfo first = enumerated(0);
    // The stored strings no longer match what index 0 enumerates, so connect refuses with 255
    // rather than opening the other dongle.
    _usb.bus->detach(_first); // index 0 now holds "20002"
    const USBXResult result = _dongle.connect(first, first.index);
    EXPECT_EQ(255, result.status);
    EXPECT_FALSE(_dongle.isOpen());
    ormid::platform::messaging::dispatchPendingMessages();
    EXPECT_TRUE(_recorder.reports.empty());
}

TEST_F(USBXDongleTest, ReadAppendsToItsDestination)
{
    ASSERT_TRUE(connectFirst().succeeded());
    // The leading 0xAA shows that reads append rather than overwrite.
    std::vector<std::uint8_t> destination{0xAA};
    std::uint32_t n = 0;
    // `n` counts only the current read: 0, then 3, then 2, while the destination grows to six
    // bytes.
    ASSERT_TRUE(_dongle.read(destination, n, 1000).succeeded());
    EXPECT_EQ(0u, n) << "an empty queue reads nothing";

    _first.deliver({1, 2, 3});
    ASSERT_TRUE(_dongle.read(destination, n, 1000).succeeded());
    EXPECT_EQ(3u, n);
    _first.deliver({4, 5});
    ASSERT_TRUE(_dongle.read(destination, n, 1000).succeeded());
    EXPECT_EQ(2u, n);
    EXPECT_EQ((std::vector<std::uint8_t>{0xAA, 1, 2, 3, 4, 5}), destination);
}

TEST_F(USBXDongleTest, ReadNeverAsksForMoreThanItsBuffer)
{
    ASSERT_TRUE(connectFirst().succeeded());
    // 70000 bytes exceed one read buffer, so the first read takes exactly kReadBufferSize and
    // leaves the rest queued for the next.
    _first.deliver(std::vector<std::uint8_t>(70000, 0x5A));
    std::vector<std::uint8_t> destination;
    std::uint32_t n = 0;
    ASSERT_TRUE(_dongle.read(destination, n, 1000).succeeded());
    EXPECT_EQ(USBXDongle::kReadBufferSize, n);
    ASSERT_TRUE(_dongle.read(destination, n, 1000).succeeded());
    EXPECT_EQ(70000u - USBXDongle::kReadBufferSize, n) << "the rest waited for the next read";
    EXPECT_EQ(70000u, destination.size());
}

TEST_F(USBXDongleTest, DongleQueryThroughTheDongle)
{
    ASSERT_TRUE(connectFirst().succeeded());
    const ormid::wire::Bytes request = ormid::wire::dceQueryRequest();
    std::uint32_t written = 0;
    ASSERT_TRUE(_dongle.write(request.data(), static_cast<std::uint32_t>(request.size()), written, 1000).succeeded());
    // The query request is 5 bytes long, and all of them go out.
    EXPECT_EQ(5u, written);
    // The emulated firmware answers only after its reply delay, so the clock moves by exactly that
    // before the read.
    _usb.clock->advance(_usb.bus->timing().dongleReply);
    std::vector<std::uint8_t> reply;
    std::uint32_t n = 0;
    ASSERT_TRUE(_dongle.read(reply, n, 1000).succeeded());
    // 0.0025 is the firmware revision that dongle() gives by default.
    EXPECT_EQ(0.0025f, ormid::wire::readDCEQueryReply(reply).firmwareRevision);
}

// `name` becomes the test's suffix, `abort` picks the event over the time-out, and `systemError`
// is the code expected for that way.
struct GivenUpCase {
    const char* name;
    bool abort;
    std::uint32_t systemError;
};

class GivenUpReadTest : public USBXDongleTest, public ::testing::WithParamInterface<GivenUpCase> {};

TEST_P(GivenUpReadTest, PendingReadEndsCancelled)
{
    ASSERT_TRUE(connectFirst().succeeded());
    // The stall keeps the next read pending even though bytes are queued, so only a time-out or
    // the abort event can end it.
    _first.stallNext(pu::Operation::Read);
    _first.deliver({1, 2, 3});
    k::UniqueHandle abort(k::createEvent(true, false));
    std::vector<std::uint8_t> destination{9};
    USBXResult result;
    // Abort path: an unbounded read runs on another thread, and the event is set only once its
    // transfer is pending.
    if (GetParam().abort) {
        std::uint32_t n = 0;
        auto done = std::async(std::launch::async,
                               [&] { return _dongle.read(destination, n, ormid::platform::INFINITE, abort.get()); });
        ASSERT_TRUE(eventually([&] { return _first.pendingTransfers() == 1; }, pumpMessages));
        (void)k::setEvent(abort.get()); // the test's own event is open
        result = done.get();
    } else {
        // Time-out path: the event is passed but never set, and the 1000ms time-out runs out as
        // the clock moves.
        result = readWhileAdvancing(destination, 1000, abort.get());
    }
    EXPECT_EQ(12, result.status);
    EXPECT_EQ(L"Windows system error code.", result.message);
    EXPECT_EQ(GetParam().systemError, result.systemError);
    // The wrapper cancels the transfer before returning, so nothing is pending and the destination
    // still holds only its 9.
    EXPECT_EQ(0u, _first.pendingTransfers()) << "cancelled before the call returned";
    EXPECT_EQ(std::vector<std::uint8_t>{9}, destination);

    // The bytes are still there for the next read.
    std::uint32_t n = 0;
    // The stalled transfer took none of the bytes, so the next read appends all three.
    ASSERT_TRUE(_dongle.read(destination, n, 1000).succeeded());
    EXPECT_EQ((std::vector<std::uint8_t>{9, 1, 2, 3}), destination);
}

INSTANTIATE_TEST_SUITE_P(Ways, GivenUpReadTest,
                         ::testing::Values(GivenUpCase{"TimedOut", false, ormid::platform::WAIT_TIMEOUT},
                                           GivenUpCase{"Aborted", true, ormid::platform::ERROR_CANCELLED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(USBXDongleTest, TransferThatEndsInFailureIsAFailure)
{
    ASSERT_TRUE(connectFirst().succeeded());
    // The clock moves to the transfer's end and stops there, far from the callers' time-outs.
    const k::Clock::Duration ending = _usb.bus->timing().dongleReply;
    _first.failCompletionOfNext(pu::Operation::Read, 31);
    std::vector<std::uint8_t> destination;
    std::uint32_t n = 0;
    const USBXResult read = movingTheClockOnceItWaits(ending, [&] { return _dongle.read(destination, n, 1000); });
    EXPECT_EQ(12, read.status);
    EXPECT_EQ(31u, read.systemError);

    _first.failCompletionOfNext(pu::Operation::Write, 31);
    const std::uint8_t data[] = {1, 2};
    // `written` starts at 99 to show that a failed completion resets it to 0.
    std::uint32_t written = 99;
    const USBXResult write = movingTheClockOnceItWaits(ending, [&] { return _dongle.write(data, 2, written, 1000); });
    EXPECT_EQ(12, write.status);
    EXPECT_EQ(31u, write.systemError);
    EXPECT_EQ(0u, written);
}

TEST_F(USBXDongleTest, RemovalDuringAPendingReadEndsIt)
{
    ASSERT_TRUE(connectFirst().succeeded());
    _first.stallNext(pu::Operation::Read);
    std::vector<std::uint8_t> destination;
    std::uint32_t n = 0;
    // With no time-out and no abort event, only the removal can end this read.
    auto done = std::async(std::launch::async, [&] { return _dongle.read(destination, n, ormid::platform::INFINITE); });
    ASSERT_TRUE(eventually([&] { return _first.pendingTransfers() == 1; }, pumpMessages));
    _usb.bus->detach(_first);
    const USBXResult result = done.get();
    EXPECT_EQ(12, result.status);
    EXPECT_EQ(ormid::platform::ERROR_DEVICE_NOT_CONNECTED, result.systemError);
    // The handle's device is gone, so a later read fails outright with status 2.
    EXPECT_EQ(2, _dongle.read(destination, n, 1000).status) << "the device is gone";
}

TEST_F(USBXDongleTest, WriteOutcomes)
{
    ASSERT_TRUE(connectFirst().succeeded());
    const std::uint8_t data[] = {1, 2, 3, 4};
    std::uint32_t written = 0;

    // Only 3 of 4 bytes go out: status 4, with the partial count still reported.
    _first.shortenNextWrite(3);
    EXPECT_EQ(4, _dongle.write(data, 4, written, 1000).status) << "a short write failed";
    EXPECT_EQ(3u, written);

    // Here the write call itself fails, before any transfer, giving status 12 with code 1167.
    _first.failNext(pu::Operation::Write, pu::status::kSystemErrorCode, 1167);
    const USBXResult failed = _dongle.write(data, 4, written, 1000);
    EXPECT_EQ(12, failed.status);
    EXPECT_EQ(1167u, failed.systemError);

    pu::EmulatedTiming timing = _usb.bus->timing();
    timing.write = 20ms;
    _usb.bus->setTiming(timing);
    // The 20ms write, watched in 5ms steps, completes in about four steps, well inside the 1000ms
    // time-out.
    const USBXResult pending = whileAdvancing(*_usb.clock, 5ms, [&] { return _dongle.write(data, 4, written, 1000); });
    EXPECT_TRUE(pending.succeeded());
    EXPECT_EQ(4u, written);
    EXPECT_EQ(2u, _first.requests().size()) << "the short one and this one";

    _first.stallNext(pu::Operation::Write);
    // The stalled write with a 500ms time-out, at 100ms steps, times out; its transfer is
    // cancelled before the call returns.
    const USBXResult timedOut =
        whileAdvancing(*_usb.clock, 100ms, [&] { return _dongle.write(data, 4, written, 500); });
    EXPECT_EQ(12, timedOut.status);
    EXPECT_EQ(ormid::platform::WAIT_TIMEOUT, timedOut.systemError);
    EXPECT_EQ(0u, _first.pendingTransfers());
}

// The emulated bus, but every cancellation reaches it late: the clock has moved on first, so a
// transfer due meanwhile has ended before it is cancelled.
class LateCancellation final : public ForwardingBackend {
public:
    LateCancellation(std::shared_ptr<pu::EmulatedBus> bus, k::ManualClock& clock)
        : ForwardingBackend(std::move(bus)), _clock(clock)
    {}

    // Moves the clock on by one second before forwarding, so a transfer due within that second has
    // completed by the time the cancel reaches the bus.
    bool cancelIo(pu::DeviceHandle handle, pu::Overlapped& overlapped) override
    {
        _clock.advance(1s);
        return _bus->cancelIo(handle, overlapped);
    }

private:
    // The fixture's clock; it must outlive this backend.
    k::ManualClock& _clock;
};

TEST_F(USBXDongleTest, WriteThatEndsBeforeItCanBeCancelledSucceeded)
{
    ASSERT_TRUE(connectFirst().succeeded());
    // While `late` lives, the library's calls go through LateCancellation instead of straight to
    // the bus.
    pu::ScopedBackend late(std::make_shared<LateCancellation>(_usb.bus, *_usb.clock));
    pu::EmulatedTiming timing = _usb.bus->timing();
    timing.write = 20ms;
    _usb.bus->setTiming(timing);

    const ormid::wire::Bytes request = ormid::wire::dceQueryRequest();
    std::uint32_t written = 0;
    // The caller gives up before the transfer is due.
    const USBXResult result = movingTheClockOnceItWaits(
        10ms, [&] { return _dongle.write(request.data(), static_cast<std::uint32_t>(request.size()), written, 10); });
    ASSERT_EQ(1u, _first.requests().size()) << "the dongle received the request";
    EXPECT_TRUE(result.succeeded()) << result.status << " " << result.systemError;
    EXPECT_EQ(5u, written);
}

TEST_F(USBXDongleTest, ClosedDongleDoesNothing)
{
    std::vector<std::uint8_t> destination;
    std::uint32_t n = 0;
    std::uint32_t state = 0;
    // Every operation on a dongle that was never opened is refused with status 1.
    EXPECT_EQ(1, _dongle.flushBuffers().status);
    EXPECT_EQ(1, _dongle.checkRXQueue(n, state).status);
    EXPECT_EQ(1, _dongle.read(destination, n, 10).status);
    EXPECT_EQ(1, _dongle.write(nullptr, 0, n, 10).status);
    EXPECT_EQ(1, _dongle.disconnect().status);
}

TEST_F(USBXDongleTest, Versions)
{
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    EXPECT_TRUE(getDLLVersion(high, low).succeeded());
    EXPECT_EQ(pu::EmulatedHardware{}.libraryVersion.high, high);
    EXPECT_TRUE(getDriverVersion(high, low).succeeded());
    // With the driver unloaded, the driver version query fails with 255.
    _usb.bus->setDriverLoaded(false);
    EXPECT_EQ(255, getDriverVersion(high, low).status);
}

TEST_F(USBXDongleTest, TransfersAreLoggedWithTheirBytes)
{
    using namespace kem::windows::logging;
    LogBeacon beacon;
    // The global beacon points at a local object; it is reset to nullptr below, before `beacon`
    // leaves scope.
    activeLogBeacon = &beacon;
    std::vector<std::wstring> lines;
    boost::signals2::scoped_connection connection =
        beacon.connect([&](const LogVerbosity&, SYSTEMTIME, const wchar_t* context, const wchar_t* message) {
            // Only the dongle's own contexts are kept, joined to the message by "|" for simple
            // matching.
            if (std::wstring(context).starts_with(L"usbx::USBXDongle::"))
                lines.push_back(std::wstring(context) + L"|" + message);
        });
    ASSERT_TRUE(connectFirst().succeeded());
    std::uint32_t n = 0;
    (void)_dongle.write(nullptr, 0, n, 10); // only the lines it logs are looked at
    _first.deliver({0x01, 0x00, 0x0A});
    std::vector<std::uint8_t> destination;
    (void)_dongle.read(destination, n, 10); // only the lines it logs are looked at
    // Log lines travel through the message queue, so they are pumped before the check.
    pumpLogMessages();
    activeLogBeacon = nullptr;

    const auto has = [&](const std::wstring& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(L"usbx::USBXDongle::write|Bytes to be written: "));
    EXPECT_TRUE(has(L"usbx::USBXDongle::write|Number of bytes written: 0"));
    EXPECT_TRUE(has(L"usbx::USBXDongle::read|Bytes In Queue         : 3"));
    EXPECT_TRUE(has(L"usbx::USBXDongle::read|Queue Status           : SI_RX_READY"));
    EXPECT_TRUE(has(L"usbx::USBXDongle::read|Number of bytes read: 3"));
    // The read bytes are logged in hexDump's form, trailing blank included.
    EXPECT_TRUE(has(L"usbx::USBXDongle::read|Bytes read: 0x01 0x00 0x0A "));
}

} // namespace
