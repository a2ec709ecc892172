#pragma once

// The Vexa program's USB half of the radio link: everything as in Configurator's, but its connect
// takes only the serial number and answers the open dongle or none. It does not check the driver,
// and of its failures it logs only a dongle thread that cannot be created.

#include "dongle/usbx/USBXDeviceImpl.h"

#include <string>

namespace usbx::vexa {

class USBXDeviceImpl : public usbx::USBXDeviceImpl {
public:
    // The dongle of that serial number (compared exactly), opened on the dongle thread; none when
    // no attached device has the serial number, the thread cannot be created or the dongle cannot
    // be opened (the thread is then stopped again).
    USBXDongleInterface* connect(const std::string& serialNumber);

private:
    // Configurator's form is not this program's.
    using usbx::USBXDeviceImpl::connect;
};

} // namespace usbx::vexa
