#pragma once

// What the scripted radio links of both programs share: the operations every link interface begins
// with (initialise, finalise, subscribe, connect, disconnect), the connection state and the USB
// device list, answered from fields the test sets and recorded as they are asked, and the deliveries
// of notifications and USB device changes to the subscribers (synchronously, on the calling thread,
// as the broadcast windows deliver them on the UI thread).
//
// Interface is one program's link interface (::VexaInterface or vexa::VexaInterface); the program's
// own requests are added by FakeVexaLink (FakeVexaLink.h) and vexa_testing::FakeVexaLink
// (VexaFakeLink.h).

#include "dongle/link/VexaInterface.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace ormid::testing_support {

template <typename Interface, typename Header>
class FakeLinkBase : public Interface {
public:
    using typename Interface::NotificationSlot;

    // ---- answers ----
    std::uint32_t initializeResult = 0;
    std::uint32_t connectResult = 0;
    bool connected = false;
    std::string connectedSerial;
    std::vector<usbx::USBXDeviceInfo> devices;

    // ---- what was asked ----
    int initializeCalls = 0;
    int finalizeCalls = 0;
    int disconnectCalls = 0;
    std::vector<std::string> connectRequests;

    // ---- the interface's first operations ----
    std::uint32_t initialize() override { return ++initializeCalls, initializeResult; }
    std::uint32_t finalize() override { return ++finalizeCalls, 0; }
    boost::signals2::connection subscribeDeviceChange(const std::function<DeviceChangeSlot>& slot) override
    {
        return _deviceSignal.connect(slot);
    }
    boost::signals2::connection subscribe(const std::function<NotificationSlot>& slot) override
    {
        return _notificationSignal.connect(slot);
    }
    std::uint32_t connect(const std::string& serialNumber) override
    {
        connectRequests.push_back(serialNumber);
        if (connectResult == 0) {
            connected = true;
            connectedSerial = serialNumber;
        }
        return connectResult;
    }
    void disconnect() override
    {
        ++disconnectCalls;
        connected = false;
        connectedSerial.clear();
    }
    bool isConnectedTo(const std::string& serialNumber) override
    {
        return connected && connectedSerial == serialNumber;
    }
    bool isConnected() override { return connected; }
    int getDeviceCount() override { return static_cast<int>(devices.size()); }
    std::vector<usbx::USBXDeviceInfo> getDeviceList() override { return devices; }

    // ---- deliveries to the subscribers ----
    void notify(const Header& header) { _notificationSignal(&header); }

    // A USB device change (arrival, removal, connection, disconnection) of the dongle serialNumber.
    void notifyDevice(const usbx::USBXNotification& code, std::string serialNumber)
    {
        _deviceSignal(&code, serialNumber.data());
    }

    std::size_t subscriberCount() const { return _notificationSignal.num_slots(); }
    std::size_t deviceSubscriberCount() const { return _deviceSignal.num_slots(); }

private:
    boost::signals2::signal<NotificationSlot> _notificationSignal;
    boost::signals2::signal<DeviceChangeSlot> _deviceSignal;
};

// An attached dongle as the device list holds it.
inline usbx::USBXDeviceInfo deviceInfo(int index, const std::string& serialNumber,
                                       const std::string& description = "Vexa USB Radio")
{
    usbx::USBXDeviceInfo info;
    info.index = index;
    usbx::setText(info.serialNumber, serialNumber.c_str());
    usbx::setText(info.description, description.c_str());
    return info;
}

} // namespace ormid::testing_support
