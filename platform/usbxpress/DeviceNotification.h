#pragma once

// Device-interface arrival and removal notifications. A window registers for the interfaces of one
// class; when a device of that class arrives or is removed, the window receives WM_DEVICECHANGE
// with wParam = the event code and lParam = the address of a DeviceInterfaceBroadcast record that
// the message owns (valid while the window's handler runs). USB backends announce their devices
// through broadcastDeviceChange.

#include "platform/messaging/Message.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ormid::platform::usbxpress {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend bool operator==(const Guid&, const Guid&) = default;
};

// The interface class under which the USB library's driver announces its devices:
// {3C5E1462-5695-4E18-876B-F3F3D08AAF18}.
inline constexpr Guid kUsbXpressInterfaceClass{
    0x3C5E1462, 0x5695, 0x4E18, {0x87, 0x6B, 0xF3, 0xF3, 0xD0, 0x8A, 0xAF, 0x18}};

inline constexpr messaging::MessageId WM_DEVICECHANGE = 0x0219;
inline constexpr std::uint32_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr std::uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr std::uint32_t DBT_DEVTYP_DEVICEINTERFACE = 5;

// The record of a device-interface event, and the filter of a registration.
struct DeviceInterfaceBroadcast {
    std::uint32_t size = 32;
    std::uint32_t deviceType = DBT_DEVTYP_DEVICEINTERFACE;
    std::uint32_t reserved = 0;
    Guid classGuid;
    std::wstring name; // the device's link name; empty in a filter
};

// A registration; 0 is none.
using DeviceNotificationHandle = std::uint32_t;

// Registers `window` for the arrivals and removals of the interfaces of the filter's class. 0 with
// the last error set when the window is not a window (ERROR_INVALID_WINDOW_HANDLE) or the filter is
// not a device-interface filter (ERROR_INVALID_PARAMETER).
DeviceNotificationHandle registerDeviceNotification(messaging::WindowHandle window,
                                                    const DeviceInterfaceBroadcast& filter);
[[nodiscard]] bool unregisterDeviceNotification(DeviceNotificationHandle handle);

// Posts WM_DEVICECHANGE with `eventCode` and a record {class, name} to every window registered for
// `interfaceClass`.
void broadcastDeviceChange(std::uint32_t eventCode, const Guid& interfaceClass, std::wstring_view name);

} // namespace ormid::platform::usbxpress
