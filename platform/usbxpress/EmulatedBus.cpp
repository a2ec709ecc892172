#include "platform/usbxpress/EmulatedBus.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/text/CodePage.h"
#include "platform/usbxpress/DeviceNotification.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform::usbxpress {

namespace k = platform::kernel;
using Duration = k::Clock::Duration;

namespace {

// The most bytes a receive queue holds; what arrives beyond is lost and reported as an overrun.
constexpr std::size_t kReceiveQueueCapacity = 1u << 20;
// The most requests a dongle remembers for requests().
constexpr std::size_t kRequestHistory = 1000;

constexpr char kBootloaderSerialNumber[] = "00000";
constexpr float kBootloaderFirmwareRevision = -1.0f;

struct FirmwareSlot {
    std::mutex lock;
    std::shared_ptr<const DongleFirmware> firmware;
};

FirmwareSlot& firmwareSlot()
{
    static FirmwareSlot* const instance = new FirmwareSlot();
    return *instance;
}

} // namespace

void setDefaultDongleFirmware(std::shared_ptr<const DongleFirmware> firmware)
{
    auto& slot = firmwareSlot();
    std::lock_guard guard(slot.lock);
    slot.firmware = std::move(firmware);
}

std::shared_ptr<const DongleFirmware> defaultDongleFirmware()
{
    auto& slot = firmwareSlot();
    std::lock_guard guard(slot.lock);
    return slot.firmware;
}

namespace detail {

struct Fault {
    enum class Kind { Fail, Stall, FailCompletion, Short };
    Kind kind = Kind::Fail;
    int status = 0;
    std::uint32_t error = 0;
    std::uint32_t bytes = 0;
    int times = 1;  // -1: every call
};

struct Delivery {
    Duration due;
    Bytes bytes;
};

// A transfer that did not end at once.
struct Transfer {
    Transfer(DeviceHandle handle, Overlapped* overlapped, bool isRead)
        : handle(handle), overlapped(overlapped), isRead(isRead)
    {
    }

    DeviceHandle handle;
    Overlapped* overlapped;
    bool isRead;
    std::uint8_t* buffer = nullptr;  // read
    std::uint32_t size = 0;          // read: the most bytes it takes
    Bytes data;                      // write: what the dongle receives when it ends
    std::optional<Duration> due;     // when it ends by itself; none: a read ends on data
    std::uint32_t failure = 0;       // the error it ends with at `due`
    bool stalled = false;            // it never ends by itself
};

struct DongleState {
    EmulatedDongleDescription description;
    std::optional<std::string> nextSerialNumber;
    bool attached = false;
    std::uint64_t attachment = 0;  // counts the plug-ins; a handle belongs to one of them
    std::optional<Duration> arrivalDue;  // re-enumerating: plugged in again at this time

    std::deque<std::uint8_t> receiveQueue;
    bool overrun = false;
    std::vector<Delivery> scheduled;  // ordered by due time
    std::vector<Transfer> transfers;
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
    std::mutex lock;
    std::vector<std::shared_ptr<DongleState>> attached;  // index order
    std::vector<std::shared_ptr<DongleState>> reenumerating;
    std::map<DeviceHandle, OpenHandle> handles;
    DeviceHandle nextHandle = 0x100;

    bool driverLoaded = true;
    std::uint32_t driverListError = 0;
    EmulatedVersion libraryVersion;
    EmulatedVersion driverVersion;
    EmulatedTiming timing;
    std::optional<std::pair<int, std::uint32_t>> deviceCountFault;
    std::shared_ptr<const DongleFirmware> firmware;

    k::Handle wake;   // auto-reset: the worker looks at the schedule again
    k::Handle alarm;  // auto-reset timer: due when the next thing happens by itself
    bool stopping = false;
    std::thread worker;
};

} // namespace detail

using detail::BusState;
using detail::DongleState;
using detail::Fault;
using detail::Transfer;

namespace {

// Holds the bus lock; raises the arrivals and removals it collected once the lock is released.
class Session {
public:
    explicit Session(BusState& bus) : bus(bus), _guard(bus.lock) {}
    ~Session()
    {
        _guard.unlock();
        for (const auto& [code, name] : _announcements)
            broadcastDeviceChange(code, kUsbXpressInterfaceClass, name);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void announce(std::uint32_t code, const DongleState& dongle)
    {
        _announcements.emplace_back(code, text::ansiToWide(dongle.linkName()));
    }
    // The worker must look at the schedule again.
    void reschedule() { k::setEvent(bus.wake); }

    BusState& bus;

private:
    std::unique_lock<std::mutex> _guard;
    std::vector<std::pair<std::uint32_t, std::wstring>> _announcements;
};

Duration now() { return k::clock().now(); }

void endTransfer(Transfer& transfer, std::uint32_t error, std::uint32_t moved)
{
    transfer.overlapped->internal = error;
    transfer.overlapped->internalHigh = moved;
    k::setEvent(transfer.overlapped->event);
}

// Ends every pending transfer of the dongle (of one handle, when given) with the error.
void abortTransfers(DongleState& dongle, std::uint32_t error, std::optional<DeviceHandle> handle = std::nullopt)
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

void plugIn(Session& session, const std::shared_ptr<DongleState>& dongle, bool announce)
{
    if (dongle->nextSerialNumber) {
        dongle->description.serialNumber = *dongle->nextSerialNumber;
        dongle->nextSerialNumber.reset();
    }
    dongle->attached = true;
    ++dongle->attachment;
    dongle->arrivalDue.reset();
    dongle->receiveQueue.clear();
    dongle->overrun = false;
    dongle->scheduled.clear();
    session.bus.attached.push_back(dongle);
    if (announce)
        session.announce(DBT_DEVICEARRIVAL, *dongle);
}

void unplug(Session& session, const std::shared_ptr<DongleState>& dongle)
{
    auto& reenumerating = session.bus.reenumerating;
    std::erase(reenumerating, dongle);
    dongle->arrivalDue.reset();
    if (!dongle->attached)
        return;
    std::erase(session.bus.attached, dongle);
    dongle->attached = false;
    abortTransfers(*dongle, ERROR_DEVICE_NOT_CONNECTED);
    dongle->receiveQueue.clear();
    dongle->scheduled.clear();
    session.announce(DBT_DEVICEREMOVECOMPLETE, *dongle);
}

void schedule(DongleState& dongle, Duration due, Bytes bytes)
{
    const auto after = std::upper_bound(dongle.scheduled.begin(), dongle.scheduled.end(), due,
                                        [](Duration d, const detail::Delivery& delivery) { return d < delivery.due; });
    dongle.scheduled.insert(after, detail::Delivery{due, std::move(bytes)});
}

void pushReceived(DongleState& dongle, const Bytes& bytes)
{
    for (const std::uint8_t byte : bytes) {
        if (dongle.receiveQueue.size() >= kReceiveQueueCapacity) {
            dongle.overrun = true;
            return;
        }
        dongle.receiveQueue.push_back(byte);
    }
}

// Takes up to `size` bytes from the receive queue into `buffer`; the number taken.
std::uint32_t takeReceived(DongleState& dongle, std::uint8_t* buffer, std::uint32_t size)
{
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(size, dongle.receiveQueue.size()));
    std::copy_n(dongle.receiveQueue.begin(), count, buffer);
    dongle.receiveQueue.erase(dongle.receiveQueue.begin(), dongle.receiveQueue.begin() + count);
    return count;
}

void handleRequest(Session& session, const std::shared_ptr<DongleState>& dongle, Bytes request);

// What the firmware sees of its dongle while it answers one request; the bus lock is held.
class Context final : public FirmwareContext {
public:
    Context(Session& session, std::shared_ptr<DongleState> dongle) : _session(session), _dongle(std::move(dongle)) {}

    std::string serialNumber() const override { return _dongle->serialNumber(); }
    float firmwareRevision() const override { return _dongle->firmwareRevision(); }
    bool inBootloader() const override { return _dongle->description.bootloader; }
    std::vector<EmulatedTransmitter>& transmitters() override { return _dongle->description.transmitters; }
    std::optional<std::uint8_t> saveAnswer() const override { return _dongle->saveAnswer; }
    const EmulatedTiming& timing() const override { return _session.bus.timing; }

    void reply(Bytes bytes, Duration after) override
    {
        if (!_dongle->attached)
            return;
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
        const auto parts = static_cast<std::size_t>(std::max(shape.parts, 1));
        const std::size_t partSize = (bytes.size() + parts - 1) / parts;
        if (parts == 1 || partSize == 0) {
            schedule(*_dongle, due, std::move(bytes));
        } else {
            for (std::size_t i = 0, offset = 0; offset < bytes.size(); ++i, offset += partSize) {
                const std::size_t end = std::min(bytes.size(), offset + partSize);
                schedule(*_dongle, due + static_cast<Duration::rep>(i) * shape.partGap,
                         Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                               bytes.begin() + static_cast<std::ptrdiff_t>(end)));
            }
        }
        _session.reschedule();
    }

    void enterBootloader() override
    {
        _dongle->description.bootloader = true;
        reenumerate();
    }

    void setNextSerialNumber(std::string serialNumber) override { _dongle->nextSerialNumber = std::move(serialNumber); }

    void reenumerate() override
    {
        if (!_dongle->attached)
            return;
        unplug(_session, _dongle);
        _dongle->arrivalDue = now() + _session.bus.timing.reenumeration;
        _session.bus.reenumerating.push_back(_dongle);
        _session.reschedule();
    }

private:
    Session& _session;
    std::shared_ptr<DongleState> _dongle;
};

void handleRequest(Session& session, const std::shared_ptr<DongleState>& dongle, Bytes request)
{
    if (dongle->requests.size() >= kRequestHistory)
        dongle->requests.pop_front();
    dongle->requests.push_back(request);
    const auto firmware = session.bus.firmware ? session.bus.firmware : defaultDongleFirmware();
    if (!firmware)
        return;
    Context context(session, dongle);
    firmware->handleRequest(context, request);
}

// Brings the bus up to the clock's time: replies reach their queues, transfers end, re-enumerated
// dongles arrive. Repeats until nothing more is due now (a reply may be due at once).
void catchUp(Session& session)
{
    auto& bus = session.bus;
    for (bool changed = true; changed;) {
        changed = false;
        const Duration t = now();

        const auto arriving = bus.reenumerating;
        for (const auto& dongle : arriving) {
            if (dongle->arrivalDue && *dongle->arrivalDue <= t) {
                std::erase(bus.reenumerating, dongle);
                plugIn(session, dongle, true);
                changed = true;
            }
        }

        const auto dongles = bus.attached;
        for (const auto& dongle : dongles) {
            auto& scheduled = dongle->scheduled;
            while (!scheduled.empty() && scheduled.front().due <= t) {
                pushReceived(*dongle, scheduled.front().bytes);
                scheduled.erase(scheduled.begin());
                changed = true;
            }
            for (std::size_t i = 0; i < dongle->transfers.size() && dongle->attached;) {
                Transfer& transfer = dongle->transfers[i];
                if (transfer.due && *transfer.due <= t) {
                    Transfer ended = std::move(transfer);
                    dongle->transfers.erase(dongle->transfers.begin() + static_cast<std::ptrdiff_t>(i));
                    if (ended.failure != 0) {
                        endTransfer(ended, ended.failure, 0);
                    } else {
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
    }
}

// The earliest time at which something happens by itself.
std::optional<Duration> nextDue(const BusState& bus)
{
    std::optional<Duration> next;
    const auto consider = [&next](Duration due) {
        if (!next || due < *next)
            next = due;
    };
    for (const auto& dongle : bus.reenumerating)
        if (dongle->arrivalDue)
            consider(*dongle->arrivalDue);
    for (const auto& dongle : bus.attached) {
        if (!dongle->scheduled.empty())
            consider(dongle->scheduled.front().due);
        for (const auto& transfer : dongle->transfers)
            if (transfer.due)
                consider(*transfer.due);
    }
    return next;
}

// The next injected fault of the operation, consumed; none when there is none.
std::optional<Fault> takeFault(DongleState& dongle, Operation operation)
{
    const auto it = dongle.faults.find(operation);
    if (it == dongle.faults.end() || it->second.empty())
        return std::nullopt;
    Fault fault = it->second.front();
    if (fault.times > 0 && --it->second.front().times == 0)
        it->second.pop_front();
    return fault;
}

int failWith(const Fault& fault)
{
    if (fault.status == status::SystemErrorCode)
        k::setLastError(fault.error);
    return fault.status;
}

void addFault(DongleState& dongle, Operation operation, Fault fault)
{
    dongle.faults[operation].push_back(fault);
}

// Arms the alarm for the clock time `due` itself rather than for a time from now: a clock that moves
// on between reading the schedule and going to sleep must not push the wake-up later (a manual
// clock moved in that gap would otherwise leave the worker asleep for good).
void armAlarm(k::Handle alarm, Duration due)
{
    // In whole 100-nanosecond units, rounded up so that the alarm never rings before `due`.
    const std::int64_t dueUtc = k::clock().originUtcTicks() + (due.count() + 99) / 100;
    static_cast<void>(k::setWaitableTimerAt(alarm, dueUtc, 0));  // the bus's own timer: cannot fail
}

void worker(BusState& bus)
{
    const std::array<k::Handle, 2> wakers{bus.wake, bus.alarm};
    for (;;) {
        {
            Session session(bus);
            if (bus.stopping)
                return;
            catchUp(session);
            if (const auto next = nextDue(bus))
                armAlarm(bus.alarm, *next);
            else
                static_cast<void>(k::cancelWaitableTimer(bus.alarm));
        }
        k::waitForMultipleObjects(wakers, INFINITE);
    }
}

} // namespace

// ---- EmulatedDongle ---------------------------------------------------------------------------

bool EmulatedDongle::isAttached() const
{
    Session session(*_bus);
    catchUp(session);
    return _dongle->attached;
}

std::string EmulatedDongle::serialNumber() const
{
    Session session(*_bus);
    catchUp(session);
    return _dongle->serialNumber();
}

float EmulatedDongle::firmwareRevision() const
{
    Session session(*_bus);
    catchUp(session);
    return _dongle->firmwareRevision();
}

bool EmulatedDongle::inBootloader() const
{
    Session session(*_bus);
    catchUp(session);
    return _dongle->description.bootloader;
}

std::vector<EmulatedTransmitter> EmulatedDongle::transmitters() const
{
    Session session(*_bus);
    catchUp(session);
    return _dongle->description.transmitters;
}

void EmulatedDongle::setTransmitters(std::vector<EmulatedTransmitter> transmitters)
{
    std::lock_guard guard(_bus->lock);
    _dongle->description.transmitters = std::move(transmitters);
}

std::vector<Bytes> EmulatedDongle::requests() const
{
    Session session(*_bus);
    catchUp(session);
    return {_dongle->requests.begin(), _dongle->requests.end()};
}

std::size_t EmulatedDongle::pendingTransfers() const
{
    Session session(*_bus);
    catchUp(session);
    return _dongle->transfers.size();
}

void EmulatedDongle::failNext(Operation operation, int status, std::uint32_t systemError, int times)
{
    std::lock_guard guard(_bus->lock);
    addFault(*_dongle, operation, Fault{Fault::Kind::Fail, status, systemError, 0, times});
}

void EmulatedDongle::stallNext(Operation operation)
{
    std::lock_guard guard(_bus->lock);
    addFault(*_dongle, operation, Fault{Fault::Kind::Stall});
}

void EmulatedDongle::failCompletionOfNext(Operation operation, std::uint32_t error)
{
    std::lock_guard guard(_bus->lock);
    addFault(*_dongle, operation, Fault{Fault::Kind::FailCompletion, 0, error});
}

void EmulatedDongle::shortenNextWrite(std::uint32_t bytesMoved)
{
    std::lock_guard guard(_bus->lock);
    addFault(*_dongle, Operation::Write, Fault{Fault::Kind::Short, 0, 0, bytesMoved});
}

void EmulatedDongle::failStringQuery(StringOption option, int status)
{
    std::lock_guard guard(_bus->lock);
    if (status == status::Success)
        _dongle->stringFailures.erase(option);
    else
        _dongle->stringFailures[option] = status;
}

void EmulatedDongle::shapeNextReply(ReplyShape shape)
{
    std::lock_guard guard(_bus->lock);
    _dongle->shapes.push_back(std::move(shape));
}

void EmulatedDongle::setSaveAnswer(std::optional<std::uint8_t> code)
{
    std::lock_guard guard(_bus->lock);
    _dongle->saveAnswer = code;
}

void EmulatedDongle::deliver(Bytes bytes)
{
    Session session(*_bus);
    if (!_dongle->attached)
        return;
    schedule(*_dongle, now(), std::move(bytes));
    catchUp(session);
}

void EmulatedDongle::clearFaults()
{
    std::lock_guard guard(_bus->lock);
    _dongle->faults.clear();
    _dongle->stringFailures.clear();
    _dongle->shapes.clear();
    _dongle->saveAnswer.reset();
}

// ---- EmulatedBus ------------------------------------------------------------------------------

EmulatedBus::EmulatedBus(const EmulatedHardware& hardware, std::shared_ptr<const DongleFirmware> firmware)
    : _state(std::make_shared<BusState>())
{
    auto& bus = *_state;
    bus.driverLoaded = hardware.driverLoaded;
    bus.libraryVersion = hardware.libraryVersion;
    bus.driverVersion = hardware.driverVersion;
    bus.timing = hardware.timing;
    bus.firmware = std::move(firmware);
    bus.wake = k::createEvent(false, false);
    bus.alarm = k::createWaitableTimer(false);
    {
        // The described dongles are plugged in already when the bus comes up: no arrivals.
        Session session(bus);
        for (const auto& description : hardware.dongles) {
            auto dongle = std::make_shared<DongleState>();
            dongle->description = description;
            plugIn(session, dongle, false);
        }
    }
    bus.worker = std::thread([state = _state] { worker(*state); });
}

EmulatedBus::~EmulatedBus()
{
    {
        std::lock_guard guard(_state->lock);
        _state->stopping = true;
    }
    k::setEvent(_state->wake);
    _state->worker.join();
    k::closeHandle(_state->wake);
    k::closeHandle(_state->alarm);
}

EmulatedDongle EmulatedBus::attach(const EmulatedDongleDescription& description)
{
    return attach(std::vector<EmulatedDongleDescription>{description}).front();
}

std::vector<EmulatedDongle> EmulatedBus::attach(const std::vector<EmulatedDongleDescription>& descriptions)
{
    std::vector<EmulatedDongle> added;
    Session session(*_state);
    for (const auto& description : descriptions) {
        auto dongle = std::make_shared<DongleState>();
        dongle->description = description;
        plugIn(session, dongle, true);
        added.push_back(EmulatedDongle(_state, dongle));
    }
    return added;
}

void EmulatedBus::detach(const EmulatedDongle& dongle)
{
    detach(std::vector<EmulatedDongle>{dongle});
}

void EmulatedBus::detach(const std::vector<EmulatedDongle>& dongles)
{
    Session session(*_state);
    for (const auto& dongle : dongles)
        if (dongle._dongle)
            unplug(session, dongle._dongle);
}

void EmulatedBus::replug(const EmulatedDongle& dongle)
{
    if (!dongle._dongle)
        return;
    Session session(*_state);
    unplug(session, dongle._dongle);
    plugIn(session, dongle._dongle, true);
}

std::vector<EmulatedDongle> EmulatedBus::dongles() const
{
    Session session(*_state);
    catchUp(session);
    std::vector<EmulatedDongle> result;
    for (const auto& dongle : _state->attached)
        result.push_back(EmulatedDongle(_state, dongle));
    return result;
}

EmulatedDongle EmulatedBus::find(std::string_view serialNumber) const
{
    Session session(*_state);
    catchUp(session);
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
    _state->timing = timing;
}

int EmulatedBus::getNumDevices(std::uint32_t& count)
{
    Session session(*_state);
    catchUp(session);
    if (const auto fault = std::exchange(_state->deviceCountFault, std::nullopt)) {
        if (fault->first == status::SystemErrorCode)
            k::setLastError(fault->second);
        return fault->first;
    }
    count = static_cast<std::uint32_t>(_state->attached.size());
    return status::Success;
}

int EmulatedBus::getProductString(std::uint32_t index, DeviceString& buffer, StringOption option)
{
    Session session(*_state);
    catchUp(session);
    if (static_cast<std::uint32_t>(option) > static_cast<std::uint32_t>(StringOption::ProductId))
        return status::InvalidParameter;
    if (index >= _state->attached.size())
        return status::DeviceNotFound;
    const auto& dongle = *_state->attached[index];
    if (const auto it = dongle.stringFailures.find(option); it != dongle.stringFailures.end())
        return it->second;
    const std::string text = dongle.string(option);
    buffer.fill('\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
    return status::Success;
}

int EmulatedBus::open(std::uint32_t index, DeviceHandle& handle)
{
    Session session(*_state);
    catchUp(session);
    if (index >= _state->attached.size())
        return status::DeviceNotFound;
    const auto& dongle = _state->attached[index];
    if (const auto fault = takeFault(*dongle, Operation::Open))
        return failWith(*fault);
    handle = _state->nextHandle++;
    _state->handles.emplace(handle, detail::OpenHandle{dongle, dongle->attachment});
    return status::Success;
}

namespace {

// The dongle behind a handle: null with `result` InvalidHandle for no handle, or `staleStatus` when
// the dongle was removed since the handle was opened.
DongleState* lookUp(BusState& bus, DeviceHandle handle, int staleStatus, int& result)
{
    const auto it = bus.handles.find(handle);
    if (it == bus.handles.end()) {
        result = status::InvalidHandle;
        return nullptr;
    }
    DongleState& dongle = *it->second.dongle;
    if (!dongle.attached || dongle.attachment != it->second.attachment) {
        result = staleStatus;
        return nullptr;
    }
    result = status::Success;
    return &dongle;
}

bool isInFlight(const DongleState& dongle, const Overlapped* overlapped)
{
    return std::any_of(dongle.transfers.begin(), dongle.transfers.end(),
                       [overlapped](const Transfer& t) { return t.overlapped == overlapped; });
}

// The dongle of a read or write, or null with `result` set: the handle's failure, or
// InvalidParameter without a record or data, or for a record whose transfer is still in flight.
DongleState* beginTransfer(BusState& bus, DeviceHandle handle, const Overlapped* overlapped, bool haveData,
                           int staleStatus, int& result)
{
    DongleState* dongle = lookUp(bus, handle, staleStatus, result);
    if (dongle && (!overlapped || !haveData || isInFlight(*dongle, overlapped))) {
        result = status::InvalidParameter;
        return nullptr;
    }
    return dongle;
}

// The dongle of a flush or queue check, or null with `result` set: the handle's failure or an
// injected one.
DongleState* beginControl(BusState& bus, DeviceHandle handle, Operation operation, int& result)
{
    DongleState* dongle = lookUp(bus, handle, status::DeviceIoFailed, result);
    if (!dongle)
        return nullptr;
    if (const auto fault = takeFault(*dongle, operation)) {
        result = failWith(*fault);
        return nullptr;
    }
    return dongle;
}

void endAtOnce(Overlapped& overlapped, std::uint32_t moved)
{
    overlapped.internal = 0;
    overlapped.internalHigh = moved;
    k::setEvent(overlapped.event);
}

int leavePending(Session& session, DongleState& dongle, Transfer transfer)
{
    k::resetEvent(transfer.overlapped->event);
    transfer.overlapped->internal = ERROR_IO_PENDING;
    transfer.overlapped->internalHigh = 0;
    dongle.transfers.push_back(std::move(transfer));
    session.reschedule();
    return status::IoPending;
}

} // namespace

int EmulatedBus::close(DeviceHandle handle)
{
    Session session(*_state);
    catchUp(session);
    const auto it = _state->handles.find(handle);
    if (it == _state->handles.end())
        return status::InvalidHandle;
    if (const auto fault = takeFault(*it->second.dongle, Operation::Close))
        return failWith(*fault);
    abortTransfers(*it->second.dongle, ERROR_OPERATION_ABORTED, handle);
    _state->handles.erase(it);
    return status::Success;
}

int EmulatedBus::read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t toRead, std::uint32_t& bytesRead,
                      Overlapped* overlapped)
{
    Session session(*_state);
    catchUp(session);
    bytesRead = 0;
    int result = status::Success;
    DongleState* dongle = beginTransfer(*_state, handle, overlapped, buffer || toRead == 0, status::ReadError, result);
    if (!dongle)
        return result;

    Transfer transfer(handle, overlapped, true);
    transfer.buffer = buffer;
    transfer.size = toRead;
    if (const auto fault = takeFault(*dongle, Operation::Read)) {
        if (fault->kind == Fault::Kind::Fail)
            return failWith(*fault);
        if (fault->kind == Fault::Kind::FailCompletion) {
            transfer.due = now() + _state->timing.dongleReply;
            transfer.failure = fault->error;
        } else {
            transfer.stalled = true;
        }
    } else if (toRead == 0 || !dongle->receiveQueue.empty()) {
        bytesRead = takeReceived(*dongle, buffer, toRead);
        endAtOnce(*overlapped, bytesRead);
        return status::Success;
    }
    return leavePending(session, *dongle, std::move(transfer));
}

int EmulatedBus::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length,
                       std::uint32_t& bytesWritten, Overlapped* overlapped)
{
    Session session(*_state);
    catchUp(session);
    bytesWritten = 0;
    int result = status::Success;
    DongleState* dongle = beginTransfer(*_state, handle, overlapped, data || length == 0, status::WriteError, result);
    if (!dongle)
        return result;

    std::uint32_t moved = length;
    Transfer transfer(handle, overlapped, false);
    if (const auto fault = takeFault(*dongle, Operation::Write)) {
        switch (fault->kind) {
        case Fault::Kind::Fail:
            return failWith(*fault);
        case Fault::Kind::Stall:
            transfer.stalled = true;
            break;
        case Fault::Kind::FailCompletion:
            transfer.due = now() + _state->timing.dongleReply;
            transfer.failure = fault->error;
            break;
        case Fault::Kind::Short:
            moved = std::min(length, fault->bytes);
            break;
        }
    }
    transfer.data.assign(data, data + moved);

    const bool atOnce = !transfer.stalled && transfer.failure == 0 && _state->timing.write.count() <= 0;
    if (atOnce) {
        bytesWritten = moved;
        endAtOnce(*overlapped, moved);
        // Looked up again by the request's own handling, which may unplug the dongle.
        handleRequest(session, _state->handles.at(handle).dongle, std::move(transfer.data));
        catchUp(session);
        return status::Success;
    }
    if (!transfer.stalled && transfer.failure == 0)
        transfer.due = now() + _state->timing.write;
    return leavePending(session, *dongle, std::move(transfer));
}

bool EmulatedBus::getOverlappedResult(DeviceHandle, Overlapped& overlapped, std::uint32_t& transferred, bool wait)
{
    for (;;) {
        k::Handle event;
        {
            Session session(*_state);
            catchUp(session);
            if (overlapped.internal != ERROR_IO_PENDING) {
                transferred = overlapped.internalHigh;
                if (overlapped.internal != 0) {
                    k::setLastError(overlapped.internal);
                    return false;
                }
                return true;
            }
            if (!wait) {
                k::setLastError(ERROR_IO_INCOMPLETE);
                return false;
            }
            event = overlapped.event;
        }
        if (k::waitForSingleObject(event, INFINITE) == WAIT_FAILED)
            return false;
    }
}

bool EmulatedBus::cancelIo(DeviceHandle handle, Overlapped& overlapped)
{
    Session session(*_state);
    catchUp(session);
    const auto it = _state->handles.find(handle);
    if (it == _state->handles.end()) {
        k::setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    auto& transfers = it->second.dongle->transfers;
    for (auto t = transfers.begin(); t != transfers.end(); ++t) {
        if (t->overlapped == &overlapped && t->handle == handle) {
            endTransfer(*t, ERROR_OPERATION_ABORTED, 0);
            transfers.erase(t);
            return true;
        }
    }
    k::setLastError(ERROR_NOT_FOUND);
    return false;
}

int EmulatedBus::flushBuffers(DeviceHandle handle, std::uint8_t, std::uint8_t)
{
    Session session(*_state);
    catchUp(session);
    int result = status::Success;
    DongleState* dongle = beginControl(*_state, handle, Operation::Flush, result);
    if (!dongle)
        return result;
    // Replies not yet read are gone, also those still on their way.
    dongle->receiveQueue.clear();
    dongle->scheduled.clear();
    dongle->overrun = false;
    return status::Success;
}

int EmulatedBus::checkRXQueue(DeviceHandle handle, std::uint32_t& bytesInQueue, std::uint32_t& queueStatus)
{
    Session session(*_state);
    catchUp(session);
    int result = status::Success;
    DongleState* dongle = beginControl(*_state, handle, Operation::CheckRXQueue, result);
    if (!dongle)
        return result;
    bytesInQueue = static_cast<std::uint32_t>(dongle->receiveQueue.size());
    queueStatus = dongle->overrun ? kRxOverrun : dongle->receiveQueue.empty() ? kRxNoOverrun : kRxReady;
    dongle->overrun = false;  // reported once
    return status::Success;
}

int EmulatedBus::getLibraryVersion(std::uint32_t& high, std::uint32_t& low)
{
    std::lock_guard guard(_state->lock);
    high = _state->libraryVersion.high;
    low = _state->libraryVersion.low;
    return status::Success;
}

int EmulatedBus::getDriverVersion(std::uint32_t& high, std::uint32_t& low)
{
    std::lock_guard guard(_state->lock);
    if (!_state->driverLoaded)
        return status::DeviceNotFound;
    high = _state->driverVersion.high;
    low = _state->driverVersion.low;
    return status::Success;
}

std::optional<bool> EmulatedBus::isDriverLoaded()
{
    std::lock_guard guard(_state->lock);
    if (_state->driverListError != 0) {
        k::setLastError(_state->driverListError);
        return std::nullopt;
    }
    return _state->driverLoaded;
}

} // namespace platform::usbxpress
