#pragma once

// The USB dongle library, by role: device count, identification strings, open and close,
// overlapped read and write, completion query and cancellation of a pending transfer, flush,
// receive-queue check, library and driver versions, and whether the driver is loaded. Every call
// goes to the backend in use (Backend.h), by default the emulated USB bus.
//
// The functions return the library's status codes. Status kSystemErrorCode means that the calling
// thread's last error (platform::kernel::getLastError) holds a system error number.
//
// Overlapped transfers: read and write take an Overlapped record with a manual-reset event. A
// transfer that cannot finish at once returns kIoPending; when it ends, the library stores its
// outcome in the record and sets the event. getOverlappedResult reports the outcome; cancelIo ends a
// pending transfer at once (ERROR_OPERATION_ABORTED), after which the library no longer touches the
// transfer's buffer.

#include "platform/kernel/Handle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace ormid::platform::usbxpress {

// Status codes: status::kSuccess, status::kInvalidHandle, ... (StatusCodes.def).
namespace status {
#define ORMID_USB_STATUS(name, number, text) inline constexpr int k##name = number;
#include "platform/usbxpress/StatusCodes.def"
#undef ORMID_USB_STATUS
} // namespace status

// An open device; kInvalidDeviceHandle while none is open.
using DeviceHandle = std::intptr_t;
inline constexpr DeviceHandle kInvalidDeviceHandle = -1;

// The identification strings of a device, as the option of getProductString names them.
enum class StringOption : std::uint32_t {
    SerialNumber = 0,
    Description = 1,
    LinkName = 2,
    VendorId = 3,
    ProductId = 4,
};

// A NUL-terminated narrow string as the library returns it.
inline constexpr std::size_t kDeviceStringSize = 256;
using DeviceString = std::array<char, kDeviceStringSize>;

// The receive queue's state as checkRXQueue reports it.
inline constexpr std::uint32_t kRxNoOverrun = 0; // nothing lost (and nothing waiting)
inline constexpr std::uint32_t kRxOverrun = 1;   // bytes were lost since the last check
inline constexpr std::uint32_t kRxReady = 2;     // bytes are waiting

// The record of one overlapped transfer.
struct Overlapped {
    // The caller's running count of bytes moved with this record (the library does not change it).
    std::uint64_t offset = 0;
    // Manual-reset event the library sets when a transfer ends.
    platform::kernel::Handle event;
    // Kept by the library: ERROR_IO_PENDING while a transfer is in flight, then 0 or the system
    // error it ended with, and the number of bytes it moved.
    std::uint32_t internal = 0;
    std::uint32_t internalHigh = 0;
};

[[nodiscard]] int getNumDevices(std::uint32_t& count);
// One identification string of the device at `index`, NUL-terminated in `buffer`.
[[nodiscard]] int getProductString(std::uint32_t index, DeviceString& buffer, StringOption option);
[[nodiscard]] int open(std::uint32_t index, DeviceHandle& handle);
[[nodiscard]] int close(DeviceHandle handle);
// Reads at most `toRead` bytes into `buffer`, which must hold that many.
[[nodiscard]] int read(DeviceHandle handle, std::uint8_t* buffer, std::uint32_t toRead, std::uint32_t& bytesRead,
                       Overlapped* overlapped);
[[nodiscard]] int write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length,
                        std::uint32_t& bytesWritten, Overlapped* overlapped);
// Discards what waits in the device's buffers. The flags are taken for the call's shape; the device
// always discards both directions.
[[nodiscard]] int flushBuffers(DeviceHandle handle, std::uint8_t flushTransmit, std::uint8_t flushReceive);
[[nodiscard]] int checkRXQueue(DeviceHandle handle, std::uint32_t& bytesInQueue, std::uint32_t& queueStatus);
// Versions: each 32-bit half holds two 16-bit numbers (high word first).
[[nodiscard]] int getDLLVersion(std::uint32_t& high, std::uint32_t& low);
[[nodiscard]] int getDriverVersion(std::uint32_t& high, std::uint32_t& low);

// The outcome of the last transfer started with `overlapped`: true with the bytes moved; false with
// the last error ERROR_IO_INCOMPLETE while it is still pending and `wait` is false, or the error the
// transfer ended with. With `wait` the call blocks until the transfer ends.
[[nodiscard]] bool getOverlappedResult(DeviceHandle handle, Overlapped& overlapped, std::uint32_t& transferred,
                                       bool wait);
// Ends the pending transfer of `overlapped` with ERROR_OPERATION_ABORTED; false (ERROR_NOT_FOUND)
// when none is pending.
[[nodiscard]] bool cancelIo(DeviceHandle handle, Overlapped& overlapped);

// Whether the library's driver is loaded; nothing, with the last error set, when the list of loaded
// drivers cannot be read.
std::optional<bool> isDriverLoaded();

} // namespace ormid::platform::usbxpress
