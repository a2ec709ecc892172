#pragma once

// The USB layer's hidden message-only window on the UI thread: every WM_USBX_ON_DEVICE_CHANGE posted
// to it by the device thread or the dongle becomes one emission of its signal, so subscribers run on
// the UI thread. The serial-number text is valid only during the emission.

#include "dongle/usbx/USBXNotification.h"
#include "platform/messaging/Window.h"

#include <boost/signals2.hpp>

#include <cstdint>

namespace usbx {

class USBXBroadcastWnd {
public:
    using Signal = boost::signals2::signal<void(const USBXNotification*, char*)>;

    // Makes the window (class "USBXBroadcastWnd") on the constructing thread.
    USBXBroadcastWnd();
    ~USBXBroadcastWnd();
    USBXBroadcastWnd(const USBXBroadcastWnd&) = delete;
    USBXBroadcastWnd& operator=(const USBXBroadcastWnd&) = delete;

    ormid::platform::messaging::WindowHandle handle() const { return _window.handle(); }
    boost::signals2::connection subscribe(const Signal::slot_type& slot) { return _signal.connect(slot); }
    void destroyWindow() { _window.destroy(); }

    // With a serial copy and a notification: raises the signal; the copy is freed in every case.
    std::intptr_t onDeviceChange(ormid::platform::messaging::Message& message);

private:
    ormid::platform::messaging::MessageWindow _window;
    Signal _signal;
};

} // namespace usbx
