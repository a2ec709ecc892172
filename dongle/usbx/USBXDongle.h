#pragma once

// The one object that talks to an open USB radio dongle through the USB library: it opens and closes
// the device, announces the connection and the disconnection to the broadcast window, and runs the
// four I/O operations (flush, receive-queue check, overlapped read and write with a time-out and an
// optional abort event). It lives on the dongle thread, which creates it, runs every call on it and
// deletes it; its destructor does not close the device.
//
// A transfer that is given up (time-out, abort, failed wait) is cancelled and waited for before the
// call returns, so the library never writes into a buffer that is gone; a transfer that ends with an
// error, or a write that moves fewer bytes than asked, is a failure.

#include "dongle/usbx/USBXDeviceInfo.h"
#include "dongle/usbx/USBXDongleInterface.h"
#include "dongle/usbx/USBXResult.h"
#include "foundation/system/NonCopyable.h"
#include "platform/messaging/Message.h"
#include "platform/usbxpress/UsbXpress.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace usbx {

class USBXDongle final : private kem::memory::NonCopyable, public USBXDongleInterface {
public:
    // The most bytes one read takes; what waits beyond is left for the next read.
    static constexpr std::uint32_t kReadBufferSize = 65536;

    // Throws the integer ERROR_NO_SYSTEM_RESOURCES when its events cannot be made.
    explicit USBXDongle(ormid::platform::messaging::WindowHandle notifyWindow);
    virtual ~USBXDongle();

    // Opens the device at `index` and keeps its strings; status kInvalidHandle when a device is open
    // already. The opened device must have the serial number of `strings`: a list changed since it
    // was enumerated gives kDeviceNotFound (and the device is closed again) instead of another
    // dongle.
    [[nodiscard]] USBXResult connect(const USBXDeviceStrings& strings, int index);
    // Closes the device; status kInvalidHandle when none is open. The dongle counts as closed
    // afterwards in every case.
    [[nodiscard]] USBXResult disconnect();

    [[nodiscard]] USBXResult flushBuffers() override;
    [[nodiscard]] USBXResult checkRXQueue(std::uint32_t& bytesInQueue, std::uint32_t& queueStatus) override;
    [[nodiscard]] USBXResult read(std::vector<std::uint8_t>& destination, std::uint32_t& bytesRead,
                                  std::uint32_t timeoutMs, ormid::platform::kernel::Handle abortEvent = {}) override;
    [[nodiscard]] USBXResult write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& bytesWritten,
                                   std::uint32_t timeoutMs, ormid::platform::kernel::Handle abortEvent = {}) override;
    bool isOpen() const override { return _handle != ormid::platform::usbxpress::kInvalidDeviceHandle; }
    USBXDeviceStrings& getDeviceInfo(USBXDeviceStrings& buffer) const override;
    std::string getVendorId() const override { return std::string(toText(_strings.vendorId)); }
    std::string getProductId() const override { return std::string(toText(_strings.productId)); }
    std::string getSerialNumber() const override { return std::string(toText(_strings.serialNumber)); }
    std::string getDescription() const override { return std::string(toText(_strings.description)); }
    std::string getLinkName() const override { return std::string(toText(_strings.linkName)); }

private:
    [[nodiscard]] bool initialize();
    // Waits for a pending transfer: success when it ended well (its bytes in `moved`), else a system-error
    // result; a transfer not ended is cancelled and waited for first (one that ended well before the
    // cancellation reached it still counts as done).
    [[nodiscard]] USBXResult awaitTransfer(ormid::platform::usbxpress::Overlapped& overlapped, std::uint32_t timeoutMs,
                                           ormid::platform::kernel::Handle abortEvent, std::uint32_t& moved,
                                           std::string_view context);

    ormid::platform::messaging::WindowHandle _notifyWindow;
    ormid::platform::usbxpress::DeviceHandle _handle = ormid::platform::usbxpress::kInvalidDeviceHandle;
    USBXDeviceStrings _strings;
    // The transfer records, each with its own manual-reset event that the dongle owns.
    ormid::platform::kernel::UniqueHandle _readEvent;
    ormid::platform::kernel::UniqueHandle _writeEvent;
    ormid::platform::usbxpress::Overlapped _readOverlapped;
    ormid::platform::usbxpress::Overlapped _writeOverlapped;
};

// The library's and the driver's versions; each half holds two 16-bit numbers.
[[nodiscard]] USBXResult getDLLVersion(std::uint32_t& high, std::uint32_t& low);
[[nodiscard]] USBXResult getDriverVersion(std::uint32_t& high, std::uint32_t& low);
// Such a version as text: the high and low 16 bits of `high`, then of `low`, as "%d.%d.%d.%d".
std::wstring versionText(std::uint32_t high, std::uint32_t low);

// "0x%.2X " for every byte: 01 00 0A gives "0x01 0x00 0x0A ".
std::wstring hexDump(std::span<const std::uint8_t> bytes);

} // namespace usbx
