/*
 * Helpers the radio link's worker threads share: making their events, handing a request to a
 * thread and waking it, and the blocking wait that turns the handle that fired into an outcome
 * code. A request goes out through postRequest: the message is posted to the owner's thread first,
 * and the message-waiting event is set only after that. The thread wakes in waitForWork with
 * kMessageWaiting and then reads its message queue. The order of handles built in waitForWork
 * fixes what each signalled index means, so the switch there and that order must change together.
 */
#include "dongle/link/LinkThread.h"

#include "dongle/link/LinkLog.h"
#include "foundation/logging/Log.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/messaging/Queue.h"

#include <vector>

namespace ormid::link_thread {

using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::threading::ThreadState;
namespace k = platform::kernel;
namespace msg = platform::messaging;

bool createEvent(const char* context, k::AtomicUniqueHandle& target, bool manualReset)
{
    // The second argument makes the event start unsignalled. reset() replaces and releases
    // whatever handle the target held before, even when the new create fails and leaves it empty.
    target.reset(k::createEvent(manualReset, false));
    if (!target) {
        logSystemError(k::getLastError(), context);
        return false;
    }
    return true;
}

std::uint32_t postRequest(const char* context, IThread* owner, k::Handle mwi, msg::MessageId id, std::uintptr_t wParam,
                          msg::Payload payload)
{
    // Without an owner there is no thread id to post to, so nothing is posted and the payload is
    // dropped here.
    if (!owner) {
        link_log::logInvalidState(context);
        return platform::ERROR_INVALID_THREAD_ID;
    }
    const std::uint32_t threadId = owner->getThreadId();
    // The raw pointer is read here, before the payload is moved into the post, because the
    // moved-from payload would no longer hold it.
    const auto lParam = reinterpret_cast<std::intptr_t>(payload.get());
    if (!msg::postThreadMessage(threadId, id, wParam, lParam, std::move(payload))) {
        const std::uint32_t error = k::getLastError();
        link_log::logThreadPostFailure(context, threadId, error);
        // A failed post whose last error reads as zero still returns a failure code, so a caller
        // never takes a lost request for ERROR_SUCCESS.
        return error != platform::ERROR_SUCCESS ? error : platform::ERROR_INVALID_THREAD_ID;
    }
    (void)k::setEvent(mwi); // the event is open while the thread runs
    return platform::ERROR_SUCCESS;
}

std::uint32_t waitForWork(const char* context, IThread* owner, k::Handle terminate, k::Handle mwi, k::Handle timer)
{
    logMessage(context, LogVerbosity::Debug1, L" ");
    if (owner)
        owner->setState(ThreadState::Wait);
    logMessage(context, LogVerbosity::Debug2, L"::WaitForMultipleObjects() waiting for a message to quit or enable.");
    // Index 0 is terminate, 1 is mwi and 2 is the optional timer. The cases below rely on this
    // order.
    std::vector<k::Handle> handles{terminate, mwi};
    // Without a timer only two handles are waited on, so the WAIT_OBJECT_0 + 2 case cannot occur.
    if (timer)
        handles.push_back(timer);
    switch (k::waitForMultipleObjects(handles, platform::INFINITE)) {
    case platform::WAIT_OBJECT_0:
        logMessage(context, LogVerbosity::Debug3,
                   L"::WaitForMultipleObjects() became signaled via [_terminate]. Abandoning operation.");
        return kTerminated;
    case platform::WAIT_OBJECT_0 + 1:
        logMessage(context, LogVerbosity::Debug3, L"::WaitForMultipleObjects() became signaled via [_mwi].");
        return kMessageWaiting;
    // kTimerFired has the same value as ERROR_SUCCESS.
    case platform::WAIT_OBJECT_0 + 2:
        logMessage(context, LogVerbosity::Debug3, L"::WaitForMultipleObjects() became signaled via [_timer].");
        return kTimerFired;
    // Any other return value, the failure value among them, logs the last error and reports
    // kWaitFailed.
    default: {
        const std::uint32_t error = k::getLastError();
        logMessage(context, LogVerbosity::Error,
                   L"::WaitForMultipleObjects() failed (WAIT_FAILED) [%d].  Abandoning operation.", error);
        logSystemError(error, context);
        return kWaitFailed;
    }
    }
}

} // namespace ormid::link_thread
