/*
 * Runs the worker thread that times automatic transmitter-list polls. Any thread can call enable
 * or disable, which post a message and wake the thread through its event. pumpMessage then arms
 * the timer with the configured polling time or cancels it. Each time the timer fires, the thread
 * asks the message thread of the same program for a list query. Changing the polling time in the
 * settings re-arms a running timer at once. _lock guards the timer handle, the polling time and
 * the armed flag between this thread and the settings notice.
 */
#include "dongle/link/VexaPollingThread.h"

#include "dongle/link/LinkLog.h"
#include "dongle/link/LinkMessages.h"
#include "dongle/link/LinkThread.h"
#include "dongle/link/VexaMessageThread.h"
#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "platform/messaging/Queue.h"

namespace link_settings = ormid::link_settings;

using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::formatString;
using kem::windows::system::threading::IThread;
using kem::windows::system::threading::ThreadStartRecord;
using kem::windows::system::threading::ThreadState;
namespace k = ormid::platform::kernel;
namespace msg = ormid::platform::messaging;

namespace {

// The error is read first so that the logging calls cannot overwrite it, and the format is given
// that error code.
void logTimerFailure(const char* context, const wchar_t* format)
{
    const std::uint32_t error = k::getLastError();
    logMessage(context, LogVerbosity::Error, format, error);
    logSystemError(error, context);
}

} // namespace

// The polling time is read here, before the thread exists, so the settings subscription already
// has a value to replace.
template <typename Link>
BasicVexaPollingThread<Link>::BasicVexaPollingThread()
{
    readPollingTime("VexaPollingThread::VexaPollingThread");
    _configConnection = link_settings::subscribe(
        [this](const std::wstring& key, const link_settings::ConfigValue& value) { onConfigChange(key, value); });
}

template <typename Link>
BasicVexaPollingThread<Link>::~BasicVexaPollingThread() = default;

template <typename Link>
void BasicVexaPollingThread<Link>::readPollingTime(const char* context)
{
    // A missing or unreadable setting keeps the current polling time; a value that is read is
    // passed through clampPollingTime.
    if (const auto seconds = link_settings::readInt(context, link_settings::key<Link>(L"Vexa.PollingTime"))) {
        std::lock_guard guard(_lock);
        _pollingTime = link_settings::clampPollingTime(*seconds);
    }
}

// ---- Requests from the UI thread ---------------------------------------------------------------

template <typename Link>
void BasicVexaPollingThread<Link>::request(const char* context, bool enable)
{
    logMessage(context, LogVerbosity::Debug1, L" ");
    // A failed post is logged by postRequest.
    (void)ormid::link_thread::postRequest(context, _owner.load(), _mwi.get(),
                                          enable ? enablePollingMessage() : disablePollingMessage(), 0);
}

template <typename Link>
void BasicVexaPollingThread<Link>::enable()
{
    request("VexaPollingThread::enable", true);
}

template <typename Link>
void BasicVexaPollingThread<Link>::disable()
{
    request("VexaPollingThread::disable", false);
}

// ---- Thread body ------------------------------------------------------------------------------

template <typename Link>
bool BasicVexaPollingThread<Link>::initThread(ThreadStartRecord& start)
{
    constexpr const char* context = "VexaPollingThread::initThread";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // A null start parameter and one without a message thread both fail start-up, because every
    // timer firing needs that thread.
    const auto* parameter = static_cast<const StartParameter*>(start.parameter);
    _messageThread = parameter ? parameter->messageThread : nullptr;
    if (!_messageThread)
        return false;

    if (!ormid::link_thread::createEvent(context, _terminate, true) ||
        !ormid::link_thread::createEvent(context, _mwi, false))
        return false;
    {
        std::lock_guard guard(_lock);
        _timer.reset(k::createWaitableTimer(false));
        if (!_timer) {
            logMessage(context, LogVerbosity::Error, L"::CreateWaitableTimer() failed [%d].", k::getLastError());
            return false;
        }
    }
    // The queue is made before _owner is published at the end of this method, so no request can be
    // posted to a thread that has no queue yet.
    msg::Message peek;
    // Only makes the queue; no message is taken.
    (void)msg::peekMessage(peek, {}, msg::WM_USER, msg::WM_USER, msg::PeekMode::NoRemove);

    readPollingTime(context);
    // When the setting is absent, automatic polling counts as on; here the value is only logged
    // and does not decide whether polling is armed.
    if constexpr (Link::kPollingThreadWatchesAutomaticPolling) {
        bool automatic = true;
        if (const auto value = link_settings::readBool(context, link_settings::key<Link>(L"Vexa.AutomaticPolling")))
            automatic = *value;
        ormid::link_log::logBlock(
            context, LogVerbosity::Information, L'=', L"           VEXA POLLING THREAD CONFIGURATION",
            {formatString(L"Automatic Polling             : %s", ormid::link_log::upperBool(automatic)),
             formatString(L"Polling Time                  : %d", _pollingTime.load())});
    } else {
        ormid::link_log::logBlock(context, LogVerbosity::Information, L'=',
                                  L"           VEXA POLLING THREAD CONFIGURATION",
                                  {formatString(L"Polling Time                  : %d", _pollingTime.load())});
    }
    // Requests may be posted from here on; the timer waits for the first enable.
    _owner = start.owner;
    return true;
}

template <typename Link>
void BasicVexaPollingThread<Link>::exitThread()
{
    logMessage("VexaPollingThread::exitThread", LogVerbosity::Debug1, L" ");
    // _owner is cleared first, so requests made from now on have no owner to post to, and only
    // then are the events closed.
    _owner = nullptr;
    _terminate.reset();
    _mwi.reset();
    std::lock_guard guard(_lock);
    _timer.reset();
    // _polling is cleared under the lock, so a later polling-time change does not try to re-arm
    // the closed timer.
    _polling = 0;
}

template <typename Link>
void BasicVexaPollingThread<Link>::notifyShutdown()
{
    logMessage("VexaPollingThread::notifyShutdown", LogVerbosity::Debug1, L" ");
    (void)k::setEvent(_terminate.get()); // the event is open while the thread runs
}

template <typename Link>
std::uint32_t BasicVexaPollingThread<Link>::run()
{
    logMessage("VexaPollingThread::run", LogVerbosity::Debug1, L" ");
    for (;;) {
        if (IThread* owner = _owner.load())
            owner->setState(ThreadState::Run);
        // The handle is copied under the lock; it is only closed in exitThread, so the copy stays
        // valid for this wait.
        k::Handle timer;
        {
            std::lock_guard guard(_lock);
            timer = _timer.get();
        }
        switch (const std::uint32_t waited = ormid::link_thread::waitForWork("VexaPollingThread::wait", _owner.load(),
                                                                             _terminate.get(), _mwi.get(), timer)) {
        case ormid::link_thread::kMessageWaiting: pumpMessage(); break;
        case ormid::link_thread::kTerminated: return ormid::platform::ERROR_SUCCESS;
        case ormid::link_thread::kTimerFired:
            // A query already pending is skipped; a failed post is logged.
            (void)static_cast<BasicVexaMessageThread<Link>*>(_messageThread->getAdapter())->queryDTEList(0);
            break;
        // Any other result of the wait ends the thread, and that result becomes the thread's exit
        // code.
        default: return waited;
        }
    }
}

template <typename Link>
void BasicVexaPollingThread<Link>::pumpMessage()
{
    constexpr const char* context = "VexaPollingThread::pumpMessage";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Every request waiting now is handled, oldest first, so the newest decides the timer's state.
    msg::Message message;
    while (msg::peekMessage(message, {}, 0, 0, msg::PeekMode::Remove)) {
        if (message.id == enablePollingMessage()) {
            logMessage(context, LogVerbosity::Debug2, L"Received TM_VEXA_ENABLE_POLLING.");
            arm();
        } else if (message.id == disablePollingMessage()) {
            logMessage(context, LogVerbosity::Debug2, L"Received TM_VEXA_DISABLE_POLLING.");
            disarm();
        } else {
            msg::dispatchMessage(message);
        }
    }
}

template <typename Link>
bool BasicVexaPollingThread<Link>::armTimer(const char* context, std::int64_t& due)
{
    // FILETIME counts 100 ns units, so 10,000,000 is one second. For example, 30 s gives a due
    // time 300,000,000 units from now and a period of 30,000 ms. The caller holds _lock. _polling
    // becomes 1 only when arming succeeds.
    const int seconds = _pollingTime.load();
    due = k::getSystemTimeAsFileTime() + static_cast<std::int64_t>(seconds) * 10000000;
    const bool armed = _timer && k::setWaitableTimerAt(_timer.get(), due, seconds * 1000);
    _polling = armed ? 1 : 0;
    if (!armed)
        logTimerFailure(context, L"::SetWaitableTimer() failed [%d].");
    return armed;
}

template <typename Link>
void BasicVexaPollingThread<Link>::arm()
{
    // Logs under pumpMessage's context because only pumpMessage calls this.
    constexpr const char* context = "VexaPollingThread::pumpMessage";
    std::lock_guard guard(_lock);
    std::int64_t due = 0;
    // When arming fails, only the timer failure is logged and the automatic-polling check below is
    // skipped.
    if (!armTimer(context, due))
        return;
    if constexpr (Link::kPollingThreadWatchesAutomaticPolling) {
        bool automatic = true;
        if (const auto value = link_settings::readBool(context, link_settings::key<Link>(L"Vexa.AutomaticPolling")))
            automatic = *value;
        logMessage(context, LogVerbosity::Debug4, L"Vexa.AutomaticPolling [%s]", ormid::link_log::upperBool(automatic));
        // A disabled setting is reported as an error but the timer stays armed, so polls still
        // run.
        if (!automatic)
            logMessage(context, LogVerbosity::Error,
                       L"Automatic Polling is disabled, but VexaPollingThread is running.");
        logMessage(context, LogVerbosity::Warning, L"Next Poll Time: %s", ormid::link_log::utcTimeOfDay(due));
    } else {
        logMessage(context, LogVerbosity::Debug4, L"Automatic polling enabled.");
    }
}

template <typename Link>
void BasicVexaPollingThread<Link>::disarm()
{
    constexpr const char* context = "VexaPollingThread::pumpMessage";
    std::lock_guard guard(_lock);
    // A failed cancel is logged but disarming goes on, so _polling still drops to 0.
    if (!k::cancelWaitableTimer(_timer.get()))
        logTimerFailure(context, L"::CancelWaitableTimer() failed [%d].");
    // Cancelling keeps a firing whose due time has already passed; it is taken here, so that no
    // poll follows the disable.
    (void)k::waitForSingleObject(_timer.get(), 0); // takes a firing that is due; nothing is due otherwise
    _polling = 0;
}

template <typename Link>
void BasicVexaPollingThread<Link>::onConfigChange(const std::wstring& key, const link_settings::ConfigValue& value)
{
    constexpr const char* context = "VexaPollingThread::onConfigChange";
    // Other keys are ignored. intOf gives nothing for a value that is not an integer, which leaves
    // the polling time as it was.
    if (key != link_settings::key<Link>(L"Vexa.PollingTime"))
        return;
    const auto seconds = link_settings::intOf(context, key, value);
    if (!seconds)
        return;
    std::lock_guard guard(_lock);
    // Held under _lock, so this change cannot interleave with the thread arming or disarming the
    // timer.
    _pollingTime = link_settings::clampPollingTime(*seconds);
    // The two formats differ only in the " sec" suffix.
    const wchar_t* format = Link::kPollingThreadWatchesAutomaticPolling ? L"Polling Time                  : %d sec"
                                                                        : L"Polling Time                  : %d";
    ormid::link_log::logBlock(context, LogVerbosity::Information, L'=', L"           VEXA POLLING THREAD CONFIGURATION",
                              {formatString(format, _pollingTime.load())});
    // An armed timer restarts with the new period; a disarmed one keeps it for its next arming.
    if (_polling.load() == 0)
        return;
    (void)k::cancelWaitableTimer(_timer.get()); // re-armed below; cancelling an armed timer cannot fail
    std::int64_t due = 0;
    // Re-arming starts a whole new period from now rather than the rest of the old one. If it
    // fails, _polling drops to 0 and the failure is logged by armTimer.
    if (armTimer(context, due) && Link::kPollingThreadWatchesAutomaticPolling) {
        logMessage(context, LogVerbosity::Warning, L"Next Poll Time: %s", ormid::link_log::utcTimeOfDay(due));
        logMessage(context, LogVerbosity::Debug4, L"Automatic polling enabled.");
    }
}

// The code for both link programs is built here.
template class BasicVexaPollingThread<ConfiguratorLink>;
template class BasicVexaPollingThread<VexaLink>;
