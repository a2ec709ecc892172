/*
 * Drives one device through the USB library. connect opens it by its enumeration index and checks
 * the serial number found there; read and write start overlapped transfers on two records whose
 * events are made at construction; awaitTransfer waits for a pending one with a timeout and an
 * optional abort event. Library statuses become USBXResult values, and a system error is taken
 * from the thread and logged. A successful connect or close posts a notification with the serial
 * number to the broadcast window. disconnect, flushBuffers, checkRXQueue, read and write return
 * InvalidHandle when no device is open, and connect returns it when one is.
 */
#include "dongle/usbx/USBXDongle.h"

#include "dongle/link/LinkLog.h"
#include "dongle/usbx/USBXNotification.h"
#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <array>

namespace platform = ormid::platform;

namespace usbx {

namespace k = platform::kernel;
namespace pu = platform::usbxpress;
using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::logging::LogVerbosity;

namespace {

// The result of a library status; a system error is taken from the thread and logged.
[[nodiscard]] USBXResult libraryResult(int status, std::string_view context)
{
    // Only kSystemErrorCode has its cause in the thread's last error, which is read at once before
    // logging can replace it.
    if (status != pu::status::kSystemErrorCode)
        return USBXResult(status);
    const std::uint32_t error = k::getLastError();
    logSystemError(error, context);
    return systemErrorResult(error);
}

// The hex dump for a log line; not built while nothing is logged.
std::wstring dumpForLog(std::span<const std::uint8_t> bytes)
{
    // While activeLogBeacon is unset, the bytes are not formatted and an empty text is passed to
    // the logger.
    return kem::windows::logging::activeLogBeacon.load() ? hexDump(bytes) : std::wstring();
}

void clear(USBXDeviceStrings& strings) { strings = USBXDeviceStrings{}; }

} // namespace

std::wstring versionText(std::uint32_t high, std::uint32_t low)
{
    return kem::windows::system::formatString(L"%d.%d.%d.%d", static_cast<int>(high >> 16),
                                              static_cast<int>(high & 0xFFFF), static_cast<int>(low >> 16),
                                              static_cast<int>(low & 0xFFFF));
}

std::wstring hexDump(std::span<const std::uint8_t> bytes)
{
    std::string dump;
    // Each byte takes five characters, 0x0A becoming "0x0A ", so the reserve covers the whole
    // dump; the last byte keeps its trailing space.
    dump.reserve(bytes.size() * 5);
    for (const std::uint8_t byte : bytes)
        dump += kem::windows::system::formatString("0x%.2X ", static_cast<unsigned>(byte));
    return platform::text::ansiToWide(dump);
}

USBXDongle::USBXDongle(platform::messaging::WindowHandle notifyWindow) : _notifyWindow(notifyWindow)
{
    // A failed event creation throws a plain int, so a dongle object exists only with both events
    // made.
    if (!initialize())
        throw static_cast<int>(platform::ERROR_NO_SYSTEM_RESOURCES);
}

USBXDongle::~USBXDongle() = default;

bool USBXDongle::initialize()
{
    constexpr const char* context = "usbx::USBXDongle::initialize";
    for (auto [record, event] :
         {std::pair{&_readOverlapped, &_readEvent}, std::pair{&_writeOverlapped, &_writeEvent}}) {
        // Each record gets its own event; read and write reset it before each transfer.
        event->reset(k::createEvent(true, false));
        if (!*event) {
            logSystemError(k::getLastError(), context);
            return false;
        }
        record->event = event->get();
    }
    return true;
}

USBXResult USBXDongle::connect(const USBXDeviceStrings& strings, int index)
{
    constexpr const char* context = "usbx::USBXDongle::connect";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // An open handle is never replaced: a second connect fails with InvalidHandle and keeps the
    // device already open.
    if (isOpen())
        return USBXResult(USBXpressStatusText::InvalidHandle);

    pu::DeviceHandle handle = pu::kInvalidDeviceHandle;
    USBXResult result = libraryResult(pu::open(static_cast<std::uint32_t>(index), handle), context);
    if (result.succeeded()) {
        // The list may have changed since it was enumerated: the device at that index must be the one
        // asked for.
        pu::DeviceString serial{};
        const int status =
            pu::getProductString(static_cast<std::uint32_t>(index), serial, pu::StringOption::SerialNumber);
        // Compared as text up to the first NUL. If the device asked for, say serial A at index 0,
        // has gone and B now sits at that index, B is closed and DeviceNotFound is returned.
        if (status != pu::status::kSuccess || toText(strings.serialNumber) != std::string_view(serial.data())) {
            logMessage(context, LogVerbosity::Error, L"The device at index [%d] is not [%hs].", index,
                       std::string(toText(strings.serialNumber)));
            (void)pu::close(handle); // the device is of no use: the open is failed either way
            result = USBXResult(USBXpressStatusText::DeviceNotFound);
        }
    }
    // On any failure the handle is left invalid and no strings are copied, so the object stays
    // closed.
    if (!result.succeeded()) {
        _handle = pu::kInvalidDeviceHandle;
        return result;
    }

    _handle = handle;
    // The strings are kept before the post, so getDeviceInfo and a later disconnect use this
    // device's serial number.
    copyDeviceStrings(strings, _strings);
    // A failed post is logged by postDeviceChange.
    (void)postDeviceChange(_notifyWindow, USBXNotification::DeviceConnect, toText(_strings.serialNumber), context);
    return result;
}

USBXResult USBXDongle::disconnect()
{
    constexpr const char* context = "usbx::USBXDongle::disconnect";
    logMessage(context, LogVerbosity::Debug1, L" ");
    if (!isOpen())
        return USBXResult(USBXpressStatusText::InvalidHandle);
    // Only a successful close posts DeviceDisconnect, but the handle and strings are dropped
    // either way, so a failed close still leaves the object closed.
    const USBXResult result = libraryResult(pu::close(_handle), context);
    if (result.succeeded())
        // A failed post is logged by postDeviceChange.
        (void)postDeviceChange(_notifyWindow, USBXNotification::DeviceDisconnect, toText(_strings.serialNumber),
                               context);
    _handle = pu::kInvalidDeviceHandle;
    clear(_strings);
    return result;
}

USBXResult USBXDongle::flushBuffers()
{
    constexpr const char* context = "usbx::USBXDongle::flushBuffers";
    logMessage(context, LogVerbosity::Debug1, L" ");
    if (!isOpen())
        return USBXResult(USBXpressStatusText::InvalidHandle);
    return libraryResult(pu::flushBuffers(_handle, 0, 0), context);
}

USBXResult USBXDongle::checkRXQueue(std::uint32_t& bytesInQueue, std::uint32_t& queueStatus)
{
    constexpr const char* context = "usbx::USBXDongle::checkRXQueue";
    logMessage(context, LogVerbosity::Debug1, L" ");
    if (!isOpen())
        return USBXResult(USBXpressStatusText::InvalidHandle);
    return libraryResult(pu::checkRXQueue(_handle, bytesInQueue, queueStatus), context);
}

USBXResult USBXDongle::awaitTransfer(pu::Overlapped& overlapped, std::uint32_t timeoutMs, k::Handle abortEvent,
                                     std::uint32_t& moved, std::string_view context)
{
    // The transfer's event comes first, so WAIT_OBJECT_0 means the transfer; with no abort event,
    // only that event is waited on.
    const std::array<k::Handle, 2> events{overlapped.event, abortEvent};
    const std::size_t count = abortEvent ? 2 : 1;
    const std::uint32_t waited = k::waitForMultipleObjects(std::span(events.data(), count), timeoutMs);
    if (waited == platform::WAIT_OBJECT_0) {
        if (!pu::getOverlappedResult(_handle, overlapped, moved, false)) {
            // The transfer ended, and it failed.
            const std::uint32_t error = k::getLastError();
            logSystemError(error, context);
            moved = 0;
            return systemErrorResult(error);
        }
        // The record's offset grows by the bytes moved in every completed transfer, whichever path
        // completes it.
        overlapped.offset += moved;
        return USBXResult();
    }

    // The reason for giving up is fixed before cancelIo can change the last error: the abort event
    // gives ERROR_CANCELLED, a timeout WAIT_TIMEOUT, a failed wait WAIT_FAILED, and anything else
    // keeps the last error.
    std::uint32_t error = k::getLastError();
    if (count == 2 && waited == platform::WAIT_OBJECT_0 + 1)
        error = platform::ERROR_CANCELLED;
    else if (waited == platform::WAIT_TIMEOUT)
        error = platform::WAIT_TIMEOUT;
    else if (waited == platform::WAIT_FAILED)
        error = platform::WAIT_FAILED;
    // Given up: cancelled and waited for, so that it can no longer write into a buffer of this call.
    // A transfer that ended well before the cancellation reached it has moved its bytes: it counts
    // as done, or a read's bytes would be lost and a write that went would be reported as failed.
    (void)pu::cancelIo(_handle, overlapped); // nothing pending: the wait below returns at once
    // Example: with a 100 ms timeout and a read that finishes 5 bytes just after it, the wait
    // gives WAIT_TIMEOUT, cancelIo finds nothing pending, and the call succeeds with moved 5.
    if (pu::getOverlappedResult(_handle, overlapped, moved, true)) {
        overlapped.offset += moved;
        return USBXResult();
    }
    // Only a transfer that itself failed reports the earlier reason, with no bytes counted.
    moved = 0;
    return systemErrorResult(error);
}

USBXResult USBXDongle::read(std::vector<std::uint8_t>& destination, std::uint32_t& bytesRead, std::uint32_t timeoutMs,
                            k::Handle abortEvent)
{
    constexpr const char* context = "usbx::USBXDongle::read";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Zeroed first, so every early return reports nothing read.
    bytesRead = 0;
    if (!isOpen())
        return USBXResult(USBXpressStatusText::InvalidHandle);

    std::uint32_t bytesInQueue = 0;
    std::uint32_t queueStatus = 0;
    USBXResult result = static_cast<USBXDongleInterface*>(this)->checkRXQueue(bytesInQueue, queueStatus);
    ormid::link_log::logRxQueue(context, bytesInQueue, queueStatus);

    // Never more than the buffer holds; what waits beyond is left for the next read.
    const std::uint32_t request = std::min(bytesInQueue, kReadBufferSize);
    // The buffer always has kReadBufferSize bytes, at least as many as the request.
    std::vector<std::uint8_t> buffer(kReadBufferSize);
    (void)k::resetEvent(_readOverlapped.event); // the record's own event is open while the dongle is
    const int status = pu::read(_handle, buffer.data(), request, bytesRead, &_readOverlapped);
    // A read done at once advances the offset here, as awaitTransfer does for a pending one.
    if (status == pu::status::kSuccess) {
        result = USBXResult(status);
        _readOverlapped.offset += bytesRead;
    } else if (status == pu::status::kIoPending) {
        logMessage(context, LogVerbosity::Debug4, L"Overlapped read occured.");
        result = awaitTransfer(_readOverlapped, timeoutMs, abortEvent, bytesRead, context);
        if (!result.succeeded())
            return result;
    } else {
        return libraryResult(status, context);
    }

    // Only the bytes read are appended; destination is added to and never cleared, so several
    // reads can gather into one vector.
    const auto bytes = std::span<const std::uint8_t>(buffer.data(), bytesRead);
    logMessage(context, LogVerbosity::Information, L"Number of bytes read: %d", bytesRead);
    logMessage(context, LogVerbosity::Information, L"Bytes read: %s", dumpForLog(bytes));
    destination.insert(destination.end(), bytes.begin(), bytes.end());
    return result;
}

USBXResult USBXDongle::write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& bytesWritten,
                             std::uint32_t timeoutMs, k::Handle abortEvent)
{
    constexpr const char* context = "usbx::USBXDongle::write";
    logMessage(context, LogVerbosity::Debug1, L" ");
    logMessage(context, LogVerbosity::Information, L"Number of bytes to be written: %d", length);
    logMessage(context, LogVerbosity::Information, L"Bytes to be written: %s",
               dumpForLog(std::span<const std::uint8_t>(data, data ? length : 0)));
    bytesWritten = 0;
    if (!isOpen())
        return USBXResult(USBXpressStatusText::InvalidHandle);

    (void)k::resetEvent(_writeOverlapped.event); // the record's own event is open while the dongle is
    const int status = pu::write(_handle, data, length, bytesWritten, &_writeOverlapped);
    if (status == pu::status::kSuccess) {
        _writeOverlapped.offset += bytesWritten;
    } else if (status == pu::status::kIoPending) {
        logMessage(context, LogVerbosity::Debug4, L"Overlapped write occured.");
        const USBXResult result = awaitTransfer(_writeOverlapped, timeoutMs, abortEvent, bytesWritten, context);
        if (!result.succeeded())
            return result;
    } else {
        return libraryResult(status, context);
    }
    // A short write keeps its count: a length of 10 with 6 bytes moved returns kWriteError and
    // leaves bytesWritten at 6.
    logMessage(context, LogVerbosity::Information, L"Number of bytes written: %d", bytesWritten);
    // A write that moved only part of the request did not write it.
    if (bytesWritten < length)
        return USBXResult(pu::status::kWriteError);
    return USBXResult();
}

USBXDeviceStrings& USBXDongle::getDeviceInfo(USBXDeviceStrings& buffer) const
{
    // Fills and returns the caller's buffer; the kept strings are all empty after disconnect and
    // before any connect.
    copyDeviceStrings(_strings, buffer);
    return buffer;
}

USBXResult getDLLVersion(std::uint32_t& high, std::uint32_t& low)
{
    const int status = pu::getDLLVersion(high, low);
    // Unlike libraryResult, the system error is stored in the result and nothing is logged.
    return USBXResult(status, status == pu::status::kSystemErrorCode ? k::getLastError() : 0);
}

USBXResult getDriverVersion(std::uint32_t& high, std::uint32_t& low)
{
    const int status = pu::getDriverVersion(high, low);
    return USBXResult(status, status == pu::status::kSystemErrorCode ? k::getLastError() : 0);
}

} // namespace usbx
