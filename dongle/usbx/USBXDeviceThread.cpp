/*
 * Keeps the list of attached devices on its own thread and posts each arrival and removal to the
 * broadcast window. initThread takes the window handle from the start record, prepares _terminate
 * and _mwi and then connects the notification window's signal. run registers that window,
 * announces the devices present and waits in worker::run until notifyShutdown sets _terminate. The
 * slot only posts a thread message to the owner and sets _mwi; pumpMessage re-enumerates on the
 * device thread. _lock guards the list between that thread and callers of getDeviceList.
 */
#include "dongle/usbx/USBXDeviceThread.h"

#include "dongle/link/LinkLog.h"
#include "dongle/usbx/USBXNotification.h"
#include "dongle/usbx/USBXResult.h"
#include "dongle/usbx/USBXWorker.h"
#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/messaging/Queue.h"
#include "platform/messaging/Window.h"
#include "platform/text/CodePage.h"
#include "platform/usbxpress/UsbXpress.h"

#include <algorithm>

namespace usbx {

namespace k = ormid::platform::kernel;
namespace msg = ormid::platform::messaging;
namespace pu = ormid::platform::usbxpress;
using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::formatString;
using kem::windows::system::threading::ThreadStartRecord;

namespace {

// These are the only two thread messages pumpMessage handles; onDeviceChange posts one per arrival
// or removal, with no parameters.
const msg::MessageId TM_USBX_DEVICE_INSERTED =
    msg::registerMessage(L"TM_USBX_DEVICE_INSERTED-{052DBE7B-866A-4660-8090-1F022FB7B113}");
const msg::MessageId TM_USBX_DEVICE_REMOVED =
    msg::registerMessage(L"TM_USBX_DEVICE_REMOVED-{43FF6849-1C3E-40E5-9704-E14BD58868E5}");

// Compares text up to the first NUL, so bytes after the terminator never matter; the serial number
// alone decides whether two records are the same device.
bool hasSerialNumber(const std::vector<USBXDeviceInfo>& devices, const USBXString& serialNumber)
{
    return std::any_of(devices.begin(), devices.end(), [&](const USBXDeviceInfo& device) {
        return toText(device.serialNumber) == toText(serialNumber);
    });
}

std::wstring line(const wchar_t* format, const USBXString& value)
{
    return formatString(format, ormid::platform::text::ansiToWide(toText(value)));
}

} // namespace

USBXDeviceThread::~USBXDeviceThread() { _connection.disconnect(); }

bool USBXDeviceThread::initThread(ThreadStartRecord& start)
{
    constexpr const char* context = "usbx::USBXDeviceThread::initThread";
    logMessage(context, LogVerbosity::Debug1, L" ");
    const bool succeeded = prepare(start);
    logMessage(context, LogVerbosity::Debug3, succeeded ? L"Succeeded" : L"Failed");
    // The last error that made prepare fail is saved across exitThread, whose logging and resets
    // may change it, so the thread's creator still sees the cause.
    if (!succeeded) {
        const std::uint32_t error = k::getLastError();
        exitThread();
        k::setLastError(error);
    }
    return succeeded;
}

bool USBXDeviceThread::prepare(ThreadStartRecord& start)
{
    _owner = start.owner;
    const auto* window = static_cast<const msg::WindowHandle*>(start.parameter);
    // A null parameter or a handle that no longer names a window fails the start with
    // ERROR_INVALID_WINDOW_HANDLE before any handle is prepared.
    if (!window || !msg::isWindow(*window)) {
        k::setLastError(ormid::platform::ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    _notifyWindow = *window;
    if (!worker::prepare("usbx::USBXDeviceThread::initThread", _terminate, _mwi))
        return false;
    // Connected only after worker::prepare succeeds, so a failed start leaves no slot into this
    // object.
    _connection = _notificationWnd.signal().connect([this](unsigned eventCode) { onDeviceChange(eventCode); });
    return true;
}

void USBXDeviceThread::exitThread()
{
    logMessage("usbx::USBXDeviceThread::exitThread", LogVerbosity::Debug1, L" ");
    // The slot is cut before _terminate and _mwi are released, so no new signal reaches
    // onDeviceChange after they are gone.
    _connection.disconnect();
    _terminate.reset();
    _mwi.reset();
}

void USBXDeviceThread::notifyShutdown()
{
    logMessage("usbx::USBXDeviceThread::notifyShutdown", LogVerbosity::Debug1, L" ");
    (void)k::setEvent(_terminate.get()); // the event is open while the thread runs
}

std::uint32_t USBXDeviceThread::run()
{
    constexpr const char* context = "usbx::USBXDeviceThread::run";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // A failed registration is only logged: the thread still runs and announces the devices found
    // at its start.
    if (!_notificationWnd.registerForDevices())
        logSystemError(k::getLastError(), context);
    {
        // Every device present at the start is announced as inserted.
        std::lock_guard guard(_lock);
        updateDeviceList();
        for (const USBXDeviceInfo& device : _device_list)
            // A failed post is logged by postDeviceChange.
            (void)postDeviceChange(_notifyWindow, USBXNotification::DeviceInserted, toText(device.serialNumber),
                                   context);
    }
    // Returns when _terminate is set; pumpMessage is the callback worker::run uses for queued
    // messages on this thread.
    const std::uint32_t result = worker::run("usbx::USBXDeviceThread::wait", _owner.load(), _terminate.get(),
                                             _mwi.get(), [this] { pumpMessage(); });
    // Unregistered before the list is cleared; from then on getDeviceList returns an empty list.
    _notificationWnd.unregisterForDevices();
    std::lock_guard guard(_lock);
    _device_list.clear();
    return result;
}

void USBXDeviceThread::pumpMessage()
{
    constexpr const char* context = "usbx::USBXDeviceThread::pumpMessage";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Both ids lead to the same full re-enumeration; any other id returns false and is left to
    // worker::pumpQueued.
    worker::pumpQueued(_terminate.get(), [&](msg::Message& message) {
        if (message.id == TM_USBX_DEVICE_INSERTED) {
            logMessage(context, LogVerbosity::Debug2, L"Received TM_USBX_DEVICE_INSERTED.");
            deviceInserted();
            return true;
        }
        if (message.id == TM_USBX_DEVICE_REMOVED) {
            logMessage(context, LogVerbosity::Debug2, L"Received TM_USBX_DEVICE_REMOVED.");
            deviceRemoved();
            return true;
        }
        return false;
    });
}

void USBXDeviceThread::onDeviceChange(unsigned eventCode)
{
    constexpr const char* context = "usbx::USBXDeviceThread::onDeviceChange";
    logMessage(context, LogVerbosity::Debug1, L" ");
    auto* owner = _owner.load();
    // With no owner recorded there is no thread to post to, so the event is logged as an invalid
    // state and dropped.
    if (!owner) {
        ormid::link_log::logInvalidState(context);
        return;
    }
    msg::MessageId id = 0;
    if (eventCode == pu::DBT_DEVICEARRIVAL)
        id = TM_USBX_DEVICE_INSERTED;
    else if (eventCode == pu::DBT_DEVICEREMOVECOMPLETE)
        id = TM_USBX_DEVICE_REMOVED;
    else
        return;
    const std::uint32_t threadId = owner->getThreadId();
    // The message carries only the kind of change, and the device thread enumerates again itself.
    // _mwi is set only after a successful post, so a failed post never sets it.
    if (!msg::postThreadMessage(threadId, id, 0, 0)) {
        ormid::link_log::logThreadPostFailure(context, threadId, k::getLastError());
        return;
    }
    (void)k::setEvent(_mwi.get()); // the event is open while the thread runs
}

std::vector<USBXDeviceInfo> USBXDeviceThread::getDeviceList() const
{
    std::lock_guard guard(_lock);
    return _device_list;
}

void USBXDeviceThread::updateDeviceList()
{
    constexpr const char* context = "usbx::USBXDeviceThread::updateDeviceList";
    // Swapping with an empty vector also frees the old storage. When the count cannot be read, the
    // list stays empty and reenumerate then announces every device it had as removed.
    std::vector<USBXDeviceInfo>().swap(_device_list);

    std::uint32_t count = 0;
    const int status = pu::getNumDevices(count);
    if (status != pu::status::kSuccess) {
        if (status == pu::status::kSystemErrorCode) {
            logSystemError(k::getLastError(), context);
        } else {
            logMessage(context, LogVerbosity::Error, L"%s", USBXResult(status).message);
        }
        return;
    }

    // With 3 devices where index 1 has a string that cannot be read, the list holds records with
    // index 0 and 2, the numbers connect later passes to the library's open call.
    for (std::uint32_t index = 0; index < count; ++index) {
        USBXDeviceInfo device;
        device.index = static_cast<int>(index);
        const std::pair<USBXString*, pu::StringOption> strings[] = {
            {&device.vendorId, pu::StringOption::VendorId},
            {&device.productId, pu::StringOption::ProductId},
            {&device.serialNumber, pu::StringOption::SerialNumber},
            {&device.description, pu::StringOption::Description},
            {&device.linkName, pu::StringOption::LinkName}};
        // A device whose strings cannot all be read is left out; the others keep their own index.
        const bool complete = std::all_of(std::begin(strings), std::end(strings), [&](const auto& string) {
            // Each option reads into a fresh buffer; all_of stops at the first failed read, so
            // later strings of that device are not read.
            pu::DeviceString buffer{};
            if (pu::getProductString(index, buffer, string.second) != pu::status::kSuccess)
                return false;
            setText(*string.first, buffer.data());
            return true;
        });
        if (complete)
            _device_list.push_back(device);
    }
}

void USBXDeviceThread::announceNew(const std::vector<USBXDeviceInfo>& devices,
                                   const std::vector<USBXDeviceInfo>& others, const USBXNotification& notification,
                                   const wchar_t* title, const char* context)
{
    for (const USBXDeviceInfo& device : devices) {
        // Matching is by serial number only: a device that comes back at another index, say serial
        // A moving from index 0 to 1, is not announced.
        if (hasSerialNumber(others, device.serialNumber))
            continue;
        ormid::link_log::logBlock(context, LogVerbosity::Information, L'=', title,
                                  {line(L"Vendor ID                 : %s", device.vendorId),
                                   line(L"Product ID                : %s", device.productId),
                                   line(L"Serial Number             : %s", device.serialNumber),
                                   line(L"Description               : %s", device.description),
                                   line(L"Link Name                 : %s", device.linkName)});
        // A failed post is logged by postDeviceChange.
        (void)postDeviceChange(_notifyWindow, notification, toText(device.serialNumber), context);
    }
}

void USBXDeviceThread::deviceInserted()
{
    constexpr const char* context = "usbx::USBXDeviceThread::deviceInserted";
    logMessage(context, LogVerbosity::Debug1, L" ");
    reenumerate(context);
}

void USBXDeviceThread::deviceRemoved()
{
    constexpr const char* context = "usbx::USBXDeviceThread::deviceRemoved";
    logMessage(context, LogVerbosity::Debug1, L" ");
    reenumerate(context);
}

void USBXDeviceThread::reenumerate(const char* context)
{
    // Whatever event woke the thread, the new list is compared with the old one both ways: a pass
    // that only looked for arrivals would drop a device removed meanwhile from the list unannounced,
    // and the removal's own event would then find nothing.
    std::lock_guard guard(_lock);
    // The old list is copied under the lock that also covers enumeration and both passes, so
    // getDeviceList never sees a list half built or half compared.
    const std::vector<USBXDeviceInfo> old = _device_list;
    updateDeviceList();
    // Removals go first. With old {A, B} and new {B, C}, A is posted as removed, then C as
    // inserted, and B, in both lists, is not posted.
    announceNew(old, _device_list, USBXNotification::DeviceRemoved, L"                 USBXpress Device Removed",
                context);
    announceNew(_device_list, old, USBXNotification::DeviceInserted, L"                 USBXpress Device Inserted",
                context);
}

} // namespace usbx
