/*
 * Keeps a process-wide table of device-interface registrations under increasing handles and fans
 * broadcasts out to the windows registered for a class. Registration checks the window and the
 * filter type, and unregistration removes one entry. broadcastDeviceChange copies the matching
 * windows under the lock, then posts each a WM_DEVICECHANGE outside it, with a fresh record owned
 * by the message.
 */
#include "platform/usbxpress/DeviceNotification.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/messaging/Queue.h"
#include "platform/messaging/Window.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ormid::platform::usbxpress {

namespace {

struct Registration {
    messaging::WindowHandle window;
    Guid classGuid;
};

struct Registrations {
    std::mutex lock;
    std::map<DeviceNotificationHandle, Registration> entries;
    // Handles start at 1, so 0 stays free as the failure value.
    DeviceNotificationHandle next = 1;
};

Registrations& registrations()
{
    static Registrations* const instance = new Registrations();
    return *instance;
}

} // namespace

DeviceNotificationHandle registerDeviceNotification(messaging::WindowHandle window,
                                                    const DeviceInterfaceBroadcast& filter)
{
    if (!messaging::isWindow(window)) {
        kernel::setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (filter.deviceType != DBT_DEVTYP_DEVICEINTERFACE) {
        kernel::setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& r = registrations();
    std::lock_guard guard(r.lock);
    // Only the filter's class is stored and its name is ignored. A window registered twice holds
    // two handles and receives two messages per broadcast.
    const DeviceNotificationHandle handle = r.next++;
    r.entries.emplace(handle, Registration{window, filter.classGuid});
    return handle;
}

bool unregisterDeviceNotification(DeviceNotificationHandle handle)
{
    auto& r = registrations();
    std::lock_guard guard(r.lock);
    // An unknown or already removed handle fails with ERROR_INVALID_HANDLE.
    if (r.entries.erase(handle) == 0) {
        kernel::setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

void broadcastDeviceChange(std::uint32_t eventCode, const Guid& interfaceClass, std::wstring_view name)
{
    std::vector<messaging::WindowHandle> windows;
    {
        auto& r = registrations();
        std::lock_guard guard(r.lock);
        for (const auto& [handle, registration] : r.entries)
            if (registration.classGuid == interfaceClass)
                windows.push_back(registration.window);
    }
    for (const auto window : windows) {
        auto record = std::make_unique<DeviceInterfaceBroadcast>();
        record->classGuid = interfaceClass;
        record->name = std::wstring(name);
        // The address is taken before the record moves into the payload; moving the unique_ptr
        // leaves the record where it is, so lParam stays valid while the message owns it.
        const auto address = reinterpret_cast<std::intptr_t>(record.get());
        // A window that is gone no longer hears of devices; its record is freed with the message.
        (void)messaging::postMessage(window, WM_DEVICECHANGE, eventCode, address,
                                     messaging::Payload(std::move(record)));
    }
}

} // namespace ormid::platform::usbxpress
