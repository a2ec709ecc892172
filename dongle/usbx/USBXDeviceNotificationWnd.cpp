/*
 * Wraps a message-only window that is registered for device-interface notifications of the USB
 * library's interface class, and turns matching WM_DEVICECHANGE messages into calls of its signal
 * with the event code. The registration handle is held atomically, so registering again replaces
 * it. The destructor unregisters, drops every slot and only then destroys the window.
 */
#include "dongle/usbx/USBXDeviceNotificationWnd.h"

namespace usbx {

namespace msg = ormid::platform::messaging;
namespace pu = ormid::platform::usbxpress;

USBXDeviceNotificationWnd::USBXDeviceNotificationWnd() : _window(L"USBXDeviceNotificationWnd")
{
    _window.on(pu::WM_DEVICECHANGE, [this](msg::Message& message) { return onDeviceChange(message); });
}

USBXDeviceNotificationWnd::~USBXDeviceNotificationWnd()
{
    unregisterForDevices();
    _signal.disconnect_all_slots();
    _window.destroy();
}

bool USBXDeviceNotificationWnd::registerForDevices()
{
    pu::DeviceInterfaceBroadcast filter;
    filter.classGuid = pu::kUsbXpressInterfaceClass;
    const pu::DeviceNotificationHandle registration = pu::registerDeviceNotification(_window.handle(), filter);
    if (registration == 0)
        return false;
    // exchange keeps at most one registration: a second call unregisters the one it replaces.
    if (const auto previous = _notification.exchange(registration))
        (void)pu::unregisterDeviceNotification(previous); // a registration that is gone needs no unregistering
    return true;
}

void USBXDeviceNotificationWnd::unregisterForDevices()
{
    if (const auto registration = _notification.exchange(0))
        (void)pu::unregisterDeviceNotification(registration); // a registration that is gone needs no unregistering
}

std::intptr_t USBXDeviceNotificationWnd::onDeviceChange(msg::Message& message)
{
    constexpr std::intptr_t kHandled = 1;
    const auto eventCode = static_cast<std::uint32_t>(message.wParam);
    if (eventCode != pu::DBT_DEVICEARRIVAL && eventCode != pu::DBT_DEVICEREMOVECOMPLETE)
        return kHandled;
    // lParam is read as a broadcast record only for the two event codes, which carry one; a null
    // record, another device type or another class raises nothing.
    const auto* record = reinterpret_cast<const pu::DeviceInterfaceBroadcast*>(message.lParam);
    if (!record || record->deviceType != pu::DBT_DEVTYP_DEVICEINTERFACE ||
        !(record->classGuid == pu::kUsbXpressInterfaceClass))
        return kHandled;
    _signal(eventCode);
    return kHandled;
}

} // namespace usbx
