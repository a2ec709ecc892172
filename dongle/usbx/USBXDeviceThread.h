#pragma once

// The "USBX Device Thread": it keeps the list of attached USB devices and tells the broadcast window
// about arrivals and removals. At its start it announces every device present; afterwards each
// arrival or removal re-enumerates all devices and announces the difference both ways, so dongles
// that arrive (or go) together are all announced by the first event, and a device is announced
// once per change of its presence. Every queued event is handled at each wake-up.

#include "dongle/usbx/USBXDeviceInfo.h"
#include "dongle/usbx/USBXDeviceNotificationWnd.h"
#include "foundation/threading/Thread.h"
#include "platform/kernel/Handle.h"
#include "platform/messaging/Message.h"

#include <boost/signals2.hpp>

#include <atomic>
#include <mutex>
#include <vector>

namespace usbx {

struct USBXNotification;

class USBXDeviceThread final : public kem::windows::system::threading::IBasicThreadAdapter {
public:
    static constexpr const char* kClassName = "usbx::USBXDeviceThread";

    // Makes the notification window on the constructing thread (the UI thread).
    USBXDeviceThread() = default;
    ~USBXDeviceThread() override;
    USBXDeviceThread(const USBXDeviceThread&) = delete;
    USBXDeviceThread& operator=(const USBXDeviceThread&) = delete;

    // The start record's parameter is a pointer to the handle of the broadcast window.
    [[nodiscard]] bool initThread(kem::windows::system::threading::ThreadStartRecord& start) override;
    void exitThread() override;
    void notifyShutdown() override;
    [[nodiscard]] std::uint32_t run() override;

    // The notification window's slot, on the UI thread: passes an arrival or removal to the thread.
    void onDeviceChange(unsigned eventCode);

    // A copy of the list, taken under its lock.
    std::vector<USBXDeviceInfo> getDeviceList() const;
    USBXDeviceNotificationWnd& notificationWindow() { return _notificationWnd; }

private:
    [[nodiscard]] bool prepare(kem::windows::system::threading::ThreadStartRecord& start);
    void pumpMessage();
    // Enumerates the devices into the list; the caller holds the lock.
    void updateDeviceList();
    void deviceInserted();
    void deviceRemoved();
    // Enumerates again and announces the devices that went, then those that came.
    void reenumerate(const char* context);
    // Announces every device of `devices` whose serial number is in no record of `others`.
    void announceNew(const std::vector<USBXDeviceInfo>& devices, const std::vector<USBXDeviceInfo>& others,
                     const USBXNotification& notification, const wchar_t* title, const char* context);

    std::atomic<kem::windows::system::threading::IThread*> _owner{nullptr};
    ormid::platform::kernel::AtomicUniqueHandle _terminate;
    ormid::platform::kernel::AtomicUniqueHandle _mwi;
    USBXDeviceNotificationWnd _notificationWnd;
    ormid::platform::messaging::WindowHandle _notifyWindow;
    boost::signals2::connection _connection;
    mutable std::mutex _lock;
    std::vector<USBXDeviceInfo> _device_list;
};

} // namespace usbx
