#pragma once

// What the rest of the system holds of an open dongle: the four I/O operations, the open state and
// the device's identification strings. The dongle thread implements it (every call runs on that
// thread); the dongle object itself implements it too.

#include "dongle/usbx/USBXDeviceInfo.h"
#include "dongle/usbx/USBXResult.h"
#include "platform/kernel/Handle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace usbx {

class USBXDongleInterface {
public:
    // Discards what waits in the dongle's buffers.
    [[nodiscard]] virtual USBXResult flushBuffers() = 0;
    // The bytes waiting in the receive queue and the queue's state (kRxNoOverrun, kRxOverrun, other
    // values ready).
    [[nodiscard]] virtual USBXResult checkRXQueue(std::uint32_t& bytesInQueue, std::uint32_t& queueStatus) = 0;
    // Reads what waits in the receive queue and appends it to `destination` (which is not cleared).
    // A transfer still pending after `timeoutMs`, or when `abortEvent` is set, ends with status
    // kSystemErrorCode and system error WAIT_TIMEOUT or ERROR_CANCELLED.
    [[nodiscard]] virtual USBXResult read(std::vector<std::uint8_t>& destination, std::uint32_t& bytesRead,
                                          std::uint32_t timeoutMs, ormid::platform::kernel::Handle abortEvent = {}) = 0;
    // Writes `length` bytes; the same time-out and abort rules as read. A write that moves fewer
    // bytes than asked fails.
    [[nodiscard]] virtual USBXResult write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& bytesWritten,
                                           std::uint32_t timeoutMs,
                                           ormid::platform::kernel::Handle abortEvent = {}) = 0;
    virtual bool isOpen() const = 0;
    // Fills and returns the buffer with the five device strings (all empty while closed).
    virtual USBXDeviceStrings& getDeviceInfo(USBXDeviceStrings& buffer) const = 0;
    virtual std::string getVendorId() const = 0;
    virtual std::string getProductId() const = 0;
    virtual std::string getSerialNumber() const = 0;
    virtual std::string getDescription() const = 0;
    virtual std::string getLinkName() const = 0;

protected:
    USBXDongleInterface() = default;
    ~USBXDongleInterface() = default;
    USBXDongleInterface(const USBXDongleInterface&) = default;
    USBXDongleInterface& operator=(const USBXDongleInterface&) = default;
};

} // namespace usbx
