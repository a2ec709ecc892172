/*
 * Connects by serial number: it finds the device, opens it on the dongle thread and hands out that
 * thread's adapter, stopping the thread again when the open fails.
 */
#include "dongle/usbx/VexaUSBXDeviceImpl.h"

#include "foundation/logging/Log.h"
#include "platform/kernel/Errors.h"

namespace usbx::vexa {

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;

USBXDongleInterface* USBXDeviceImpl::connect(const std::string& serialNumber)
{
    constexpr const char* context = "usbx::USBXDeviceImpl::connect";
    logMessage(context, LogVerbosity::Debug1, L" ");
    const std::optional<USBXDeviceInfo> device = findDevice(serialNumber);
    if (!device)
        return nullptr;
    USBXResult result;
    if (openOnDongleThread(*device, context, result) != ormid::platform::ERROR_SUCCESS)
        return nullptr;
    // A failed open stops the dongle thread again before returning none.
    if (result.succeeded())
        return _dongle_thread.getAdapter();
    stopDongleThread();
    return nullptr;
}

} // namespace usbx::vexa
