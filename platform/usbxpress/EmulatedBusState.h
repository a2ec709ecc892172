#pragma once

// The emulated bus's state, shared by the three parts of the bus: the engine (EmulatedBus.cpp: the
// schedule, the firmware's requests, plugging in and out, the worker and the scenario controls), the
// library's entry points (EmulatedLibraryCalls.cpp) and the test-facing dongle (EmulatedDongle.cpp).
// Everything here is touched only with the bus lock held, which a Session takes; a CaughtUpSession
// also brings the bus up to the clock's time first. Private to the emulated bus.

#include "platform/kernel/Clock.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Handle.h"
#include "platform/kernel/Sync.h"
#include "platform/text/CodePage.h"
#include "platform/usbxpress/EmulatedBus.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ormid::platform::usbxpress {

namespace detail {

using Duration = kernel::Clock::Duration;

// A dongle in its bootloader reports this serial number and firmware revision.
constexpr char kBootloaderSerialNumber[] = "00000";
constexpr float kBootloaderFirmwareRevision = -1.0f;

struct Fault {
    enum class Kind { Fail, Stall, FailCompletion, Short };
    Kind kind = Kind::Fail;
    int status = status::kSuccess;
    std::uint32_t error = ERROR_SUCCESS;
    std::uint32_t bytes = 0;
    int times = 1; // -1: every call
};

struct Delivery {
    Duration due;
    Bytes bytes;
};

// A transfer that did not end at once.
struct Transfer {
    Transfer(DeviceHandle handle, Overlapped* overlapped, bool isRead)
        : handle(handle), overlapped(overlapped), isRead(isRead)
    {}

    DeviceHandle handle;
    Overlapped* overlapped;
    bool isRead;
    std::uint8_t* buffer = nullptr;        // read
    std::uint32_t size = 0;                // read: the most bytes it takes
    Bytes data;                            // write: what the dongle receives when it ends
    std::optional<Duration> due;           // when it ends by itself; none: a read ends on data
    std::uint32_t failure = ERROR_SUCCESS; // the error it ends with at `due`
    bool stalled = false;                  // it never ends by itself
};

// Made by make_shared: the bus keeps the dongles that have work by their shared pointer.
struct DongleState : std::enable_shared_from_this<DongleState> {
    EmulatedDongleDescription description;
    std::optional<std::string> nextSerialNumber;
    bool attached = false;
    std::uint64_t attachment = 0;       // counts the plug-ins; a handle belongs to one of them
    std::optional<Duration> arrivalDue; // re-enumerating: plugged in again at this time

    std::deque<std::uint8_t> receiveQueue;
    bool overrun = false;
    std::vector<Delivery> scheduled; // ordered by due time
    std::vector<Transfer> transfers;
    bool busy = false; // in the bus's list of dongles with work
    std::deque<Bytes> requests;

    std::map<Operation, std::deque<Fault>> faults;
    std::map<StringOption, int> stringFailures;
    std::deque<ReplyShape> shapes;
    std::optional<std::uint8_t> saveAnswer;

    std::string serialNumber() const
    {
        return description.bootloader ? std::string(kBootloaderSerialNumber) : description.serialNumber;
    }
    float firmwareRevision() const
    {
        return description.bootloader ? kBootloaderFirmwareRevision : description.firmwareRevision;
    }
    std::string linkName() const
    {
        if (!description.linkName.empty())
            return description.linkName;
        // A device path as the library reports it: bus, vendor and product, serial number, class.
        return "\\\\?\\usb#vid_" + description.vendorId + "&pid_" + description.productId + "#" + serialNumber() +
               "#{3c5e1462-5695-4e18-876b-f3f3d08aaf18}";
    }
    std::string string(StringOption option) const
    {
        switch (option) {
        case StringOption::SerialNumber: return serialNumber();
        case StringOption::Description: return description.description;
        case StringOption::LinkName: return linkName();
        case StringOption::VendorId: return description.vendorId;
        case StringOption::ProductId: return description.productId;
        }
        return {};
    }
};

struct OpenHandle {
    std::shared_ptr<DongleState> dongle;
    std::uint64_t attachment = 0;
};

struct BusState {
    std::mutex lock;                                    // guards the whole bus state and every dongle state on the bus
    std::vector<std::shared_ptr<DongleState>> attached; // index order
    std::vector<std::shared_ptr<DongleState>> reenumerating;
    // The dongles with replies on their way or transfers pending, each once (and maybe some that
    // have since finished, until the next catch-up drops them): only they can have anything due, so
    // bringing the bus up to the clock's time costs the same however many dongles are plugged in.
    std::vector<std::shared_ptr<DongleState>> busy;
    std::map<DeviceHandle, OpenHandle> handles;
    DeviceHandle nextHandle = 0x100;

    bool driverLoaded = true;
    std::uint32_t driverListError = ERROR_SUCCESS;
    EmulatedVersion libraryVersion;
    EmulatedVersion driverVersion;
    EmulatedTiming timing;
    std::optional<std::pair<int, std::uint32_t>> deviceCountFault;
    std::shared_ptr<const DongleFirmware> firmware;

    kernel::UniqueHandle wake{kernel::createEvent(false, false)}; // auto-reset: the worker looks at the schedule again
    kernel::UniqueHandle alarm{
        kernel::createWaitableTimer(false)}; // auto-reset timer: due when the next thing happens by itself
    bool stopping = false;
    std::thread worker;
};

// Holds the bus lock; raises the arrivals and removals it collected once the lock is released.
class Session {
public:
    explicit Session(BusState& bus) : bus(bus), _guard(bus.lock) {}
    // Releases the lock, then raises what was collected.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void announce(std::uint32_t code, const DongleState& dongle)
    {
        _announcements.emplace_back(code, platform::text::ansiToWide(dongle.linkName()));
    }
    // The worker must look at the schedule again.
    void reschedule() { (void)kernel::setEvent(bus.wake.get()); } // the bus state owns the event

    BusState& bus;

private:
    std::unique_lock<std::mutex> _guard;
    std::vector<std::pair<std::uint32_t, std::wstring>> _announcements;
};

// Brings the bus up to the clock's time: replies reach their queues, transfers end, re-enumerated
// dongles arrive. Repeats until nothing more is due now (a reply may be due at once).
void catchUp(Session& session);

// The bus lock, taken and then the bus brought up to the clock's time: what nearly every call does
// first, so that what it sees does not depend on the worker thread.
class CaughtUpSession : public Session {
public:
    explicit CaughtUpSession(BusState& bus) : Session(bus) { catchUp(*this); }
};

Duration now();
// Ends the transfer with the error and the bytes moved, and sets its caller's event.
void endTransfer(Transfer& transfer, std::uint32_t error, std::uint32_t moved);
// Ends every pending transfer of the dongle (of one handle, when given) with the error.
void abortTransfers(DongleState& dongle, std::uint32_t error, std::optional<DeviceHandle> handle = std::nullopt);
// Puts the dongle in the bus's list of dongles with work, once.
void markBusy(BusState& bus, DongleState& dongle);
// Queues bytes to reach the dongle's receive queue at `due`.
void schedule(BusState& bus, DongleState& dongle, Duration due, Bytes bytes);
// Takes up to `size` bytes from the receive queue into `buffer`; the number taken.
std::uint32_t takeReceived(DongleState& dongle, std::uint8_t* buffer, std::uint32_t size);
// The dongle's firmware answers one request written to it.
void handleRequest(Session& session, const std::shared_ptr<DongleState>& dongle, Bytes request);
// The next injected fault of the operation, consumed; none when there is none.
std::optional<Fault> takeFault(DongleState& dongle, Operation operation);
// The status of a failing fault, with its system error set as the last error where it has one.
[[nodiscard]] int failWith(const Fault& fault);
void addFault(DongleState& dongle, Operation operation, Fault fault);

} // namespace detail

using detail::BusState;
using detail::CaughtUpSession;
using detail::DongleState;
using detail::Duration;
using detail::Fault;
using detail::now;
using detail::Session;
using detail::Transfer;

} // namespace ormid::platform::usbxpress
