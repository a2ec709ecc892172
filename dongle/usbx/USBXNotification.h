#pragma once

// The four reports of the USB layer to the UI thread (a device was attached or removed, a dongle was
// opened or closed) and the registered message that carries one to the broadcast window.

#include "foundation/system/ConstantTable.h"
#include "platform/messaging/Message.h"

#include <string>
#include <string_view>

namespace usbx {

// A report's identity; receivers compare the pointer or the id.
struct USBXNotification : kem::RegisteredConstant<USBXNotification> {
    int id;
    std::wstring name;

    USBXNotification(int id, std::wstring name) : id(id), name(std::move(name)) { registerConstant(); }
    USBXNotification(const USBXNotification&) = delete;
    USBXNotification& operator=(const USBXNotification&) = delete;

    static const USBXNotification DeviceInserted;
    static const USBXNotification DeviceRemoved;
    static const USBXNotification DeviceConnect;
    static const USBXNotification DeviceDisconnect;
};

// Posted to the broadcast window: wParam is the address of a heap copy of the device's serial number
// (a NUL-terminated 256-byte buffer, carried as the message's payload), lParam the address of one of
// the four notifications.
extern const ormid::platform::messaging::MessageId WM_USBX_ON_DEVICE_CHANGE;

// Posts WM_USBX_ON_DEVICE_CHANGE with a heap copy of `serialNumber`. A failed post frees the copy
// and logs "::PostMessage() failed! Reason [%d].\n" and the system error under `context`.
[[nodiscard]] bool postDeviceChange(ormid::platform::messaging::WindowHandle window,
                                    const USBXNotification& notification, std::string_view serialNumber,
                                    std::string_view context);

} // namespace usbx
