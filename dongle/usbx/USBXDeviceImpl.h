#pragma once

// The USB half of the radio link: it owns the broadcast window (reports to the UI thread), the
// device thread (the list of attached devices and their arrivals and removals) and the dongle thread
// of the connected dongle. Built on the UI thread; every call of its interface is made there.

#include "dongle/usbx/USBXBroadcastWnd.h"
#include "dongle/usbx/USBXDeviceInterface.h"
#include "dongle/usbx/USBXDeviceThread.h"
#include "dongle/usbx/USBXDongleThread.h"
#include "foundation/threading/ThreadImpl.h"

namespace usbx {

class USBXDeviceImpl : public USBXDeviceInterface {
public:
    USBXDeviceImpl();
    virtual ~USBXDeviceImpl();
    USBXDeviceImpl(const USBXDeviceImpl&) = delete;
    USBXDeviceImpl& operator=(const USBXDeviceImpl&) = delete;

    int initialize() override;
    void finalize() override;
    boost::signals2::connection subscribe(const USBXBroadcastWnd::Signal::slot_type& slot) override;
    int getDeviceCount() override;
    std::vector<USBXDeviceInfo> getDeviceList() override;
    int connect(const std::string& serialNumber, USBXDongleInterface*& dongle) override;
    void disconnect() override;

    // Whether the USB library's driver is loaded; false (logged) when that cannot be told.
    bool isDriverLoaded();

protected:
    USBXBroadcastWnd _broadcast_wnd;
    kem::windows::system::threading::ThreadImpl<USBXDeviceThread> _device_thread;
    kem::windows::system::threading::ThreadImpl<USBXDongleThread> _dongle_thread;
};

} // namespace usbx
