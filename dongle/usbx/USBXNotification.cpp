/*
 * Defines the four notification constants and the registered message id, and posts a device change
 * to a window with the serial number copied to the heap and carried as the message's payload.
 */
#include "dongle/usbx/USBXNotification.h"

#include "dongle/link/LinkLog.h"
#include "dongle/usbx/USBXDeviceInfo.h"
#include "platform/kernel/Sync.h"
#include "platform/messaging/Queue.h"

#include <memory>

namespace usbx {

// Each constructor registers its constant in the constant table; the ids are 1 to 4.
const USBXNotification USBXNotification::DeviceInserted{1, L"DeviceInserted"};
const USBXNotification USBXNotification::DeviceRemoved{2, L"DeviceRemoved"};
const USBXNotification USBXNotification::DeviceConnect{3, L"DeviceConnect"};
const USBXNotification USBXNotification::DeviceDisconnect{4, L"DeviceDisconnect"};

const ormid::platform::messaging::MessageId WM_USBX_ON_DEVICE_CHANGE =
    ormid::platform::messaging::registerMessage(L"WM_USBX_ON_DEVICE_CHANGE-{A4F0FCCB-9186-46B4-B3DA-8CFA63A197C3}");

bool postDeviceChange(ormid::platform::messaging::WindowHandle window, const USBXNotification& notification,
                      std::string_view serialNumber, std::string_view context)
{
    auto copy = std::make_unique<USBXString>();
    setText(*copy, serialNumber);
    // wParam points into the heap copy, which the payload owns, so the pointer lives as long as
    // the message; lParam points to one of the static constants.
    const auto wParam = reinterpret_cast<std::uintptr_t>(copy->data());
    const auto lParam = reinterpret_cast<std::intptr_t>(&notification);
    if (ormid::platform::messaging::postMessage(window, WM_USBX_ON_DEVICE_CHANGE, wParam, lParam,
                                                ormid::platform::messaging::Payload(std::move(copy))))
        return true;
    ormid::link_log::logWindowPostFailure(context, ormid::platform::kernel::getLastError());
    return false;
}

} // namespace usbx
