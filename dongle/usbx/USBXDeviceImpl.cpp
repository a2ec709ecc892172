/*
 * Implements the USB device facade over two worker threads. The device thread, started by
 * initialize, supplies the device list. The dongle thread is created on each connect to open one
 * dongle, and it is shut down when that open fails or on disconnect. Both threads get the
 * broadcast window's handle at creation, so their notices reach subscribers on the UI thread.
 * Every result is a platform error code, with ERROR_SUCCESS meaning success.
 */
#include "dongle/usbx/USBXDeviceImpl.h"

#include "dongle/usbx/EmulatedRadioFirmware.h"
#include "foundation/logging/Log.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/usbxpress/UsbXpress.h"

#include <algorithm>

namespace platform = ormid::platform;

namespace usbx {

namespace k = platform::kernel;
using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::threading::IThread;
using kem::windows::system::threading::ThreadState;

namespace {

constexpr std::uint32_t kShutdownTimeout = 2000;

// Shared by the destructor and finalize; the state check means a thread that one of them already
// stopped is not shut down again.
void stop(IThread& thread)
{
    if (thread.getState() != ThreadState::Stopped)
        (void)thread.shutdown(kShutdownTimeout); // a shutdown that times out is logged by the thread
}

void logCreated(std::string_view context, const wchar_t* format, const IThread& thread)
{
    int priority = 0;
    (void)thread.getPriority(priority); // a priority that cannot be read is logged as 0
    logMessage(context, LogVerbosity::Information, format, thread.getThreadId(), priority);
}

} // namespace

USBXDeviceImpl::USBXDeviceImpl()
{
    // The default backend is the emulated bus; its dongles answer with the radio firmware.
    emulation::installEmulatedRadioFirmware();
}

USBXDeviceImpl::~USBXDeviceImpl()
{
    // The window is destroyed first. Then the dongle thread is stopped before the device thread,
    // the reverse of the order in finalize.
    _broadcast_wnd.destroyWindow();
    // Threads still running when the object goes are stopped before their objects are destroyed.
    stop(_dongle_thread);
    stop(_device_thread);
}

int USBXDeviceImpl::initialize()
{
    constexpr const char* context = "usbx::USBXDeviceImpl::initialize";
    logMessage(context, LogVerbosity::Debug1, L" ");
    platform::messaging::WindowHandle window = _broadcast_wnd.handle();
    // A non-zero result from create is a failure. finalize then stops both threads, and the
    // creation error becomes the result.
    if (const std::uint32_t error = _device_thread.create("USBX Device Thread", &window)) {
        logMessage(context, LogVerbosity::Error, L"Failed to create _device_thread.");
        finalize();
        return static_cast<int>(error);
    }
    logCreated(context, L"Successfully created _device_thread [0x%X], pritority : [%d].", _device_thread);
    return platform::ERROR_SUCCESS;
}

void USBXDeviceImpl::finalize()
{
    logMessage("usbx::USBXDeviceImpl::finalize", LogVerbosity::Debug1, L" ");
    stop(_device_thread);
    stop(_dongle_thread);
}

boost::signals2::connection USBXDeviceImpl::subscribe(const USBXBroadcastWnd::Signal::slot_type& slot)
{
    return _broadcast_wnd.subscribe(slot);
}

// Counts by fetching the whole list from the device thread each time.
int USBXDeviceImpl::getDeviceCount() { return static_cast<int>(getDeviceList().size()); }

// Needs initialize to have created the device thread; the adapter is not checked here.
std::vector<USBXDeviceInfo> USBXDeviceImpl::getDeviceList() { return _device_thread.getAdapter()->getDeviceList(); }

bool USBXDeviceImpl::isDriverLoaded()
{
    constexpr const char* context = "usbx::USBXDeviceImpl::isDriverLoaded";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // An empty optional means the query itself failed. The last error is read before any logging
    // call is made.
    const std::optional<bool> loaded = platform::usbxpress::isDriverLoaded();
    if (!loaded) {
        const std::uint32_t error = k::getLastError();
        logMessage(context, LogVerbosity::Error, L"Failed to determine number of loaded device drivers [%d].", error);
        logSystemError(error, context);
        return false;
    }
    return *loaded;
}

// Compares the text form of each listed serial number with the given one exactly; the first match
// is returned as a copy.
std::optional<USBXDeviceInfo> USBXDeviceImpl::findDevice(const std::string& serialNumber)
{
    const std::vector<USBXDeviceInfo> devices = getDeviceList();
    const auto device = std::find_if(devices.begin(), devices.end(), [&](const USBXDeviceInfo& info) {
        return toText(info.serialNumber) == serialNumber;
    });
    if (device == devices.end())
        return std::nullopt;
    return *device;
}

// If thread creation fails, its error is returned and opened is left untouched. Otherwise opened
// holds the adapter's connect result, which the caller must still check.
std::uint32_t USBXDeviceImpl::openOnDongleThread(const USBXDeviceInfo& device, std::string_view context,
                                                 USBXResult& opened)
{
    platform::messaging::WindowHandle window = _broadcast_wnd.handle();
    if (const std::uint32_t error = _dongle_thread.create("USBX Dongle Thread", &window)) {
        logMessage(context, LogVerbosity::Error, L"Failed to create _dongle_thread.");
        return error;
    }
    logCreated(context, L"Successfully created _dongle_thread [0x%X], pritority : [%d].", _dongle_thread);
    opened = _dongle_thread.getAdapter()->connect(device, device.index);
    return platform::ERROR_SUCCESS;
}

// Unlike stop, shuts down without checking the thread state first.
void USBXDeviceImpl::stopDongleThread()
{
    (void)_dongle_thread.shutdown(kShutdownTimeout); // a shutdown that times out is logged by the thread
}

// The checks run in order: driver, device lookup, thread creation, open. Each failure has its own
// code: ERROR_BAD_DRIVER, ERROR_BAD_UNIT, the creation error, or ERROR_DEVICE_NOT_CONNECTED.
// dongle is written only on success.
int USBXDeviceImpl::connect(const std::string& serialNumber, USBXDongleInterface*& dongle)
{
    constexpr const char* context = "usbx::USBXDeviceImpl::connect";
    logMessage(context, LogVerbosity::Debug1, L" ");
    if (!isDriverLoaded()) {
        logMessage(context, LogVerbosity::Error, L"Driver not loaded.");
        logSystemError(platform::ERROR_BAD_DRIVER, context);
        return platform::ERROR_BAD_DRIVER;
    }

    const std::optional<USBXDeviceInfo> device = findDevice(serialNumber);
    if (!device) {
        logMessage(context, LogVerbosity::Error, L"Device not found.");
        logSystemError(platform::ERROR_BAD_UNIT, context);
        return platform::ERROR_BAD_UNIT;
    }

    USBXResult result;
    if (const std::uint32_t error = openOnDongleThread(*device, context, result))
        return static_cast<int>(error);
    if (result.succeeded()) {
        // The interface handed out is the dongle thread's own adapter, not a new object.
        dongle = _dongle_thread.getAdapter();
        return platform::ERROR_SUCCESS;
    }
    // A system-error status carries a system error code, which is logged with its text; any other
    // status is logged with the library's message.
    if (result.status == USBXpressStatusText::SystemErrorCode.code) {
        logMessage(context, LogVerbosity::Error, L"Failed to connect with result of [%d].", result.systemError);
        logSystemError(result.systemError, context);
    } else {
        logMessage(context, LogVerbosity::Error, L"Failed to connect. USBXpress [%d] %s.", result.status,
                   result.message);
    }
    // A failed open does not leave the dongle thread running.
    stopDongleThread();
    return platform::ERROR_DEVICE_NOT_CONNECTED;
}

void USBXDeviceImpl::disconnect()
{
    logMessage("usbx::USBXDeviceImpl::disconnect", LogVerbosity::Debug1, L" ");
    // Returns early when no dongle thread runs, for example after a failed connect or a second
    // disconnect.
    if (_dongle_thread.getState() == ThreadState::Stopped)
        return;
    (void)_dongle_thread.getAdapter()->disconnect(); // the dongle counts as closed whatever the library says
    (void)_dongle_thread.shutdown(kShutdownTimeout); // a shutdown that times out is logged by the thread
}

} // namespace usbx
