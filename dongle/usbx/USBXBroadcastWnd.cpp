/*
 * Binds the device-change message to onDeviceChange when the window is made, and destroys the
 * window in the destructor.
 */
#include "dongle/usbx/USBXBroadcastWnd.h"

#include "dongle/usbx/USBXDeviceInfo.h"

namespace usbx {

namespace msg = ormid::platform::messaging;

USBXBroadcastWnd::USBXBroadcastWnd() : _window(L"USBXBroadcastWnd")
{
    _window.on(WM_USBX_ON_DEVICE_CHANGE, [this](msg::Message& message) { return onDeviceChange(message); });
}

USBXBroadcastWnd::~USBXBroadcastWnd() { _window.destroy(); }

std::intptr_t USBXBroadcastWnd::onDeviceChange(msg::Message& message)
{
    // take moves the serial copy out of the payload, so the copy is released on every return path.
    const auto serialNumber = message.payload.take<USBXString>();
    // A zero wParam or a missing serial copy ends the message with no emission.
    if (message.wParam == 0 || !serialNumber)
        return 0;
    if (message.lParam != 0)
        _signal(reinterpret_cast<const USBXNotification*>(message.lParam), serialNumber->data());
    return 0;
}

} // namespace usbx
