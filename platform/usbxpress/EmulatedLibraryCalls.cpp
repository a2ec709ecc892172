// The USB library's entry points as the emulated bus answers them: the devices and their strings,
// open and close, overlapped reads and writes with their results and cancellation, flushing and the
// receive queue, and the versions and the driver.

#include "platform/usbxpress/EmulatedBus.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/usbxpress/EmulatedBusState.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace ormid::platform::usbxpress {

namespace k = platform::kernel;

int EmulatedBus::getNumDevices(std::uint32_t& count)
{
    CaughtUpSession session(*_state);
    // std::exchange clears the planted fault as it takes it, so it fails exactly one call. With
    // status::kSystemErrorCode, its second value becomes the last error.
    if (const auto fault = std::exchange(_state->deviceCountFault, std::nullopt)) {
        if (fault->first == status::kSystemErrorCode)
            k::setLastError(fault->second);
        return fault->first;
    }
    // Counts the dongles in the attached list, whose positions are the indices that
    // getProductString and open take.
    count = static_cast<std::uint32_t>(_state->attached.size());
    return status::kSuccess;
}

int EmulatedBus::getProductString(std::uint32_t index, DeviceString& buffer, StringOption option)
{
    CaughtUpSession session(*_state);
    // Options numbered above ProductId are refused before the index is looked at.
    if (static_cast<std::uint32_t>(option) > static_cast<std::uint32_t>(StringOption::ProductId))
        return status::kInvalidParameter;
    if (index >= _state->attached.size())
        return status::kDeviceNotFound;
    const auto& dongle = *_state->attached[index];
    // A planted string failure is not removed here, so it repeats until failStringQuery(option,
    // kSuccess) or clearFaults.
    if (const auto it = dongle.stringFailures.find(option); it != dongle.stringFailures.end())
        return it->second;
    const std::string text = dongle.string(option);
    buffer.fill('\0');
    // The buffer is zero-filled and at most size-1 bytes are copied, so the string always ends in
    // a NUL; longer text is cut.
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
    return status::kSuccess;
}

int EmulatedBus::open(std::uint32_t index, DeviceHandle& handle)
{
    CaughtUpSession session(*_state);
    if (index >= _state->attached.size())
        return status::kDeviceNotFound;
    const auto& dongle = _state->attached[index];
    // A planted Open fault makes this call fail with no handle given out.
    if (const auto fault = takeFault(*dongle, Operation::Open))
        return failWith(*fault);
    handle = _state->nextHandle++;
    // The attachment at open time is kept so that lookUp can tell when the dongle has since been
    // unplugged or plugged in again.
    _state->handles.emplace(handle, detail::OpenHandle{dongle, dongle->attachment});
    return status::kSuccess;
}

namespace {

// The dongle behind a handle: null with `result` InvalidHandle for no handle, or `staleStatus` when
// the dongle was removed since the handle was opened.
DongleState* lookUp(BusState& bus, DeviceHandle handle, int staleStatus, int& result)
{
    const auto it = bus.handles.find(handle);
    if (it == bus.handles.end()) {
        result = status::kInvalidHandle;
        return nullptr;
    }
    DongleState& dongle = *it->second.dongle;
    // A handle goes stale once its dongle is detached or has a newer attachment. Reads, writes and
    // control calls each pass their own status for this case.
    if (!dongle.attached || dongle.attachment != it->second.attachment) {
        result = staleStatus;
        return nullptr;
    }
    result = status::kSuccess;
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
    // haveData is false for a null buffer with a nonzero length. A record still in a pending
    // transfer cannot start another.
    if (dongle && (!overlapped || !haveData || isInFlight(*dongle, overlapped))) {
        result = status::kInvalidParameter;
        return nullptr;
    }
    return dongle;
}

// The dongle of a flush or queue check, or null with `result` set: the handle's failure or an
// injected one.
DongleState* beginControl(BusState& bus, DeviceHandle handle, Operation operation, int& result)
{
    DongleState* dongle = lookUp(bus, handle, status::kDeviceIoFailed, result);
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
    // An internal of 0 and an internalHigh holding the byte count are what getOverlappedResult
    // reads as a finished success.
    overlapped.internal = 0;
    overlapped.internalHigh = moved;
    (void)k::setEvent(overlapped.event); // the caller's event is open while its transfer is
}

[[nodiscard]] int leavePending(Session& session, DongleState& dongle, Transfer transfer)
{
    (void)k::resetEvent(transfer.overlapped->event); // the caller's event is open while its transfer is
    // ERROR_IO_PENDING in internal is what getOverlappedResult waits on, and the reset event
    // blocks waiters until the transfer ends.
    transfer.overlapped->internal = ERROR_IO_PENDING;
    transfer.overlapped->internalHigh = 0;
    dongle.transfers.push_back(std::move(transfer));
    markBusy(session.bus, dongle);
    session.reschedule();
    return status::kIoPending;
}

} // namespace

int EmulatedBus::close(DeviceHandle handle)
{
    CaughtUpSession session(*_state);
    const auto it = _state->handles.find(handle);
    if (it == _state->handles.end())
        return status::kInvalidHandle;
    // A planted Close fault fails the call and leaves the handle open.
    if (const auto fault = takeFault(*it->second.dongle, Operation::Close))
        return failWith(*fault);
    // The handle's transfers are aborted while the handle still exists, before it is erased.
    abortTransfers(*it->second.dongle, ERROR_OPERATION_ABORTED, handle);
    _state->handles.erase(it);
    return status::kSuccess;
}

int EmulatedBus::read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t toRead, std::uint32_t& bytesRead,
                      Overlapped* overlapped)
{
    CaughtUpSession session(*_state);
    // bytesRead is zeroed first, so every failing return reports no bytes.
    bytesRead = 0;
    int result = status::kSuccess;
    DongleState* dongle = beginTransfer(*_state, handle, overlapped, buffer || toRead == 0, status::kReadError, result);
    if (!dongle)
        return result;

    Transfer transfer(handle, overlapped, true);
    transfer.buffer = buffer;
    transfer.size = toRead;
    // Fail returns at once. FailCompletion leaves the read pending until the dongle's reply time
    // and then fails it with the planted error. Any other kind stalls the read.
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
        return status::kSuccess;
    }
    return leavePending(session, *dongle, std::move(transfer));
}

int EmulatedBus::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length, std::uint32_t& bytesWritten,
                       Overlapped* overlapped)
{
    CaughtUpSession session(*_state);
    bytesWritten = 0;
    int result = status::kSuccess;
    DongleState* dongle = beginTransfer(*_state, handle, overlapped, data || length == 0, status::kWriteError, result);
    if (!dongle)
        return result;

    std::uint32_t moved = length;
    Transfer transfer(handle, overlapped, false);
    if (const auto fault = takeFault(*dongle, Operation::Write)) {
        switch (fault->kind) {
        case Fault::Kind::Fail: return failWith(*fault);
        case Fault::Kind::Stall: transfer.stalled = true; break;
        case Fault::Kind::FailCompletion:
            transfer.due = now() + _state->timing.dongleReply;
            transfer.failure = fault->error;
            break;
        // A count above the length is clamped to it, so min(10, 64) moves all 10 bytes.
        case Fault::Kind::Short: moved = std::min(length, fault->bytes); break;
        }
    }
    transfer.data.assign(data, data + moved);

    // Only a write with no stall, no planted failure and no write time finishes inside the call,
    // and its request is then handled right away.
    const bool atOnce = !transfer.stalled && transfer.failure == ERROR_SUCCESS && _state->timing.write.count() <= 0;
    if (atOnce) {
        bytesWritten = moved;
        endAtOnce(*overlapped, moved);
        // Looked up again by the request's own handling, which may unplug the dongle.
        handleRequest(session, _state->handles.at(handle).dongle, std::move(transfer.data));
        catchUp(session);
        return status::kSuccess;
    }
    // A stalled transfer gets no due time, so it stays pending until it is cancelled or its handle
    // is closed.
    if (!transfer.stalled && transfer.failure == ERROR_SUCCESS)
        transfer.due = now() + _state->timing.write;
    return leavePending(session, *dongle, std::move(transfer));
}

bool EmulatedBus::getOverlappedResult(DeviceHandle, Overlapped& overlapped, std::uint32_t& transferred, bool wait)
{
    for (;;) {
        k::Handle event;
        {
            // The session ends before the wait, so the wait happens outside it; after the event
            // fires, the loop looks at the record again.
            CaughtUpSession session(*_state);
            if (overlapped.internal != ERROR_IO_PENDING) {
                transferred = overlapped.internalHigh;
                if (overlapped.internal != 0) {
                    // A failed transfer leaves its error code in internal, which becomes the last
                    // error.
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
        // A failed wait returns false without setting the result.
        if (k::waitForSingleObject(event, INFINITE) == WAIT_FAILED)
            return false;
    }
}

bool EmulatedBus::cancelIo(DeviceHandle handle, Overlapped& overlapped)
{
    CaughtUpSession session(*_state);
    const auto it = _state->handles.find(handle);
    if (it == _state->handles.end()) {
        k::setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    auto& transfers = it->second.dongle->transfers;
    for (auto t = transfers.begin(); t != transfers.end(); ++t) {
        // Both the record and the handle must match. Only the first match is cancelled, and it is
        // ended as aborted with no bytes.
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
    CaughtUpSession session(*_state);
    int result = status::kSuccess;
    DongleState* dongle = beginControl(*_state, handle, Operation::Flush, result);
    if (!dongle)
        return result;
    // Replies not yet read are gone, also those still on their way.
    dongle->receiveQueue.clear();
    dongle->scheduled.clear();
    // The overrun flag goes with the data it described.
    dongle->overrun = false;
    return status::kSuccess;
}

int EmulatedBus::checkRXQueue(DeviceHandle handle, std::uint32_t& bytesInQueue, std::uint32_t& queueStatus)
{
    CaughtUpSession session(*_state);
    int result = status::kSuccess;
    DongleState* dongle = beginControl(*_state, handle, Operation::CheckRXQueue, result);
    if (!dongle)
        return result;
    bytesInQueue = static_cast<std::uint32_t>(dongle->receiveQueue.size());
    // An overrun wins over the queue's state. With bytes queued, this call reports kRxOverrun and
    // the next reports kRxReady.
    queueStatus = dongle->overrun ? kRxOverrun : dongle->receiveQueue.empty() ? kRxNoOverrun : kRxReady;
    dongle->overrun = false; // reported once
    return status::kSuccess;
}

int EmulatedBus::getLibraryVersion(std::uint32_t& high, std::uint32_t& low)
{
    std::lock_guard guard(_state->lock);
    high = _state->libraryVersion.high;
    low = _state->libraryVersion.low;
    return status::kSuccess;
}

int EmulatedBus::getDriverVersion(std::uint32_t& high, std::uint32_t& low)
{
    std::lock_guard guard(_state->lock);
    // With the driver not loaded there is no version to report.
    if (!_state->driverLoaded)
        return status::kDeviceNotFound;
    high = _state->driverVersion.high;
    low = _state->driverVersion.low;
    return status::kSuccess;
}

std::optional<bool> EmulatedBus::isDriverLoaded()
{
    std::lock_guard guard(_state->lock);
    // A driver-list error yields no answer, with that error as the last error.
    if (_state->driverListError != ERROR_SUCCESS) {
        k::setLastError(_state->driverListError);
        return std::nullopt;
    }
    return _state->driverLoaded;
}

} // namespace ormid::platform::usbxpress
