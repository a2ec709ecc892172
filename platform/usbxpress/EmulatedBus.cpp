// The emulated bus's engine: the schedule of replies and transfers, the dongles' firmware at work,
// plugging in and out, the worker that brings the bus up to the clock's time, and the bus's life
// and scenario controls. The library's entry points are in EmulatedLibraryCalls.cpp, the test-facing
// dongle in EmulatedDongle.cpp; what they share is in EmulatedBusState.h.

#include "platform/usbxpress/EmulatedBus.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/usbxpress/DeviceNotification.h"
#include "platform/usbxpress/EmulatedBusState.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <thread>

namespace ormid::platform::usbxpress {

namespace k = platform::kernel;

namespace {

// The most bytes a receive queue holds; what arrives beyond is lost and reported as an overrun.
constexpr std::size_t kReceiveQueueCapacity = 1u << 20;
// The most requests a dongle remembers for requests().
constexpr std::size_t kRequestHistory = 1000;

// Holds the process-wide default firmware behind its own mutex, apart from any bus lock, so the
// default can be set or read while buses run.
struct FirmwareSlot {
    std::mutex lock;
    std::shared_ptr<const DongleFirmware> firmware;
};

FirmwareSlot& firmwareSlot()
{
    // Allocated once and never deleted, so a call made late in shutdown, after static objects are
    // destroyed, still finds the slot.
    static FirmwareSlot* const instance = new FirmwareSlot();
    return *instance;
}

} // namespace

// A request already being answered keeps the firmware it looked up, because handleRequest holds
// its own shared pointer to it.
void setDefaultDongleFirmware(std::shared_ptr<const DongleFirmware> firmware)
{
    auto& slot = firmwareSlot();
    std::lock_guard guard(slot.lock);
    slot.firmware = std::move(firmware);
}

// Returns a copy of the pointer, so the firmware stays alive for the caller even if another thread
// replaces the default meanwhile.
std::shared_ptr<const DongleFirmware> defaultDongleFirmware()
{
    auto& slot = firmwareSlot();
    std::lock_guard guard(slot.lock);
    return slot.firmware;
}

namespace detail {

// The lock is released before any announcement is raised, so a receiver that calls back into the
// bus can take the lock; announcements go out in the order they were collected.
Session::~Session()
{
    _guard.unlock();
    for (const auto& [code, name] : _announcements)
        broadcastDeviceChange(code, kUsbXpressInterfaceClass, name);
}

Duration now() { return k::clock().now(); }

// The overlapped's internal field carries the error and internalHigh the bytes moved; the transfer
// is not removed from any list here, so callers erase it themselves.
void endTransfer(Transfer& transfer, std::uint32_t error, std::uint32_t moved)
{
    transfer.overlapped->internal = error;
    transfer.overlapped->internalHigh = moved;
    (void)k::setEvent(transfer.overlapped->event); // the caller's event is open while its transfer is
}

// erase returns the next element, so the loop advances only when it keeps a transfer; with no
// handle given, every transfer ends, each with 0 bytes moved.
void abortTransfers(DongleState& dongle, std::uint32_t error, std::optional<DeviceHandle> handle)
{
    auto& transfers = dongle.transfers;
    for (auto it = transfers.begin(); it != transfers.end();) {
        if (!handle || it->handle == *handle) {
            endTransfer(*it, error, 0);
            it = transfers.erase(it);
        } else {
            ++it;
        }
    }
}

// Clears the receive queue, overrun flag and schedule, so nothing from an earlier plug-in reaches
// the new one; announce is false only for dongles present when the bus is built.
void plugIn(Session& session, const std::shared_ptr<DongleState>& dongle, bool announce)
{
    // A serial number set by the firmware while the dongle was plugged in takes effect here, once,
    // and is then forgotten.
    if (dongle->nextSerialNumber) {
        dongle->description.serialNumber = *dongle->nextSerialNumber;
        dongle->nextSerialNumber.reset();
    }
    dongle->attached = true;
    // Handles record the attachment they were opened in, so bumping it makes handles from the
    // previous plug-in stale: opened at 1, after a replug the dongle is at 2.
    ++dongle->attachment;
    dongle->arrivalDue.reset();
    dongle->receiveQueue.clear();
    dongle->overrun = false;
    dongle->scheduled.clear();
    // Appended at the end: a dongle's index is its position in this list, so a newly plugged
    // dongle takes the last index.
    session.bus.attached.push_back(dongle);
    if (announce)
        session.announce(DBT_DEVICEARRIVAL, *dongle);
}

// Leaves the re-enumeration list and drops arrivalDue even when not attached, so detaching a
// re-enumerating dongle stops it from coming back; the early return then avoids a second removal.
void unplug(Session& session, const std::shared_ptr<DongleState>& dongle)
{
    auto& reenumerating = session.bus.reenumerating;
    std::erase(reenumerating, dongle);
    dongle->arrivalDue.reset();
    if (!dongle->attached)
        return;
    std::erase(session.bus.attached, dongle);
    dongle->attached = false;
    // The dongle stays in bus.busy until the next catch-up, which drops it because it is no longer
    // attached.
    abortTransfers(*dongle, ERROR_DEVICE_NOT_CONNECTED);
    dongle->receiveQueue.clear();
    dongle->scheduled.clear();
    session.announce(DBT_DEVICEREMOVECOMPLETE, *dongle);
}

void markBusy(BusState& bus, DongleState& dongle)
{
    // The busy flag keeps each dongle at most once in bus.busy; shared_from_this needs the dongle
    // to be owned by a shared_ptr.
    if (dongle.busy)
        return;
    dongle.busy = true;
    bus.busy.push_back(dongle.shared_from_this());
}

void schedule(BusState& bus, DongleState& dongle, Duration due, Bytes bytes)
{
    markBusy(bus, dongle);
    // upper_bound finds the first delivery due strictly later, so equal due times keep their
    // order: with dues 5, 10, 10, 20 a new 10 goes after both 10s, before 20.
    const auto after = std::upper_bound(dongle.scheduled.begin(), dongle.scheduled.end(), due,
                                        [](Duration d, const detail::Delivery& delivery) { return d < delivery.due; });
    dongle.scheduled.insert(after, detail::Delivery{due, std::move(bytes)});
}

void pushReceived(DongleState& dongle, const Bytes& bytes)
{
    for (const std::uint8_t byte : bytes) {
        // Stops at capacity and loses the rest of this delivery: with room for 2 bytes, a 5-byte
        // delivery adds 2 and drops 3, setting overrun.
        if (dongle.receiveQueue.size() >= kReceiveQueueCapacity) {
            dongle.overrun = true;
            return;
        }
        dongle.receiveQueue.push_back(byte);
    }
}

std::uint32_t takeReceived(DongleState& dongle, std::uint8_t* buffer, std::uint32_t size)
{
    // Takes the smaller of the buffer size and the queue length: size 64 with 10 queued takes 10;
    // size 0 takes nothing.
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(size, dongle.receiveQueue.size()));
    std::copy_n(dongle.receiveQueue.begin(), count, buffer);
    dongle.receiveQueue.erase(dongle.receiveQueue.begin(), dongle.receiveQueue.begin() + count);
    return count;
}

// What the firmware sees of its dongle while it answers one request; the bus lock is held.
class Context final : public FirmwareContext {
public:
    // The shared pointer keeps the dongle alive while the firmware answers.
    Context(Session& session, std::shared_ptr<DongleState> dongle) : _session(session), _dongle(std::move(dongle)) {}

    std::string serialNumber() const override { return _dongle->serialNumber(); }
    float firmwareRevision() const override { return _dongle->firmwareRevision(); }
    bool inBootloader() const override { return _dongle->description.bootloader; }
    // A reference into the dongle's description, valid only while this request is answered under
    // the bus lock.
    std::vector<EmulatedTransmitter>& transmitters() override { return _dongle->description.transmitters; }
    std::optional<std::uint8_t> saveAnswer() const override { return _dongle->saveAnswer; }
    const EmulatedTiming& timing() const override { return _session.bus.timing; }

    void reply(Bytes bytes, Duration after) override
    {
        // A reply from a dongle no longer attached is dropped, for example after the firmware
        // re-enumerated it earlier in the same request.
        if (!_dongle->attached)
            return;
        // Each reply consumes the next shape in order; without one the default shape gives one
        // delivery with no extra delay.
        ReplyShape shape;
        if (!_dongle->shapes.empty()) {
            shape = std::move(_dongle->shapes.front());
            _dongle->shapes.pop_front();
        }
        if (shape.drop)
            return;
        if (shape.replaceWith)
            bytes = std::move(*shape.replaceWith);
        const Duration due = now() + after + shape.extraDelay;
        // parts is clamped to at least 1 and the part size rounds up: 10 bytes in 3 parts gives 4,
        // 4 and 2 at due, due+gap, due+2·gap; 10 bytes in 6 parts gives size 2 and only five
        // deliveries.
        const auto parts = static_cast<std::size_t>(std::max(shape.parts, 1));
        const std::size_t partSize = (bytes.size() + parts - 1) / parts;
        // Empty bytes give part size 0 and are scheduled as a single empty delivery.
        if (parts == 1 || partSize == 0) {
            schedule(_session.bus, *_dongle, due, std::move(bytes));
        } else {
            for (std::size_t i = 0, offset = 0; offset < bytes.size(); ++i, offset += partSize) {
                const std::size_t end = std::min(bytes.size(), offset + partSize);
                schedule(_session.bus, *_dongle, due + static_cast<Duration::rep>(i) * shape.partGap,
                         Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                               bytes.begin() + static_cast<std::ptrdiff_t>(end)));
            }
        }
        // Wakes the worker so it re-arms its alarm for a due time that may be earlier than the one
        // it sleeps toward.
        _session.reschedule();
    }

    void enterBootloader() override
    {
        // Set before reenumerate, so the removal is announced with the link name computed in
        // bootloader state.
        _dongle->description.bootloader = true;
        reenumerate();
    }

    void setNextSerialNumber(std::string serialNumber) override { _dongle->nextSerialNumber = std::move(serialNumber); }

    void reenumerate() override
    {
        if (!_dongle->attached)
            return;
        unplug(_session, _dongle);
        // arrivalDue is set after unplug, which resets it; catchUp plugs the dongle in again once
        // this time is reached.
        _dongle->arrivalDue = now() + _session.bus.timing.reenumeration;
        _session.bus.reenumerating.push_back(_dongle);
        _session.reschedule();
    }

private:
    Session& _session;
    std::shared_ptr<DongleState> _dongle;
};

// The history keeps the newest kRequestHistory requests, dropping the oldest; a request is
// recorded even when no firmware answers it.
void handleRequest(Session& session, const std::shared_ptr<DongleState>& dongle, Bytes request)
{
    if (dongle->requests.size() >= kRequestHistory)
        dongle->requests.pop_front();
    dongle->requests.push_back(request);
    // The bus's own firmware wins; otherwise the default is looked up at each request, so changing
    // the default affects later requests.
    const auto firmware = session.bus.firmware ? session.bus.firmware : defaultDongleFirmware();
    if (!firmware)
        return;
    Context context(session, dongle);
    // The firmware runs under the bus lock, so it must not call public bus methods, which would
    // lock the non-recursive mutex a second time.
    firmware->handleRequest(context, request);
}

void catchUp(Session& session)
{
    auto& bus = session.bus;
    // Repeats until a pass changes nothing: a write ending at t runs the firmware, whose reply
    // with no delay is delivered on the next pass, and a pending read ends on the pass after.
    for (bool changed = true; changed;) {
        changed = false;
        const Duration t = now();

        // A copy, because due dongles are erased from the list inside the loop.
        const auto arriving = bus.reenumerating;
        for (const auto& dongle : arriving) {
            if (dongle->arrivalDue && *dongle->arrivalDue <= t) {
                std::erase(bus.reenumerating, dongle);
                plugIn(session, dongle, true);
                changed = true;
            }
        }

        // A copy: what the firmware does for a request may add dongles to the list.
        const auto busy = bus.busy;
        for (const auto& dongle : busy) {
            if (!dongle->attached)
                continue;
            auto& scheduled = dongle->scheduled;
            // Deliveries are sorted by due time, so the first one not yet due stops the loop.
            while (!scheduled.empty() && scheduled.front().due <= t) {
                pushReceived(*dongle, scheduled.front().bytes);
                scheduled.erase(scheduled.begin());
                changed = true;
            }
            // attached is checked again because the firmware may re-enumerate the dongle, which
            // aborts and clears its transfers.
            for (std::size_t i = 0; i < dongle->transfers.size() && dongle->attached;) {
                Transfer& transfer = dongle->transfers[i];
                if (transfer.due && *transfer.due <= t) {
                    // Moved out and erased before it ends and before the firmware runs, so the
                    // vector may change during the request without invalidating it.
                    Transfer ended = std::move(transfer);
                    dongle->transfers.erase(dongle->transfers.begin() + static_cast<std::ptrdiff_t>(i));
                    if (ended.failure != ERROR_SUCCESS) {
                        endTransfer(ended, ended.failure, 0);
                    } else {
                        // A successful write moves all its bytes, and only then does the firmware
                        // receive them.
                        const auto moved = static_cast<std::uint32_t>(ended.data.size());
                        endTransfer(ended, 0, moved);
                        handleRequest(session, dongle, std::move(ended.data));
                    }
                    changed = true;
                } else if (transfer.isRead && !transfer.due && !transfer.stalled && !dongle->receiveQueue.empty()) {
                    const std::uint32_t moved = takeReceived(*dongle, transfer.buffer, transfer.size);
                    endTransfer(transfer, 0, moved);
                    dongle->transfers.erase(dongle->transfers.begin() + static_cast<std::ptrdiff_t>(i));
                    changed = true;
                } else {
                    ++i;
                }
            }
        }
        std::erase_if(bus.busy, [](const std::shared_ptr<DongleState>& dongle) {
            // The flag is cleared along with the entry, so markBusy can add the dongle again
            // later.
            dongle->busy = dongle->attached && (!dongle->scheduled.empty() || !dongle->transfers.empty());
            return !dongle->busy;
        });
    }
}

// The earliest time at which something happens by itself.
std::optional<Duration> nextDue(const BusState& bus)
{
    // Reads without a due time count for nothing here, since they end only on data; none due lets
    // the worker cancel its alarm and wait only to be woken.
    std::optional<Duration> next;
    const auto consider = [&next](Duration due) {
        if (!next || due < *next)
            next = due;
    };
    for (const auto& dongle : bus.reenumerating)
        if (dongle->arrivalDue)
            consider(*dongle->arrivalDue);
    for (const auto& dongle : bus.busy) {
        if (!dongle->attached)
            continue;
        if (!dongle->scheduled.empty())
            consider(dongle->scheduled.front().due);
        for (const auto& transfer : dongle->transfers)
            if (transfer.due)
                consider(*transfer.due);
    }
    return next;
}

std::optional<Fault> takeFault(DongleState& dongle, Operation operation)
{
    const auto it = dongle.faults.find(operation);
    if (it == dongle.faults.end() || it->second.empty())
        return std::nullopt;
    Fault fault = it->second.front();
    // The fault is copied before counting down: times 2 returns twice, then pops; -1 never counts
    // down, so it stays and holds back later faults of the operation.
    if (fault.times > 0 && --it->second.front().times == 0)
        it->second.pop_front();
    return fault;
}

int failWith(const Fault& fault)
{
    // Only kSystemErrorCode sets the last error; any other status is just returned.
    if (fault.status == status::kSystemErrorCode)
        k::setLastError(fault.error);
    return fault.status;
}

// Appends behind earlier faults of the operation; the map creates the queue on first use.
void addFault(DongleState& dongle, Operation operation, Fault fault) { dongle.faults[operation].push_back(fault); }

// Arms the alarm for the clock time `due` itself rather than for a time from now: a clock that moves
// on between reading the schedule and going to sleep must not push the wake-up later (a manual
// clock moved in that gap would otherwise leave the worker asleep for good).
void armAlarm(k::Handle alarm, Duration due)
{
    // In whole 100-nanosecond units, rounded up so that the alarm never rings before `due`.
    const std::int64_t dueUtc = k::clock().originUtcTicks() + (due.count() + 99) / 100;
    // Period 0 rings once; due counts from the clock's origin, so 150 gives 2 units past the
    // origin's UTC ticks.
    static_cast<void>(k::setWaitableTimerAt(alarm, dueUtc, 0)); // the bus's own timer: cannot fail
}

void worker(BusState& bus)
{
    // The order is irrelevant: the loop looks at everything again whichever handle ends the wait.
    const std::array<k::Handle, 2> wakers{bus.wake.get(), bus.alarm.get()};
    for (;;) {
        {
            // Each round holds the lock only while catching up and arming; announcements are
            // raised when the session ends, before the wait.
            Session session(bus);
            // Read under the lock, where the destructor sets it.
            if (bus.stopping)
                return;
            catchUp(session);
            if (const auto next = nextDue(bus))
                armAlarm(bus.alarm.get(), *next);
            else
                static_cast<void>(k::cancelWaitableTimer(bus.alarm.get()));
        }
        (void)k::waitForMultipleObjects(wakers, INFINITE); // woken or due: the loop looks again either way
    }
}

} // namespace detail

// ---- EmulatedBus ------------------------------------------------------------------------------

EmulatedBus::EmulatedBus(const EmulatedHardware& hardware, std::shared_ptr<const DongleFirmware> firmware)
    : _state(std::make_shared<BusState>())
{
    // Settings are copied before any dongle is plugged in.
    auto& bus = *_state;
    bus.driverLoaded = hardware.driverLoaded;
    bus.libraryVersion = hardware.libraryVersion;
    bus.driverVersion = hardware.driverVersion;
    bus.timing = hardware.timing;
    bus.firmware = std::move(firmware);
    {
        // The described dongles are plugged in already when the bus comes up: no arrivals.
        Session session(bus);
        for (const auto& description : hardware.dongles) {
            auto dongle = std::make_shared<DongleState>();
            dongle->description = description;
            plugIn(session, dongle, false);
        }
    }
    // Started last; the lambda holds its own shared pointer, so the bus state lives as long as the
    // thread's function does, and dongle handles may keep it longer.
    bus.worker = std::thread([state = _state] { worker(*state); });
}

EmulatedBus::~EmulatedBus()
{
    {
        std::lock_guard guard(_state->lock);
        // Set under the lock so the worker sees it at its next session; the event then breaks its
        // wait, and join completes before the bus state is released.
        _state->stopping = true;
    }
    (void)k::setEvent(_state->wake.get()); // the bus state owns the event
    _state->worker.join();
}

EmulatedDongle EmulatedBus::attach(const EmulatedDongleDescription& description)
{
    // Delegates to the vector form and returns its one handle.
    return attach(std::vector<EmulatedDongleDescription>{description}).front();
}

std::vector<EmulatedDongle> EmulatedBus::attach(const std::vector<EmulatedDongleDescription>& descriptions)
{
    std::vector<EmulatedDongle> added;
    Session session(*_state);
    for (const auto& description : descriptions) {
        auto dongle = std::make_shared<DongleState>();
        dongle->description = description;
        // All are plugged in under one session; their arrivals are raised in the given order once
        // the lock is released.
        plugIn(session, dongle, true);
        added.push_back(EmulatedDongle(_state, dongle));
    }
    return added;
}

void EmulatedBus::detach(const EmulatedDongle& dongle) { detach(std::vector<EmulatedDongle>{dongle}); }

void EmulatedBus::detach(const std::vector<EmulatedDongle>& dongles)
{
    Session session(*_state);
    // Empty handles are skipped.
    for (const auto& dongle : dongles)
        if (dongle._dongle)
            unplug(session, dongle._dongle);
}

void EmulatedBus::replug(const EmulatedDongle& dongle)
{
    if (!dongle._dongle)
        return;
    Session session(*_state);
    // Removal then arrival, both raised after the lock is released; the attachment bump makes old
    // handles stale; a dongle not attached gets only an arrival.
    unplug(session, dongle._dongle);
    plugIn(session, dongle._dongle, true);
}

std::vector<EmulatedDongle> EmulatedBus::dongles() const
{
    // Catches up first, so a re-enumerated dongle whose time has come is already listed.
    CaughtUpSession session(*_state);
    std::vector<EmulatedDongle> result;
    for (const auto& dongle : _state->attached)
        result.push_back(EmulatedDongle(_state, dongle));
    return result;
}

EmulatedDongle EmulatedBus::find(std::string_view serialNumber) const
{
    CaughtUpSession session(*_state);
    for (const auto& dongle : _state->attached)
        if (dongle->serialNumber() == serialNumber)
            return EmulatedDongle(_state, dongle);
    return {};
}

void EmulatedBus::setDriverLoaded(bool loaded)
{
    std::lock_guard guard(_state->lock);
    _state->driverLoaded = loaded;
}

void EmulatedBus::failDriverList(std::uint32_t error)
{
    std::lock_guard guard(_state->lock);
    _state->driverListError = error;
}

void EmulatedBus::failNextDeviceCount(int status, std::uint32_t systemError)
{
    std::lock_guard guard(_state->lock);
    // Replaces any device-count fault still pending.
    _state->deviceCountFault.emplace(status, systemError);
}

EmulatedTiming EmulatedBus::timing() const
{
    std::lock_guard guard(_state->lock);
    return _state->timing;
}

void EmulatedBus::setTiming(const EmulatedTiming& timing)
{
    std::lock_guard guard(_state->lock);
    // Later replies and re-enumerations use the new timing; due times already set are absolute and
    // stay as they were.
    _state->timing = timing;
}

} // namespace ormid::platform::usbxpress
