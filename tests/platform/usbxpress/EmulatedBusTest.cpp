/*
 * Drives an emulated device bus through the device library's own calls. Each fixture installs a
 * manual clock and a bus of its own as the backend, attaches dongles described by dongle(), and
 * then enumerates, opens, writes and reads through the same functions that application code uses.
 * EchoFirmware reverses each request, so a test learns what the dongle received and when the reply
 * arrived by advancing the clock and checking the receive queue. Further tests inject failures,
 * stalls and reply shapes through the handles that attach returns, deliver device-change notices
 * to message windows, and use a clock that moves between the bus worker's readings to check its
 * waits.
 */
#include "platform/usbxpress/EmulatedBus.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/messaging/Queue.h"
#include "platform/messaging/Window.h"
#include "platform/usbxpress/DeviceNotification.h"
#include "platform/usbxpress/UsbXpress.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace platform = ormid::platform;

using namespace platform::usbxpress;
namespace k = platform::kernel;
namespace msg = platform::messaging;
using namespace std::chrono_literals;

namespace {

// Answers every write with its bytes reversed after the dongle's reply time; "B" enters the
// bootloader, "R" re-enumerates, "S<serial>" sets the serial number of the next plug-in (no reply).
class EchoFirmware final : public DongleFirmware {
public:
    // Requests are matched on their whole text, so "B" and "R" act only when sent alone; an empty
    // request falls through to a reply with no bytes.
    void handleRequest(FirmwareContext& dongle, std::span<const std::uint8_t> request) const override
    {
        const std::string text(request.begin(), request.end());
        if (text == "B")
            return dongle.enterBootloader();
        if (text == "R")
            return dongle.reenumerate();
        // Checked after the single-letter commands; everything after the S becomes the next serial
        // number, so "SZ9" sets Z9.
        if (!text.empty() && text[0] == 'S')
            return dongle.setNextSerialNumber(text.substr(1));
        dongle.reply(Bytes(request.rbegin(), request.rend()), dongle.timing().dongleReply);
    }
};

// Only the serial and firmware revision are set. Every other field keeps the description's
// defaults, which the tests read back as kEmulatedDescription and as a link name made from the
// serial.
EmulatedDongleDescription dongle(std::string serial, float firmware = 0.0025f)
{
    EmulatedDongleDescription d;
    d.serialNumber = std::move(serial);
    d.firmwareRevision = firmware;
    return d;
}

// Copies the text's characters as bytes, with no terminator.
Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A bus of its own on a manual clock, with the library's calls going to it.
class EmulatedBusTest : public ::testing::Test {
protected:
    // _overlapped shares _event, so a test waits on _event to see a transfer on _overlapped end;
    // _writeRecord gets an event of its own.
    EmulatedBusTest()
    {
        _event = k::createEvent(true, false);
        _overlapped.event = _event;
        _writeRecord.event = k::createEvent(true, false);
    }
    // The test's own handles are open.
    ~EmulatedBusTest() override
    {
        (void)k::closeHandle(_event);
        (void)k::closeHandle(_writeRecord.event);
    }

    // Returns the handle that attach gives, through which a test injects faults into the dongle
    // and inspects it.
    EmulatedDongle plugIn(std::string serial) { return _bus->attach(dongle(std::move(serial))); }

    // A failing open is recorded as a test failure, and the handle is returned as open left it.
    DeviceHandle openFirst()
    {
        DeviceHandle handle = kInvalidDeviceHandle;
        EXPECT_EQ(status::kSuccess, open(0, handle));
        return handle;
    }

    // Filling with 'x' keeps leftover zeros from passing as an empty answer; "<failed>" makes a
    // failing call compare unequal to any expected string.
    std::string productString(std::uint32_t index, StringOption option)
    {
        DeviceString buffer{};
        buffer.fill('x');
        if (getProductString(index, buffer, option) != status::kSuccess)
            return "<failed>";
        return std::string(buffer.data());
    }

    // Without a record the write uses _overlapped and so shares _event.
    int writeText(DeviceHandle handle, std::string_view text, std::uint32_t& written, Overlapped* record = nullptr)
    {
        const Bytes data = bytes(text);
        return write(handle, data.data(), static_cast<std::uint32_t>(data.size()), written,
                     record ? record : &_overlapped);
    }

    // Only the number of bytes waiting in the receive queue is returned; the queue state is
    // dropped.
    std::uint32_t queued(DeviceHandle handle)
    {
        std::uint32_t count = 0;
        std::uint32_t state = 0;
        EXPECT_EQ(status::kSuccess, checkRXQueue(handle, count, state));
        return count;
    }

    // Members are built in declaration order: the clock exists before it is installed, and the bus
    // exists before it becomes the backend. Destruction runs the other way, so the backend scope
    // ends before the bus goes.
    std::shared_ptr<k::ManualClock> _clock = std::make_shared<k::ManualClock>();
    k::ScopedClock _scopedClock{_clock};
    std::shared_ptr<EmulatedBus> _bus =
        std::make_shared<EmulatedBus>(EmulatedHardware{}, std::make_shared<EchoFirmware>());
    ScopedBackend _scopedBackend{_bus};
    k::Handle _event;
    Overlapped _overlapped;
    // For writes while a read is pending on _overlapped.
    Overlapped _writeRecord;
};

TEST_F(EmulatedBusTest, DevicesEnumerateInAttachOrderWithTheirStrings)
{
    plugIn("A1");
    EmulatedDongleDescription custom = dongle("B2");
    custom.vendorId = "1111";
    custom.productId = "2222";
    custom.description = "Custom";
    custom.linkName = "link-b";
    _bus->attach(custom);
    plugIn("C3");

    std::uint32_t count = 0;
    ASSERT_EQ(status::kSuccess, getNumDevices(count));
    EXPECT_EQ(3u, count);
    EXPECT_EQ("A1", productString(0, StringOption::SerialNumber));
    EXPECT_EQ("C3", productString(2, StringOption::SerialNumber));
    EXPECT_EQ("B2", productString(1, StringOption::SerialNumber));
    EXPECT_EQ("1111", productString(1, StringOption::VendorId));
    EXPECT_EQ("2222", productString(1, StringOption::ProductId));
    EXPECT_EQ("Custom", productString(1, StringOption::Description));
    EXPECT_EQ("link-b", productString(1, StringOption::LinkName));
    EXPECT_NE(std::string::npos, productString(0, StringOption::LinkName).find("A1"))
        << "a made link name names the dongle";

    DeviceString buffer{};
    // Index 3 is one past the three dongles, so both the lookup and the open report
    // kDeviceNotFound.
    EXPECT_EQ(status::kDeviceNotFound, getProductString(3, buffer, StringOption::SerialNumber));
    DeviceHandle handle = kInvalidDeviceHandle;
    EXPECT_EQ(status::kDeviceNotFound, open(3, handle));

    // Unplugging the middle one moves the last one up.
    _bus->detach(_bus->find("B2"));
    EXPECT_EQ("C3", productString(1, StringOption::SerialNumber));
}

// Of several dongles, each gets its replies at their time and none of another's, also when it has
// work again after it went quiet, and after it was unplugged with a reply on its way and plugged in
// again; a pending read waits as long as it takes. The enumeration keeps the plug-in order.
TEST_F(EmulatedBusTest, EveryDongleOfSeveralIsServedWhenItsWorkIsDue)
{
    for (const char* serial : {"A1", "B2", "C3", "D4"})
        plugIn(serial);
    // Finds a dongle by serial rather than by index, because indexes change once B2 is unplugged
    // and plugged in again.
    const auto openSerial = [this](const std::string& serial) {
        std::uint32_t count = 0;
        EXPECT_EQ(status::kSuccess, getNumDevices(count));
        for (std::uint32_t index = 0; index < count; ++index)
            if (productString(index, StringOption::SerialNumber) == serial) {
                DeviceHandle handle = kInvalidDeviceHandle;
                EXPECT_EQ(status::kSuccess, open(index, handle));
                return handle;
            }
        ADD_FAILURE() << serial << " is not listed";
        return kInvalidDeviceHandle;
    };
    const DeviceHandle a = openSerial("A1");
    DeviceHandle b = openSerial("B2");
    const DeviceHandle c = openSerial("C3");
    const DeviceHandle d = openSerial("D4");
    // Receive counts of A, B, C and D, in that order.
    const auto queues = [&] { return std::vector<std::uint32_t>{queued(a), queued(b), queued(c), queued(d)}; };
    std::uint32_t written = 0;

    ASSERT_EQ(status::kSuccess, writeText(c, "ab", written));
    // C writes at 0 ms and A at 2 ms. C's reply is there at 5 ms while A's is not after 3 ms, and
    // A's arrives by 7 ms, so the reply time is above 3 ms and at most 5 ms.
    _clock->advance(2ms);
    ASSERT_EQ(status::kSuccess, writeText(a, "cde", written));
    _clock->advance(3ms);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0, 2, 0}), queues()) << "C's reply, due now";
    _clock->advance(2ms);
    EXPECT_EQ((std::vector<std::uint32_t>{3, 0, 2, 0}), queues()) << "A's reply, due now";

    // C has had nothing to do since its reply came.
    _clock->advance(50ms);
    // C's two bytes stay, and the four reversed bytes of "fghi" join them, giving 6.
    ASSERT_EQ(status::kSuccess, writeText(c, "fghi", written));
    _clock->advance(5ms);
    EXPECT_EQ((std::vector<std::uint32_t>{3, 0, 6, 0}), queues());

    // A read of D waits through the others' work until D's own reply.
    std::array<std::uint8_t, 8> buffer{};
    std::uint32_t read = 0;
    // The read stays pending on _overlapped, so the writes made while it waits use _writeRecord.
    ASSERT_EQ(status::kIoPending, platform::usbxpress::read(d, buffer.data(), 8, read, &_overlapped));
    ASSERT_EQ(status::kSuccess, writeText(a, "jk", written, &_writeRecord));
    _clock->advance(100ms);
    EXPECT_EQ(platform::WAIT_TIMEOUT, k::waitForSingleObject(_event, 0)) << "A's reply is not D's";
    ASSERT_EQ(status::kSuccess, writeText(d, "jk", written, &_writeRecord));
    _clock->advance(5ms);
    std::uint32_t moved = 0;
    ASSERT_TRUE(getOverlappedResult(d, _overlapped, moved, false));
    EXPECT_EQ(2u, moved);
    // D's reply to "jk" is "kj", so the first byte read is k.
    EXPECT_EQ('k', buffer[0]);

    // B goes with a reply on its way, which is lost; plugged in again it is served again.
    ASSERT_EQ(status::kSuccess, writeText(b, "lm", written));
    // The reply to "lm" is still on its way when B2 goes.
    _bus->replug(_bus->find("B2"));
    EXPECT_EQ(status::kSuccess, platform::usbxpress::close(b));
    // The old handle belongs to the earlier plug-in, so B2 is looked up and opened again.
    b = openSerial("B2");
    _clock->advance(5ms);
    EXPECT_EQ(0u, queued(b));
    ASSERT_EQ(status::kSuccess, writeText(b, "nop", written));
    _clock->advance(5ms);
    // A has 3 plus 2 from "jk"; B has only the 3 of "nop", since the lost reply never arrives; C
    // keeps 6; D's queue was emptied by its read.
    EXPECT_EQ((std::vector<std::uint32_t>{5, 3, 6, 0}), queues());

    std::vector<std::string> serials;
    for (std::uint32_t index = 0; index < 4; ++index)
        serials.push_back(productString(index, StringOption::SerialNumber));
    EXPECT_EQ((std::vector<std::string>{"A1", "C3", "D4", "B2"}), serials) << "B, plugged in again, comes last";
}

TEST_F(EmulatedBusTest, InjectedEnumerationFailures)
{
    auto d = plugIn("A1");
    // Only the description query is made to fail.
    d.failStringQuery(StringOption::Description, status::kDeviceNotFound);
    DeviceString buffer{};
    EXPECT_EQ(status::kDeviceNotFound, getProductString(0, buffer, StringOption::Description));
    EXPECT_EQ(status::kDeviceNotFound, getProductString(0, buffer, StringOption::Description)) << "every query fails";
    EXPECT_EQ("A1", productString(0, StringOption::SerialNumber)) << "the other strings still read";
    // Passing kSuccess lifts the injected failure.
    d.failStringQuery(StringOption::Description, status::kSuccess);
    EXPECT_EQ(kEmulatedDescription, productString(0, StringOption::Description));

    // The count fails with kSystemErrorCode and sets the last error to 31; clearing the last error
    // first shows that the 31 comes from this call.
    _bus->failNextDeviceCount(status::kSystemErrorCode, 31);
    std::uint32_t count = 99;
    k::setLastError(0);
    EXPECT_EQ(status::kSystemErrorCode, getNumDevices(count));
    EXPECT_EQ(31u, k::getLastError());
    EXPECT_EQ(status::kSuccess, getNumDevices(count)) << "only the next count fails";
    // Only A1 is plugged in.
    EXPECT_EQ(1u, count);
}

TEST_F(EmulatedBusTest, ReplyReachesTheQueueWhenItsTimeComes)
{
    plugIn("A1");
    const DeviceHandle handle = openFirst();
    std::uint32_t written = 0;
    // The write completes at once with kSuccess and all 3 bytes.
    ASSERT_EQ(status::kSuccess, writeText(handle, "abc", written));
    EXPECT_EQ(3u, written);

    std::uint32_t count = 0;
    std::uint32_t state = 99;
    ASSERT_EQ(status::kSuccess, checkRXQueue(handle, count, state));
    EXPECT_EQ(0u, count);
    // Before the reply time the queue is empty and reports no overrun; once bytes wait, it reports
    // kRxReady.
    EXPECT_EQ(kRxNoOverrun, state);

    _clock->advance(5ms);
    ASSERT_EQ(status::kSuccess, checkRXQueue(handle, count, state));
    EXPECT_EQ(3u, count);
    EXPECT_EQ(kRxReady, state);

    std::array<std::uint8_t, 8> buffer{};
    std::uint32_t read = 0;
    // The reply is "cba", so the first two bytes read start with c and the single byte left is a.
    ASSERT_EQ(status::kSuccess, platform::usbxpress::read(handle, buffer.data(), 2, read, &_overlapped));
    EXPECT_EQ(2u, read);
    EXPECT_EQ('c', buffer[0]);
    ASSERT_EQ(status::kSuccess, platform::usbxpress::read(handle, buffer.data(), 8, read, &_overlapped));
    EXPECT_EQ(1u, read) << "a read takes what is there";
    EXPECT_EQ('a', buffer[0]);
    // A read of zero bytes succeeds and moves nothing.
    ASSERT_EQ(status::kSuccess, platform::usbxpress::read(handle, buffer.data(), 0, read, &_overlapped));
    EXPECT_EQ(0u, read);
    EXPECT_EQ(status::kSuccess, platform::usbxpress::close(handle));
    // A closed handle is no longer valid, so a second close fails.
    EXPECT_EQ(status::kInvalidHandle, platform::usbxpress::close(handle));
}

TEST_F(EmulatedBusTest, PendingReadEndsWhenBytesArrive)
{
    plugIn("A1");
    const DeviceHandle handle = openFirst();
    std::array<std::uint8_t, 8> buffer{};
    std::uint32_t read = 99;
    // Nothing is queued yet, so the read stays pending and reports 0 bytes.
    ASSERT_EQ(status::kIoPending, platform::usbxpress::read(handle, buffer.data(), 8, read, &_overlapped));
    EXPECT_EQ(0u, read);
    std::uint32_t moved = 0;
    EXPECT_FALSE(getOverlappedResult(handle, _overlapped, moved, false));
    EXPECT_EQ(platform::ERROR_IO_INCOMPLETE, k::getLastError());
    EXPECT_EQ(platform::WAIT_TIMEOUT, k::waitForSingleObject(_event, 0));

    std::uint32_t written = 0;
    // The write uses _writeRecord because _overlapped belongs to the pending read.
    ASSERT_EQ(status::kSuccess, writeText(handle, "xy", written, &_writeRecord));
    _clock->advance(5ms);
    EXPECT_EQ(platform::WAIT_OBJECT_0, k::waitForSingleObject(_event, 1000)) << "the worker ends the read on arrival";
    ASSERT_TRUE(getOverlappedResult(handle, _overlapped, moved, false));
    EXPECT_EQ(2u, moved);
    // The reply to "xy" is "yx".
    EXPECT_EQ('y', buffer[0]);
    EXPECT_EQ('x', buffer[1]);
    // The bytes went straight into the pending read's buffer, leaving nothing queued.
    EXPECT_EQ(0u, queued(handle));
}

TEST_F(EmulatedBusTest, CancelledReadNeverTouchesItsBufferAgain)
{
    auto d = plugIn("A1");
    const DeviceHandle handle = openFirst();
    std::array<std::uint8_t, 4> buffer{};
    buffer.fill(0xEE);
    std::uint32_t read = 0;
    ASSERT_EQ(status::kIoPending, platform::usbxpress::read(handle, buffer.data(), 4, read, &_overlapped));
    // The pending read counts as one transfer until it is cancelled.
    EXPECT_EQ(1u, d.pendingTransfers());
    ASSERT_TRUE(cancelIo(handle, _overlapped));
    EXPECT_EQ(0u, d.pendingTransfers());
    std::uint32_t moved = 99;
    // Waiting on the cancelled read fails with ERROR_OPERATION_ABORTED and reports zero bytes.
    EXPECT_FALSE(getOverlappedResult(handle, _overlapped, moved, true));
    EXPECT_EQ(platform::ERROR_OPERATION_ABORTED, k::getLastError());
    EXPECT_EQ(0u, moved);

    // The late bytes go to the queue and never into the cancelled read's buffer, which keeps its
    // 0xEE fill.
    d.deliver(bytes("late"));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));
    EXPECT_EQ(4u, queued(handle)) << "the late bytes wait for the next read";
    // Nothing is pending any more, so a second cancel finds nothing.
    EXPECT_FALSE(cancelIo(handle, _overlapped));
    EXPECT_EQ(platform::ERROR_NOT_FOUND, k::getLastError());
}

struct ShapeCase {
    const char* name;
    ReplyShape shape;
    // Bytes in the queue after 5 ms, 10 ms, 20 ms and 40 ms.
    std::array<std::uint32_t, 4> queued;
};

// Test listings show the case's name instead of the object's bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class ReplyShapeTest : public EmulatedBusTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ReplyShapeTest, NextReplyTakesItsShape)
{
    auto d = plugIn("A1");
    const DeviceHandle handle = openFirst();
    // The shape is set before the write, so it applies to the reply to "abcdef".
    d.shapeNextReply(GetParam().shape);
    std::uint32_t written = 0;
    ASSERT_EQ(status::kSuccess, writeText(handle, "abcdef", written));
    std::array<std::uint32_t, 4> seen{};
    // The steps add up to the sample times of 5, 10, 20 and 40 ms.
    const std::array<k::Clock::Duration, 4> steps{5ms, 5ms, 10ms, 20ms};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        _clock->advance(steps[i]);
        seen[i] = queued(handle);
    }
    EXPECT_EQ(GetParam().queued, seen);

    // The shape was for one reply only.
    ASSERT_EQ(status::kSuccess, flushBuffers(handle, 0, 0));
    ASSERT_EQ(status::kSuccess, writeText(handle, "gh", written));
    _clock->advance(5ms);
    EXPECT_EQ(2u, queued(handle));
}

// Bundles the fields of a ReplyShape; replaceWith, when set, is delivered in place of the echoed
// bytes.
ReplyShape shape(bool drop, k::Clock::Duration extraDelay, int parts, k::Clock::Duration partGap,
                 std::optional<Bytes> replaceWith = std::nullopt)
{
    ReplyShape s;
    s.drop = drop;
    s.extraDelay = extraDelay;
    s.parts = parts;
    s.partGap = partGap;
    s.replaceWith = std::move(replaceWith);
    return s;
}

// With six bytes, SplitInThree sends parts of 2 at 5, 15 and 25 ms, which gives 2, 2, 4 and 6 at
// the sample times. Late adds 15 ms, so the reply lands at 20 ms, and Replaced delivers its nine
// bytes instead.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ReplyShapeTest,
    ::testing::Values(ShapeCase{"Usual", shape(false, 0ms, 1, 0ms), {6, 6, 6, 6}},
                      ShapeCase{"Dropped", shape(true, 0ms, 1, 0ms), {0, 0, 0, 0}},
                      ShapeCase{"Late", shape(false, 15ms, 1, 0ms), {0, 0, 6, 6}},
                      ShapeCase{"SplitInThree", shape(false, 0ms, 3, 10ms), {2, 2, 4, 6}},
                      ShapeCase{"Replaced", shape(false, 0ms, 1, 0ms, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}), {9, 9, 9, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatedBusTest, FlushDiscardsQueuedRepliesAndRepliesOnTheirWay)
{
    auto d = plugIn("A1");
    const DeviceHandle handle = openFirst();
    // deliver puts "old" straight into the queue; the 3 bytes counted next are "old", because the
    // reply to "abc" is still on its way when the flush runs.
    d.deliver(bytes("old"));
    std::uint32_t written = 0;
    ASSERT_EQ(status::kSuccess, writeText(handle, "abc", written));
    ASSERT_EQ(3u, queued(handle));
    ASSERT_EQ(status::kSuccess, flushBuffers(handle, 0, 0));
    EXPECT_EQ(0u, queued(handle));
    _clock->advance(50ms);
    EXPECT_EQ(0u, queued(handle)) << "the reply still on its way is gone too";
}

TEST_F(EmulatedBusTest, OverrunIsReportedOnce)
{
    auto d = plugIn("A1");
    const DeviceHandle handle = openFirst();
    // One mebibyte plus 10 bytes: the queue keeps 1 << 20 = 1048576 of them, and the surplus is
    // reported as an overrun by the first check only.
    d.deliver(Bytes((1u << 20) + 10, 0x55));
    std::uint32_t count = 0;
    std::uint32_t state = 0;
    ASSERT_EQ(status::kSuccess, checkRXQueue(handle, count, state));
    EXPECT_EQ(1u << 20, count);
    EXPECT_EQ(kRxOverrun, state);
    ASSERT_EQ(status::kSuccess, checkRXQueue(handle, count, state));
    EXPECT_EQ(kRxReady, state);
}

// systemError is checked only when status is kSystemErrorCode.
struct FailureCase {
    Operation operation;
    int status;
    std::uint32_t systemError;
};

class InjectedFailureTest : public EmulatedBusTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    // Runs one call of the given kind on the fixture's buffers; -1 comes back only for an
    // operation outside the switch.
    int call(Operation operation, DeviceHandle& handle)
    {
        std::uint8_t buffer[4] = {};
        std::uint32_t n = 0;
        std::uint32_t state = 0;
        switch (operation) {
        case Operation::Open: return open(0, handle);
        case Operation::Close: return platform::usbxpress::close(handle);
        case Operation::Read: return platform::usbxpress::read(handle, buffer, 4, n, &_overlapped);
        case Operation::Write: return write(handle, buffer, 4, n, &_overlapped);
        case Operation::Flush: return flushBuffers(handle, 0, 0);
        case Operation::CheckRXQueue: return checkRXQueue(handle, n, state);
        }
        return -1;
    }
};

TEST_P(InjectedFailureTest, NextCallsFailWithTheStatus)
{
    const auto [operation, failure, systemError] = GetParam();
    auto d = plugIn("A1");
    // Data is queued before the failures are armed, so the third read completes with kSuccess
    // instead of pending.
    d.deliver(bytes("data"));
    DeviceHandle handle = openFirst();
    // The last argument is the number of calls that fail, two here.
    d.failNext(operation, failure, systemError, 2);
    for (int i = 0; i < 2; ++i) {
        k::setLastError(0);
        EXPECT_EQ(failure, call(operation, handle)) << "call " << i;
        if (failure == status::kSystemErrorCode) {
            EXPECT_EQ(systemError, k::getLastError());
        }
    }
    EXPECT_EQ(status::kSuccess, call(operation, handle)) << "the third call works";
}

INSTANTIATE_TEST_SUITE_P(Operations, InjectedFailureTest,
                         ::testing::Values(FailureCase{Operation::Open, status::kDeviceNotFound, 0},
                                           FailureCase{Operation::Close, status::kInvalidHandle, 0},
                                           FailureCase{Operation::Read, status::kSystemErrorCode, 31},
                                           FailureCase{Operation::Write, status::kWriteError, 0},
                                           FailureCase{Operation::Flush, status::kDeviceIoFailed, 0},
                                           FailureCase{Operation::CheckRXQueue, status::kSystemErrorCode, 1167}));

TEST_F(EmulatedBusTest, FailureForEveryCallStays)
{
    auto d = plugIn("A1");
    // A count of -1 makes every call fail until clearFaults.
    d.failNext(Operation::Open, status::kDeviceNotFound, 0, -1);
    DeviceHandle handle = kInvalidDeviceHandle;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(status::kDeviceNotFound, open(0, handle));
    d.clearFaults();
    EXPECT_EQ(status::kSuccess, open(0, handle));
}

TEST_F(EmulatedBusTest, StalledTransfersEndOnlyWhenCancelled)
{
    auto d = plugIn("A1");
    const DeviceHandle handle = openFirst();
    d.stallNext(Operation::Read);
    d.deliver(bytes("xyz"));
    std::uint8_t buffer[4] = {};
    std::uint32_t n = 0;
    ASSERT_EQ(status::kIoPending, platform::usbxpress::read(handle, buffer, 4, n, &_overlapped));
    _clock->advance(10s);
    std::uint32_t moved = 0;
    EXPECT_FALSE(getOverlappedResult(handle, _overlapped, moved, false)) << "bytes are there, yet it stays pending";
    EXPECT_EQ(platform::ERROR_IO_INCOMPLETE, k::getLastError());
    // Cancelling ends the stalled read, so the later pending count of 1 is the stalled write
    // alone.
    ASSERT_TRUE(cancelIo(handle, _overlapped));

    d.stallNext(Operation::Write);
    ASSERT_EQ(status::kIoPending, write(handle, buffer, 4, n, &_overlapped));
    _clock->advance(10s);
    EXPECT_EQ(1u, d.pendingTransfers());
    EXPECT_TRUE(d.requests().empty()) << "the dongle has received nothing";
}

TEST_F(EmulatedBusTest, FailedCompletionAndShortWrite)
{
    auto d = plugIn("A1");
    const DeviceHandle handle = openFirst();
    // The write reports kIoPending, and its completion then fails with system error 1167; the
    // request never reaches the dongle.
    d.failCompletionOfNext(Operation::Write, 1167);
    std::uint32_t written = 0;
    ASSERT_EQ(status::kIoPending, writeText(handle, "abcd", written));
    _clock->advance(5ms);
    std::uint32_t moved = 0;
    EXPECT_FALSE(getOverlappedResult(handle, _overlapped, moved, true));
    EXPECT_EQ(1167u, k::getLastError());
    EXPECT_TRUE(d.requests().empty());

    // The next write moves only 2 of its 4 bytes, and the dongle sees just those.
    d.shortenNextWrite(2);
    ASSERT_EQ(status::kSuccess, writeText(handle, "abcd", written));
    EXPECT_EQ(2u, written);
    ASSERT_EQ(1u, d.requests().size());
    EXPECT_EQ(bytes("ab"), d.requests()[0]) << "the dongle got what was moved";
}

TEST_F(EmulatedBusTest, TimedWriteEndsAtItsTimeAndIsAnsweredThen)
{
    auto d = plugIn("A1");
    EmulatedTiming timing = _bus->timing();
    // A write time of 20 ms makes the write pend. The dongle receives the request when the write
    // ends, and the reply comes a reply time after that.
    timing.write = 20ms;
    _bus->setTiming(timing);
    const DeviceHandle handle = openFirst();
    std::uint32_t written = 0;
    ASSERT_EQ(status::kIoPending, writeText(handle, "ab", written));
    _clock->advance(10ms);
    EXPECT_TRUE(d.requests().empty());
    _clock->advance(10ms);
    std::uint32_t moved = 0;
    ASSERT_TRUE(getOverlappedResult(handle, _overlapped, moved, true));
    EXPECT_EQ(2u, moved);
    EXPECT_EQ(1u, d.requests().size());
    _clock->advance(5ms);
    EXPECT_EQ(2u, queued(handle));
}

TEST_F(EmulatedBusTest, RemovalEndsPendingTransfersAndStalesItsHandles)
{
    auto d = plugIn("A1");
    const DeviceHandle handle = openFirst();
    std::uint8_t buffer[4] = {};
    std::uint32_t n = 0;
    ASSERT_EQ(status::kIoPending, platform::usbxpress::read(handle, buffer, 4, n, &_overlapped));
    // Detaching ends the pending read, signals _event and leaves ERROR_DEVICE_NOT_CONNECTED as its
    // result.
    _bus->detach(d);
    EXPECT_EQ(platform::WAIT_OBJECT_0, k::waitForSingleObject(_event, 0));
    std::uint32_t moved = 0;
    EXPECT_FALSE(getOverlappedResult(handle, _overlapped, moved, false));
    EXPECT_EQ(platform::ERROR_DEVICE_NOT_CONNECTED, k::getLastError());

    std::uint32_t state = 0;
    // Each later call on the handle fails with the status its kind uses for a device that is gone.
    EXPECT_EQ(status::kReadError, platform::usbxpress::read(handle, buffer, 4, n, &_overlapped));
    EXPECT_EQ(status::kWriteError, write(handle, buffer, 4, n, &_overlapped));
    EXPECT_EQ(status::kDeviceIoFailed, flushBuffers(handle, 0, 0));
    EXPECT_EQ(status::kDeviceIoFailed, checkRXQueue(handle, n, state));

    // Plugged in again, the old handle stays stale; a new one works.
    _bus->replug(d);
    EXPECT_EQ(status::kReadError, platform::usbxpress::read(handle, buffer, 4, n, &_overlapped));
    // Closing a stale handle still succeeds.
    EXPECT_EQ(status::kSuccess, platform::usbxpress::close(handle));
    const DeviceHandle fresh = openFirst();
    EXPECT_EQ(status::kSuccess, checkRXQueue(fresh, n, state));
}

TEST_F(EmulatedBusTest, SerialNumberAndBootloaderTakeEffectAtTheNextPlugIn)
{
    auto d = plugIn("A1");
    DeviceHandle handle = openFirst();
    std::uint32_t written = 0;
    // The "S" command gets no reply and only records Z9 for the next plug-in.
    ASSERT_EQ(status::kSuccess, writeText(handle, "SZ9", written));
    EXPECT_EQ("A1", productString(0, StringOption::SerialNumber)) << "not before it is plugged in again";
    _bus->replug(d);
    EXPECT_EQ("Z9", productString(0, StringOption::SerialNumber));

    handle = openFirst();
    // B puts the dongle in its bootloader. It leaves the bus for the re-enumeration time and
    // returns with serial 00000 and firmware revision -1.
    ASSERT_EQ(status::kSuccess, writeText(handle, "B", written));
    std::uint32_t count = 9;
    ASSERT_EQ(status::kSuccess, getNumDevices(count));
    EXPECT_EQ(0u, count) << "re-enumerating";
    _clock->advance(_bus->timing().reenumeration);
    ASSERT_EQ(status::kSuccess, getNumDevices(count));
    EXPECT_EQ(1u, count);
    EXPECT_EQ("00000", productString(0, StringOption::SerialNumber));
    EXPECT_EQ(-1.0f, d.firmwareRevision());
    EXPECT_TRUE(d.inBootloader());
}

// Records the device-change messages of a window of the test thread.
class DeviceChangeWindow {
public:
    // Each WM_DEVICECHANGE message is read as a DeviceInterfaceBroadcast and recorded with the
    // device count at the moment it is handled, which shows whether the bus changed before the
    // notice was handled.
    DeviceChangeWindow() : _window(L"DeviceChangeTestWnd")
    {
        _window.on(WM_DEVICECHANGE, [this](msg::Message& m) {
            const auto* record = reinterpret_cast<const DeviceInterfaceBroadcast*>(m.lParam);
            std::uint32_t count = 0;
            (void)getNumDevices(count); // only the call is looked at
            events.push_back(
                {static_cast<std::uint32_t>(m.wParam), record->deviceType, record->classGuid, record->name, count});
            return 1;
        });
    }
    msg::WindowHandle handle() const { return _window.handle(); }

    struct Event {
        std::uint32_t code;
        std::uint32_t type;
        Guid guid;
        std::wstring name;
        std::uint32_t devicesWhenHandled;
    };
    // Filled in the order the messages are dispatched on this thread.
    std::vector<Event> events;

private:
    msg::MessageWindow _window;
};

TEST_F(EmulatedBusTest, ArrivalsAndRemovalsReachRegisteredWindows)
{
    DeviceChangeWindow window;
    DeviceChangeWindow otherClass;
    DeviceInterfaceBroadcast filter;
    filter.classGuid = kUsbXpressInterfaceClass;
    const auto registration = registerDeviceNotification(window.handle(), filter);
    ASSERT_NE(0u, registration);
    // Flipping one bit gives a different class, so otherClass must get no notices.
    filter.classGuid.data1 ^= 1;
    const auto otherRegistration = registerDeviceNotification(otherClass.handle(), filter);

    // Both dongles are attached in one call.
    const auto both = _bus->attach(std::vector<EmulatedDongleDescription>{dongle("A1"), dongle("B2")});
    // The notices appear only once pending messages are dispatched on this thread.
    msg::dispatchPendingMessages();
    ASSERT_EQ(2u, window.events.size()) << "one arrival per dongle";
    for (const auto& event : window.events) {
        EXPECT_EQ(DBT_DEVICEARRIVAL, event.code);
        EXPECT_EQ(DBT_DEVTYP_DEVICEINTERFACE, event.type);
        EXPECT_EQ(kUsbXpressInterfaceClass, event.guid);
        EXPECT_EQ(2u, event.devicesWhenHandled) << "both were in before the first arrival was raised";
    }
    EXPECT_NE(std::wstring::npos, window.events[0].name.find(L"A1"));
    EXPECT_NE(std::wstring::npos, window.events[1].name.find(L"B2"));
    EXPECT_TRUE(otherClass.events.empty());

    window.events.clear();
    _bus->detach(both);
    msg::dispatchPendingMessages();
    ASSERT_EQ(2u, window.events.size());
    EXPECT_EQ(DBT_DEVICEREMOVECOMPLETE, window.events[0].code);
    // Both dongles were gone before the first removal notice was handled.
    EXPECT_EQ(0u, window.events[0].devicesWhenHandled);

    window.events.clear();
    EXPECT_TRUE(unregisterDeviceNotification(registration));
    // A registration can be undone only once.
    EXPECT_FALSE(unregisterDeviceNotification(registration));
    plugIn("C3");
    msg::dispatchPendingMessages();
    EXPECT_TRUE(window.events.empty());
    (void)unregisterDeviceNotification(otherRegistration); // the notices are checked below

    // 12345 names no window, so registration returns 0 and sets ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(0u, registerDeviceNotification(msg::WindowHandle(12345), DeviceInterfaceBroadcast{}));
    EXPECT_EQ(platform::ERROR_INVALID_WINDOW_HANDLE, k::getLastError());
}

TEST_F(EmulatedBusTest, DriverAndVersions)
{
    EXPECT_EQ(std::optional<bool>(true), isDriverLoaded());
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    ASSERT_EQ(status::kSuccess, getDLLVersion(high, low));
    // The versions are checked against the values of a default EmulatedHardware.
    EXPECT_EQ(EmulatedHardware{}.libraryVersion.high, high);
    ASSERT_EQ(status::kSuccess, getDriverVersion(high, low));
    EXPECT_EQ(EmulatedHardware{}.driverVersion.high, high);

    _bus->setDriverLoaded(false);
    EXPECT_EQ(std::optional<bool>(false), isDriverLoaded());
    EXPECT_EQ(status::kDeviceNotFound, getDriverVersion(high, low));
    // A failing driver list makes the answer unknown, nullopt, with the last error set to 5.
    _bus->failDriverList(5);
    EXPECT_EQ(std::nullopt, isDriverLoaded());
    EXPECT_EQ(5u, k::getLastError());
}

// A manual clock that can move on by itself right after the bus worker's n-th reading of it, so that
// the worker finds the clock moved between two readings of its own at a point the test chooses. The
// worker is every thread but the test's. The move is announced to sleeping waits only when the test
// finishes it: a clock cannot wake anyone from inside a reading.
class ClockMovedUnderTheWorker final : public k::Clock {
public:
    // The reading is taken before any jump, so a move shows from the worker's next reading on. The
    // countdown is lowered by compare-exchange so that exactly one reading finds it at 1 and
    // applies the jump. Readings on the test's thread never count, and each other reading records
    // its thread as the worker.
    Duration now() const override
    {
        const Duration reading = _manual.now() + Duration(_moved.load());
        if (std::this_thread::get_id() != _test) {
            _worker = k::currentThreadId();
            int left = _countdown.load();
            while (left > 0 && !_countdown.compare_exchange_weak(left, left - 1)) {}
            if (left == 1)
                _moved += _jump.load();
        }
        return reading;
    }
    // The origin comes from the manual clock unchanged.
    std::int64_t originUtcTicks() const override { return _manual.originUtcTicks(); }
    // Returns the latest possible real time for every duration.
    RealTime realDeadline(Duration) const override { return RealTime::max(); }

    // Moves the clock on by `jump` right after the worker's `reading`-th reading from now.
    void moveAfterReading(Duration jump, int reading)
    {
        // The jump is stored before the countdown, because a reading checks the countdown first
        // and reads the jump only when the countdown reaches 1.
        _jump = jump.count();
        _countdown = reading;
    }
    // True once the jump has been applied, by a reading or by finishMove; also true before any
    // move is armed.
    bool moved() const { return _countdown.load() == 0; }
    // Makes the move now if the worker has not read the clock often enough, and wakes every wait.
    void finishMove()
    {
        // exchange(0) leaves the countdown at 0, so no later reading can apply the jump a second
        // time.
        if (_countdown.exchange(0) > 0)
            _moved += _jump.load();
        _manual.advance(Duration::zero());
    }
    // Wait statistics of the last thread other than the test's that read the clock.
    k::WaitStatistics worker() const { return k::waitStatistics(_worker.load()); }

private:
    // Captured when the clock is built, on the test's thread.
    const std::thread::id _test = std::this_thread::get_id();
    k::ManualClock _manual;
    // Total of the jumps applied so far, in Duration ticks, added to every reading.
    mutable std::atomic<Duration::rep> _moved{0};
    mutable std::atomic<int> _countdown{0};
    std::atomic<Duration::rep> _jump{0};
    mutable std::atomic<std::uint32_t> _worker{0};
};

// A reply is scheduled, and the clock moves to its due time right after the worker's first,
// second, ... reading of it (or, once the worker sleeps, at once): wherever the move falls, the worker
// wakes for the reply and ends the pending read. A worker that slept for a time counted from an
// earlier reading would sleep past it.
TEST(EmulatedBusWorkerTest, PendingReadEndsWhereverTheClockMovesBetweenTheWorkersReadings)
{
    // The worker may read the clock before the move is armed; rounds give every point several tries.
    for (int round = 0; round < 24; ++round) {
        // Readings 1 to 8, each tried three times over the 24 rounds.
        const int reading = round % 8 + 1;
        SCOPED_TRACE(reading);
        auto clock = std::make_shared<ClockMovedUnderTheWorker>();
        k::ScopedClock scopedClock(clock);
        auto bus = std::make_shared<EmulatedBus>(EmulatedHardware{}, std::make_shared<EchoFirmware>());
        ScopedBackend scopedBackend(bus);
        bus->attach(dongle("A1"));
        DeviceHandle handle = kInvalidDeviceHandle;
        ASSERT_EQ(status::kSuccess, open(0, handle));
        k::UniqueHandle readEnded(k::createEvent(true, false));
        k::UniqueHandle writeEnded(k::createEvent(true, false));
        Overlapped readRecord;
        readRecord.event = readEnded.get();
        Overlapped writeRecord;
        writeRecord.event = writeEnded.get();

        std::array<std::uint8_t, 2> buffer{};
        std::uint32_t moved = 0;
        // The worker must be asleep before the read and must sleep again after it, so each round
        // starts from the same state.
        ASSERT_TRUE(ormid::testing::eventually([&] { return clock->worker().asleep; }));
        std::uint64_t sleeps = clock->worker().sleeps;
        ASSERT_EQ(status::kIoPending, platform::usbxpress::read(handle, buffer.data(), 2, moved, &readRecord));
        ASSERT_TRUE(
            ormid::testing::eventually([&] { return clock->worker().asleep && clock->worker().sleeps > sleeps; }));

        // Armed once the reply is scheduled, which the write does before it returns; the worker wakes
        // for it meanwhile.
        sleeps = clock->worker().sleeps;
        const Bytes request = bytes("xy");
        ASSERT_EQ(status::kSuccess, write(handle, request.data(), 2, moved, &writeRecord));
        // The jump equals the reply time, so once it is made the reply is due.
        clock->moveAfterReading(bus->timing().dongleReply, reading);
        // Either the worker read the clock often enough, or it fell asleep first, in which case
        // finishMove makes the jump.
        ASSERT_TRUE(ormid::testing::eventually(
            [&] { return clock->moved() || (clock->worker().asleep && clock->worker().sleeps > sleeps); }));
        clock->finishMove();
        EXPECT_TRUE(ormid::testing::eventually([&] {
            return k::waitForSingleObject(readEnded.get(), 0) == platform::WAIT_OBJECT_0;
        })) << "the worker ends the read once the reply is due";
    }
}

TEST(EmulatedBusFirmwareTest, WithoutFirmwareADongleAnswersNothing)
{
    auto clock = std::make_shared<k::ManualClock>();
    k::ScopedClock scopedClock(clock);
    // The bus below is built without firmware and no default is installed, so nothing can answer.
    ASSERT_EQ(nullptr, defaultDongleFirmware()) << "this suite installs none";
    EmulatedHardware hardware;
    hardware.dongles.push_back(dongle("A1"));
    // The dongle is part of the hardware description at construction rather than attached later.
    ScopedBackend scoped(std::make_shared<EmulatedBus>(hardware));
    DeviceHandle handle = kInvalidDeviceHandle;
    ASSERT_EQ(status::kSuccess, open(0, handle));
    Overlapped overlapped;
    overlapped.event = k::createEvent(true, false);
    const std::uint8_t request[] = {1, 2};
    std::uint32_t n = 0;
    ASSERT_EQ(status::kSuccess, write(handle, request, 2, n, &overlapped));
    // A whole second is far beyond any reply time the other tests use.
    clock->advance(1s);
    std::uint32_t state = 0;
    ASSERT_EQ(status::kSuccess, checkRXQueue(handle, n, state));
    EXPECT_EQ(0u, n);
    (void)k::closeHandle(overlapped.event); // the test's own handle is open
}

} // namespace
