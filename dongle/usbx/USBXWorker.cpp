/*
 * Gives each USB worker thread its startup, its blocking wait and its run loop. prepare makes the
 * two events and the message queue. run calls wait again and again and, whenever the
 * message-waiting event fires, calls the caller's pump, which can drain the queue through
 * pumpQueued. Terminate wins over a waiting message because it comes first in the wait's array,
 * and pumpQueued also checks it between messages.
 */
#include "dongle/usbx/USBXWorker.h"

#include "foundation/logging/Log.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/messaging/Queue.h"

#include <array>

namespace usbx::worker {

namespace k = ormid::platform::kernel;
namespace msg = ormid::platform::messaging;
using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::threading::IThread;
using kem::windows::system::threading::ThreadState;

bool prepare(std::string_view context, k::AtomicUniqueHandle& terminate, k::AtomicUniqueHandle& mwi)
{
    // Terminate is made first, so when the message-waiting event then fails, the terminate event
    // already made stays in its handle.
    for (auto [event, manualReset] : {std::pair{&terminate, true}, std::pair{&mwi, false}}) {
        event->reset(k::createEvent(manualReset, false));
        if (!*event) {
            // The error is read before logging, which may change the last error, and then set
            // again so the caller still reads it.
            const std::uint32_t error = k::getLastError();
            logSystemError(error, context);
            k::setLastError(error);
            return false;
        }
    }
    // The queue exists before anything can be posted.
    msg::Message message;
    // Only makes the queue; no message is taken.
    (void)msg::peekMessage(message, msg::WindowHandle(), msg::WM_USER, msg::WM_USER, msg::PeekMode::NoRemove);
    return true;
}

std::uint32_t wait(std::string_view context, IThread* owner, k::Handle terminate, k::Handle mwi)
{
    if (owner)
        owner->setState(ThreadState::Wait);
    logMessage(context, LogVerbosity::Debug4, L"::WaitForMultipleObjects() waiting for a message to quit or enable.");
    // Terminate sits at index 0 so that, with both set, the wait reports it, because the lowest
    // signalled index wins. The auto-reset message-waiting event is cleared by the wait itself.
    const std::array<k::Handle, 2> events{terminate, mwi};
    const std::uint32_t waited = k::waitForMultipleObjects(events, ormid::platform::INFINITE);
    // Any other return of the wait leaves ERROR_SUCCESS, and run then simply waits again.
    std::uint32_t result = ormid::platform::ERROR_SUCCESS;
    if (waited == ormid::platform::WAIT_OBJECT_0) {
        logMessage(context, LogVerbosity::Debug2,
                   L"::WaitForMultipleObjects() became signaled via [_terminate]. Abandoning operation.");
        result = kTerminated;
    } else if (waited == ormid::platform::WAIT_OBJECT_0 + 1) {
        logMessage(context, LogVerbosity::Debug2, L"::WaitForMultipleObjects() became signaled via [_mwi].");
        result = kMessageWaiting;
    } else if (waited == ormid::platform::WAIT_FAILED) {
        const std::uint32_t error = k::getLastError();
        logMessage(context, LogVerbosity::Error,
                   L"::WaitForMultipleObjects() failed (WAIT_FAILED) [%d].  Abandoning operation.", error);
        logSystemError(error, context);
        result = kWaitFailed;
    }
    if (result == ormid::platform::ERROR_SUCCESS)
        logMessage(context, LogVerbosity::Debug3, L"SUCCESS - ERROR_SUCCESS");
    else if (result == kTerminated)
        logMessage(context, LogVerbosity::Debug3, L"SUCCESS - ERROR_CANCELLED");
    return result;
}

std::uint32_t run(std::string_view waitContext, IThread* owner, k::Handle terminate, k::Handle mwi,
                  const std::function<void()>& pump)
{
    for (;;) {
        if (owner)
            owner->setState(ThreadState::Run);
        // The state goes back to Run before every wait. A terminate ends the loop as success, and
        // a failed wait returns kWaitFailed.
        switch (const std::uint32_t result = wait(waitContext, owner, terminate, mwi)) {
        case kMessageWaiting: pump(); break;
        case kTerminated: return ormid::platform::ERROR_SUCCESS;
        case ormid::platform::ERROR_SUCCESS: break;
        default: return result;
        }
    }
}

void pumpQueued(k::Handle terminate, const std::function<bool(msg::Message&)>& handle)
{
    msg::Message message;
    // A filter of 0, 0 takes messages of every id, and WM_NULL is taken but given to nobody.
    while (msg::peekMessage(message, msg::WindowHandle(), 0, 0, msg::PeekMode::Remove)) {
        if (message.id == msg::WM_QUIT)
            return;
        if (message.id != msg::WM_NULL && !handle(message))
            msg::dispatchMessage(message);
        message = msg::Message(); // frees a payload nobody took
        // Checked with a zero timeout after every message, so a terminate set during the drain
        // stops it after the current message.
        if (k::waitForSingleObject(terminate, 0) == ormid::platform::WAIT_OBJECT_0)
            return;
    }
}

} // namespace usbx::worker
