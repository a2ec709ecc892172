#pragma once

// The USB half of the radio link: it owns the broadcast window (reports to the UI thread), the
// device thread (the list of attached devices and their arrivals and removals) and the dongle thread
// of the connected dongle. Built on the UI thread; every call of its interface is made there.

#include "dongle/usbx/USBXBroadcastWnd.h"
#include "dongle/usbx/USBXDeviceInterface.h"
#include "dongle/usbx/USBXDeviceThread.h"
#include "dongle/usbx/USBXDongleThread.h"
#include "foundation/threading/ThreadImpl.h"

#include <optional>
#include <string_view>

namespace usbx {

class USBXDeviceImpl : public USBXDeviceInterface {
public:
    USBXDeviceImpl();
    virtual ~USBXDeviceImpl();
    USBXDeviceImpl(const USBXDeviceImpl&) = delete;
    USBXDeviceImpl& operator=(const USBXDeviceImpl&) = delete;

    [[nodiscard]] int initialize() override;
    void finalize() override;
    boost::signals2::connection subscribe(const USBXBroadcastWnd::Signal::slot_type& slot) override;
    int getDeviceCount() override;
    std::vector<USBXDeviceInfo> getDeviceList() override;
    [[nodiscard]] int connect(const std::string& serialNumber, USBXDongleInterface*& dongle) override;
    void disconnect() override;

    // Whether the USB library's driver is loaded; false (logged) when that cannot be told.
    bool isDriverLoaded();

protected:
    // The first listed device whose serial number is exactly `serialNumber`.
    std::optional<USBXDeviceInfo> findDevice(const std::string& serialNumber);
    // Starts the dongle thread (logged under `context`) and opens `device` on it: the thread's
    // creation error, or 0 with the dongle's result in `opened`. A thread whose dongle did not open
    // is left running for the caller to stop.
    [[nodiscard]] std::uint32_t openOnDongleThread(const USBXDeviceInfo& device, std::string_view context,
                                                   USBXResult& opened);
    // Stops the dongle thread, waiting for it a limited time.
    void stopDongleThread();

    USBXBroadcastWnd _broadcast_wnd;
    kem::windows::system::threading::ThreadImpl<USBXDeviceThread> _device_thread;
    kem::windows::system::threading::ThreadImpl<USBXDongleThread> _dongle_thread;
};

} // namespace usbx
