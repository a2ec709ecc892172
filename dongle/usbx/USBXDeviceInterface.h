#pragma once

// The USB half of the radio link as the rest of the system sees it: start and stop following the
// attached dongles, subscribe to their arrivals, removals, connections and disconnections, list
// them, and connect or disconnect one by its serial number.

#include "dongle/usbx/USBXBroadcastWnd.h"
#include "dongle/usbx/USBXDeviceInfo.h"
#include "dongle/usbx/USBXDongleInterface.h"

#include <boost/signals2.hpp>

#include <string>
#include <vector>

namespace usbx {

class USBXDeviceInterface {
public:
    // Starts the device thread: ERROR_SUCCESS, or the error of its creation.
    [[nodiscard]] virtual int initialize() = 0;
    // Stops the device thread and the dongle thread (an open dongle is not closed).
    virtual void finalize() = 0;
    // Slots run on the UI thread; the serial-number text lives only during the call.
    virtual boost::signals2::connection subscribe(const USBXBroadcastWnd::Signal::slot_type& slot) = 0;
    virtual int getDeviceCount() = 0;
    // A copy of the list of attached devices, in enumeration order.
    virtual std::vector<USBXDeviceInfo> getDeviceList() = 0;
    // Opens the dongle of that serial number (compared exactly) on the dongle thread: ERROR_SUCCESS
    // with the dongle in `dongle`; ERROR_BAD_DRIVER without the library's driver, ERROR_BAD_UNIT
    // when no attached device has the serial number, the error of the dongle thread's creation, or
    // ERROR_DEVICE_NOT_CONNECTED when it cannot be opened.
    [[nodiscard]] virtual int connect(const std::string& serialNumber, USBXDongleInterface*& dongle) = 0;
    // Closes the dongle and stops the dongle thread.
    virtual void disconnect() = 0;

protected:
    USBXDeviceInterface() = default;
    ~USBXDeviceInterface() = default;
    USBXDeviceInterface(const USBXDeviceInterface&) = default;
    USBXDeviceInterface& operator=(const USBXDeviceInterface&) = default;
};

} // namespace usbx
