#pragma once

// The device thread's hidden message-only window, made on the thread that builds the device-thread
// object (the UI thread). Registered for the device-interface notifications of the USB library's
// class, it receives WM_DEVICECHANGE and raises its signal with the event code for the arrival or
// removal of such an interface; every other event, device type or class is ignored.

#include "platform/messaging/Window.h"
#include "platform/usbxpress/DeviceNotification.h"

#include <boost/signals2.hpp>

#include <atomic>
#include <cstdint>

namespace usbx {

class USBXDeviceNotificationWnd {
public:
    using Signal = boost::signals2::signal<void(unsigned)>;

    USBXDeviceNotificationWnd();
    ~USBXDeviceNotificationWnd();
    USBXDeviceNotificationWnd(const USBXDeviceNotificationWnd&) = delete;
    USBXDeviceNotificationWnd& operator=(const USBXDeviceNotificationWnd&) = delete;

    ormid::platform::messaging::WindowHandle handle() const { return _window.handle(); }
    Signal& signal() { return _signal; }

    // Registers the window for the arrivals and removals of the library's devices; false with the
    // last error set when that fails.
    [[nodiscard]] bool registerForDevices();
    void unregisterForDevices();
    bool isRegistered() const { return _notification.load() != 0; }

    // Raises the signal for DBT_DEVICEARRIVAL and DBT_DEVICEREMOVECOMPLETE of a device interface of
    // the library's class; always TRUE.
    std::intptr_t onDeviceChange(ormid::platform::messaging::Message& message);

private:
    ormid::platform::messaging::MessageWindow _window;
    Signal _signal;
    std::atomic<ormid::platform::usbxpress::DeviceNotificationHandle> _notification{0};
};

} // namespace usbx
