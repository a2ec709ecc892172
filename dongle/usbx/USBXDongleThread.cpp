/*
 * Runs every dongle operation on one worker thread. A public I/O call fills a shared Request
 * record, and call() posts it as a registered thread message that carries its own share of the
 * record, wakes the worker and blocks on the terminate event or the record's completion event. On
 * the worker, pumpMessage matches each queued message against the six registered ids, and handle()
 * runs the matching USBXDongle call, stores the result in the record and sets its completion
 * event. The dongle object is made in initThread through a replaceable factory and destroyed in
 * exitThread, and _dongleLock guards its life against the getters that run on other threads.
 */
#include "dongle/usbx/USBXDongleThread.h"

#include "dongle/usbx/USBXWorker.h"
#include "foundation/logging/Log.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/messaging/Queue.h"
#include "platform/messaging/Window.h"

#include <array>

namespace usbx {

namespace k = ormid::platform::kernel;
namespace msg = ormid::platform::messaging;
using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::threading::ThreadStartRecord;

// One call's record, shared by the blocked caller and the worker, so that either side may be the
// last to let go of it.
struct USBXDongleThread::Request {
    enum class Kind { Connect, Disconnect, FlushBuffers, CheckRXQueue, Read, Write };

    explicit Request(Kind kind) : kind(kind) {}

    Kind kind;
    // Created fresh by call() for each request, not signalled; handle() sets it after the result
    // and outputs are stored.
    k::UniqueHandle completion;
    USBXResult result;
    // Arguments and results, owned here.
    USBXDeviceStrings strings;
    int index = 0;
    std::uint32_t bytesInQueue = 0;
    std::uint32_t queueStatus = 0;
    std::vector<std::uint8_t> data; // read: the bytes read; write: the bytes to write
    bool noData = false;            // write: the caller passed no data
    std::uint32_t length = 0;       // write: the length asked
    // Bytes the dongle read or wrote; copied back to the caller only when the call completed.
    std::uint32_t moved = 0;
    std::uint32_t timeout = 0;
    k::Handle abort;
};

namespace {

struct RequestMessage {
    msg::MessageId id;
    const wchar_t* received;
};

// By request kind.
const std::array<RequestMessage, 6>& requestMessages()
{
    // Built and registered once, on first use; the order must follow Request::Kind, because call()
    // indexes this array by the kind's value (Connect 0 through Write 5).
    static const std::array<RequestMessage, 6> kMessages{{
        {msg::registerMessage(L"TM_USBX_DONGLE_CONNECT-{CC2921AB-3FFD-44E8-9B7D-DC52E7E8841F}"),
         L"Received TM_USBX_DONGLE_CONNECT."},
        {msg::registerMessage(L"TM_USBX_DONGLE_DISCONNECT-{E18BD3DD-BBD0-48A0-A3C5-7CFE8A3BAFF7}"),
         L"Received TM_USBX_DONGLE_DISCONNECT."},
        {msg::registerMessage(L"TM_USBX_DONGLE_FLUSH_BUFFERS-{D62BE3B5-85BE-4E99-A081-7C47801BBCA4}"),
         L"Received TM_USBX_DONGLE_FLUSH_BUFFERS."},
        {msg::registerMessage(L"TM_USBX_DONGLE_CHECK_RX_QUEUE-{EB629143-74F3-4350-BE40-6F6454CACC23}"),
         L"Received TM_USBX_DONGLE_CHECK_RX_QUEUE."},
        {msg::registerMessage(L"TM_USBX_DONGLE_READ-{4E9D4AC0-C962-4D9E-BCF4-D9093ECC6FCD}"),
         L"Received TM_USBX_DONGLE_READ."},
        {msg::registerMessage(L"TM_USBX_DONGLE_WRITE-{F73E7593-4059-4622-80E7-475FB853E1B7}"),
         L"Received TM_USBX_DONGLE_WRITE."},
    }};
    return kMessages;
}

// Registered at start-up.
[[maybe_unused]] const auto& kRegistered = requestMessages();

// The test hook's storage: the factory and the mutex that guards it against setDongleFactory on
// another thread.
struct FactorySlot {
    std::mutex lock;
    USBXDongleThread::DongleFactory factory;
};

FactorySlot& factorySlot()
{
    // Made with new and never deleted, so the slot stays usable while other statics are being
    // destroyed.
    static FactorySlot* const instance = new FactorySlot();
    return *instance;
}

// The factory is copied under the lock and called after the lock is released, so a slow or
// throwing factory never holds the mutex; an empty factory falls back to constructing USBXDongle
// directly.
std::unique_ptr<USBXDongle> makeDongle(msg::WindowHandle window)
{
    USBXDongleThread::DongleFactory factory;
    {
        auto& slot = factorySlot();
        std::lock_guard guard(slot.lock);
        factory = slot.factory;
    }
    return factory ? factory(window) : std::make_unique<USBXDongle>(window);
}

} // namespace

// Takes effect at the next initThread; a thread already running keeps its dongle object.
void USBXDongleThread::setDongleFactory(DongleFactory factory)
{
    auto& slot = factorySlot();
    std::lock_guard guard(slot.lock);
    slot.factory = std::move(factory);
}

// Releases the dongle and both events even when the thread framework never called exitThread.
USBXDongleThread::~USBXDongleThread() { exitThread(); }

bool USBXDongleThread::initThread(ThreadStartRecord& start)
{
    constexpr const char* context = "usbx::USBXDongleThread::initThread";
    logMessage(context, LogVerbosity::Debug1, L" ");
    _owner = start.owner;
    const auto* window = static_cast<const msg::WindowHandle*>(start.parameter);
    // A null parameter or a handle that is no longer a window stops the start with
    // ERROR_INVALID_WINDOW_HANDLE as the last error.
    if (!window || !msg::isWindow(*window)) {
        k::setLastError(ormid::platform::ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    try {
        // Built outside the lock, so getters on other threads wait only for the pointer move, not
        // for the constructor.
        auto dongle = makeDongle(*window);
        std::lock_guard guard(_dongleLock);
        _dongle = std::move(dongle);
    } catch (int error) {
        // The dongle object could not be made: the thread does not start.
        logSystemError(static_cast<std::uint32_t>(error), context);
        k::setLastError(static_cast<std::uint32_t>(error));
        return false;
    }
    // The thread starts only if the worker layer can set up the terminate and wake-up events.
    return worker::prepare(context, _terminate, _mwi);
}

void USBXDongleThread::exitThread()
{
    logMessage("usbx::USBXDongleThread::exitThread", LogVerbosity::Debug1, L" ");
    {
        std::lock_guard guard(_dongleLock);
        // Under the lock, so a getter on another thread sees either the whole object or null and
        // its default; the dongle's destructor does not close the device.
        _dongle.reset();
    }
    _terminate.reset();
    _mwi.reset();
}

void USBXDongleThread::notifyShutdown()
{
    logMessage("usbx::USBXDongleThread::notifyShutdown", LogVerbosity::Debug1, L" ");
    (void)k::setEvent(_terminate.get()); // the event is open while the thread runs
}

std::uint32_t USBXDongleThread::run()
{
    logMessage("usbx::USBXDongleThread::run", LogVerbosity::Debug1, L" ");
    return worker::run("usbx::USBXDongleThread::wait", _owner.load(), _terminate.get(), _mwi.get(),
                       [this] { pumpMessage(); });
}

void USBXDongleThread::pumpMessage()
{
    logMessage("usbx::USBXDongleThread::pumpMessage", LogVerbosity::Debug1, L" ");
    const auto& messages = requestMessages();
    // The callback returns true only for one of the six request ids, so other messages are left to
    // pumpQueued; a request message whose payload is missing or null is still consumed but runs
    // nothing.
    worker::pumpQueued(_terminate.get(), [&](msg::Message& message) {
        for (const RequestMessage& request : messages) {
            if (request.id != message.id)
                continue;
            logMessage("usbx::USBXDongleThread::pumpMessage", LogVerbosity::Debug2, request.received);
            if (const auto holder = message.payload.take<std::shared_ptr<Request>>(); holder && *holder)
                handle(**holder);
            return true;
        }
        return false;
    });
}

void USBXDongleThread::handle(Request& request)
{
    // Connect and disconnect hold _dongleLock because they change the open state and strings that
    // the getters read on other threads; the I/O calls run without it, so a long read does not
    // block those getters.
    USBXDongle& dongle = *_dongle; // it exists while the thread runs
    switch (request.kind) {
    case Request::Kind::Connect: {
        std::lock_guard guard(_dongleLock);
        request.result = dongle.connect(request.strings, request.index);
        break;
    }
    case Request::Kind::Disconnect: {
        std::lock_guard guard(_dongleLock);
        request.result = dongle.disconnect();
        break;
    }
    case Request::Kind::FlushBuffers: request.result = dongle.flushBuffers(); break;
    case Request::Kind::CheckRXQueue:
        request.result = dongle.checkRXQueue(request.bytesInQueue, request.queueStatus);
        break;
    case Request::Kind::Read:
        request.result = dongle.read(request.data, request.moved, request.timeout, request.abort);
        break;
    case Request::Kind::Write:
        // noData gives the dongle a null pointer exactly when the caller passed one, whatever an
        // empty vector's data() returns.
        request.result = dongle.write(request.noData ? nullptr : request.data.data(), request.length, request.moved,
                                      request.timeout, request.abort);
        break;
    }
    (void)k::setEvent(request.completion.get()); // the request owns its event until the caller lets go of it
}

USBXResult USBXDongleThread::call(const char* context, const std::shared_ptr<Request>& request, bool& completed)
{
    completed = false;
    logMessage(context, LogVerbosity::Debug1, L" ");
    // A failure to make the event returns before anything is posted, so the worker never sees this
    // request.
    request->completion.reset(k::createEvent(false, false));
    if (!request->completion) {
        const std::uint32_t error = k::getLastError();
        logSystemError(error, context);
        return systemErrorResult(error);
    }

    auto* owner = _owner.load();
    // 0 when there is no owner thread.
    const std::uint32_t threadId = owner ? owner->getThreadId() : 0;
    const msg::MessageId id = requestMessages()[static_cast<std::size_t>(request->kind)].id;
    // Carries only the raw address; the worker takes the record from the payload's shared pointer,
    // not from lParam.
    const auto lParam = reinterpret_cast<std::intptr_t>(request.get());
    // The worker takes its own share of the record with the message.
    if (!msg::postThreadMessage(threadId, id, 0, lParam,
                                msg::Payload(std::make_unique<std::shared_ptr<Request>>(request)))) {
        const std::uint32_t error = k::getLastError();
        logMessage(context, LogVerbosity::Error, L"::PostThreadMessage() failed to thread [0x%X] with result of [%d].",
                   threadId, error);
        return systemErrorResult(error);
    }

    (void)k::setEvent(_mwi.get()); // the event is open while the thread runs
    logMessage(context, LogVerbosity::Debug4, L"::WaitForMultipleObjects() waiting for abort or completion signal.");
    // Index 0 is terminate and index 1 is completion, which fixes the WAIT_OBJECT_0 cases below.
    const std::array<k::Handle, 2> events{_terminate.get(), request->completion.get()};
    switch (k::waitForMultipleObjects(events, ormid::platform::INFINITE)) {
    case ormid::platform::WAIT_OBJECT_0 + 1:
        logMessage(context, LogVerbosity::Debug2,
                   L"::WaitForMultipleObjects() became signaled via [completion_event].");
        completed = true;
        return request->result;
    case ormid::platform::WAIT_OBJECT_0:
        logMessage(context, LogVerbosity::Debug2,
                   L"::WaitForMultipleObjects() became signaled via [_terminate]. Abandoning operation.");
        // The worker may still run this request later; its share of the record keeps the outputs
        // alive, and the caller ignores them because completed stays false.
        return systemErrorResult(ormid::platform::ERROR_CANCELLED);
    default:
        logMessage(context, LogVerbosity::Debug2,
                   L"::WaitForMultipleObjects() return WAIT_FAILED. Abandoning operation.");
        return systemErrorResult(worker::kWaitFailed);
    }
}

USBXResult USBXDongleThread::connect(const USBXDeviceStrings& strings, int index)
{
    auto request = std::make_shared<Request>(Request::Kind::Connect);
    // Copied into the record so an abandoned call leaves nothing that points at the caller's
    // strings.
    copyDeviceStrings(strings, request->strings);
    request->index = index;
    bool completed = false;
    return call("usbx::USBXDongleThread::connect", request, completed);
}

USBXResult USBXDongleThread::disconnect()
{
    bool completed = false;
    return call("usbx::USBXDongleThread::disconnect", std::make_shared<Request>(Request::Kind::Disconnect), completed);
}

USBXResult USBXDongleThread::flushBuffers()
{
    bool completed = false;
    return call("usbx::USBXDongleThread::flushBuffers", std::make_shared<Request>(Request::Kind::FlushBuffers),
                completed);
}

// The outputs of a request are read only when the worker has completed it; a request given up may
// still be in the worker's hands.

USBXResult USBXDongleThread::checkRXQueue(std::uint32_t& bytesInQueue, std::uint32_t& queueStatus)
{
    const auto request = std::make_shared<Request>(Request::Kind::CheckRXQueue);
    bool completed = false;
    const USBXResult result = call("usbx::USBXDongleThread::checkRXQueue", request, completed);
    if (completed) {
        bytesInQueue = request->bytesInQueue;
        queueStatus = request->queueStatus;
    }
    return result;
}

USBXResult USBXDongleThread::read(std::vector<std::uint8_t>& destination, std::uint32_t& bytesRead,
                                  std::uint32_t timeoutMs, k::Handle abortEvent)
{
    const auto request = std::make_shared<Request>(Request::Kind::Read);
    request->timeout = timeoutMs;
    request->abort = abortEvent;
    bool completed = false;
    const USBXResult result = call("usbx::USBXDongleThread::read", request, completed);
    // Zeroed first so a call given up reports 0 bytes. The record's vector starts empty and the
    // dongle appends to it, so it holds exactly this read's bytes; they are then appended to the
    // caller's vector, which is not cleared.
    bytesRead = 0;
    if (completed) {
        bytesRead = request->moved;
        destination.insert(destination.end(), request->data.begin(), request->data.end());
    }
    return result;
}

USBXResult USBXDongleThread::write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& bytesWritten,
                                   std::uint32_t timeoutMs, k::Handle abortEvent)
{
    const auto request = std::make_shared<Request>(Request::Kind::Write);
    request->noData = data == nullptr;
    // The bytes are copied so the caller's buffer may go away after an abandoned call. length is
    // kept apart, because with null data the vector is empty: write(nullptr, 5, ...) still passes
    // nullptr and 5 to the dongle.
    if (data)
        request->data.assign(data, data + length);
    request->length = length;
    request->timeout = timeoutMs;
    request->abort = abortEvent;
    bool completed = false;
    const USBXResult result = call("usbx::USBXDongleThread::write", request, completed);
    bytesWritten = completed ? request->moved : 0;
    return result;
}

// The lock is held across the getter, so exitThread cannot destroy the dongle mid-call; `none`
// takes the getter's return type, false for isOpen and an empty string for the others.
template <typename Getter>
auto USBXDongleThread::fromDongle(Getter getter, decltype(getter(std::declval<const USBXDongle&>())) none) const
{
    std::lock_guard guard(_dongleLock);
    return _dongle ? getter(*_dongle) : none;
}

bool USBXDongleThread::isOpen() const
{
    return fromDongle([](const USBXDongle& d) { return d.isOpen(); }, false);
}

USBXDeviceStrings& USBXDongleThread::getDeviceInfo(USBXDeviceStrings& buffer) const
{
    std::lock_guard guard(_dongleLock);
    if (_dongle)
        return _dongle->getDeviceInfo(buffer);
    // With no dongle object the buffer is reset to default strings.
    buffer = USBXDeviceStrings{};
    return buffer;
}

std::string USBXDongleThread::getVendorId() const
{
    return fromDongle([](const USBXDongle& d) { return d.getVendorId(); }, std::string());
}

std::string USBXDongleThread::getProductId() const
{
    return fromDongle([](const USBXDongle& d) { return d.getProductId(); }, std::string());
}

std::string USBXDongleThread::getSerialNumber() const
{
    return fromDongle([](const USBXDongle& d) { return d.getSerialNumber(); }, std::string());
}

std::string USBXDongleThread::getDescription() const
{
    return fromDongle([](const USBXDongle& d) { return d.getDescription(); }, std::string());
}

std::string USBXDongleThread::getLinkName() const
{
    return fromDongle([](const USBXDongle& d) { return d.getLinkName(); }, std::string());
}

} // namespace usbx
