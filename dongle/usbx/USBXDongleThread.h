#pragma once

// The "USBX Dongle Thread": every call on the open dongle runs on this one worker thread. The
// adapter is at the same time the USBXDongleInterface the rest of the system holds: a caller on any
// thread calls an I/O operation, the call travels to the worker as a thread message with a request
// record, and the caller blocks until the worker has run it on its USBXDongle, or until the worker
// is told to terminate (then status kSystemErrorCode with ERROR_CANCELLED).
//
// The request record is shared by the caller and the worker and owns every argument and result of
// the call, so a caller released by the terminate event leaves nothing behind that the worker could
// still write into. The worker handles every request waiting in its queue at each wake-up.

#include "dongle/usbx/USBXDeviceInfo.h"
#include "dongle/usbx/USBXDongle.h"
#include "dongle/usbx/USBXDongleInterface.h"
#include "dongle/usbx/USBXResult.h"
#include "foundation/threading/Thread.h"
#include "platform/kernel/Handle.h"
#include "platform/messaging/Message.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace usbx {

class USBXDongleThread final : public kem::windows::system::threading::IBasicThreadAdapter, public USBXDongleInterface {
public:
    static constexpr const char* kClassName = "usbx::USBXDongleThread";

    // Makes the dongle object for the window to notify (it may throw the integer
    // ERROR_NO_SYSTEM_RESOURCES).
    using DongleFactory = std::function<std::unique_ptr<USBXDongle>(ormid::platform::messaging::WindowHandle)>;
    // Replaces the maker of the dongle object (tests); null brings back the usual one.
    static void setDongleFactory(DongleFactory factory);

    USBXDongleThread() = default;
    ~USBXDongleThread() override;
    USBXDongleThread(const USBXDongleThread&) = delete;
    USBXDongleThread& operator=(const USBXDongleThread&) = delete;

    // The start record's parameter is a pointer to the handle of the window to notify.
    [[nodiscard]] bool initThread(kem::windows::system::threading::ThreadStartRecord& start) override;
    void exitThread() override;
    void notifyShutdown() override;
    [[nodiscard]] std::uint32_t run() override;

    // Run on the worker; the caller blocks.
    [[nodiscard]] USBXResult connect(const USBXDeviceStrings& strings, int index);
    [[nodiscard]] USBXResult disconnect();
    [[nodiscard]] USBXResult flushBuffers() override;
    [[nodiscard]] USBXResult checkRXQueue(std::uint32_t& bytesInQueue, std::uint32_t& queueStatus) override;
    [[nodiscard]] USBXResult read(std::vector<std::uint8_t>& destination, std::uint32_t& bytesRead,
                                  std::uint32_t timeoutMs, ormid::platform::kernel::Handle abortEvent = {}) override;
    [[nodiscard]] USBXResult write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& bytesWritten,
                                   std::uint32_t timeoutMs, ormid::platform::kernel::Handle abortEvent = {}) override;

    // Run on the caller's thread: false and empty strings while there is no dongle object.
    bool isOpen() const override;
    USBXDeviceStrings& getDeviceInfo(USBXDeviceStrings& buffer) const override;
    std::string getVendorId() const override;
    std::string getProductId() const override;
    std::string getSerialNumber() const override;
    std::string getDescription() const override;
    std::string getLinkName() const override;

private:
    struct Request;

    // Posts the request and waits; `completed` when the worker ran it (not when the wait was given up).
    [[nodiscard]] USBXResult call(const char* context, const std::shared_ptr<Request>& request, bool& completed);
    void pumpMessage();
    void handle(Request& request);
    template <typename Getter>
    auto fromDongle(Getter getter, decltype(getter(std::declval<const USBXDongle&>())) none) const;

    std::atomic<kem::windows::system::threading::IThread*> _owner{nullptr};
    ormid::platform::kernel::AtomicUniqueHandle _terminate;
    ormid::platform::kernel::AtomicUniqueHandle _mwi;
    mutable std::mutex _dongleLock; // the dongle object's life, and its open state and strings
    std::unique_ptr<USBXDongle> _dongle;
};

} // namespace usbx
