/*
 * Runs the link's messaging thread, which turns requests into dongle traffic and sends the results
 * to a window. Callers on other threads (the UI, the polling thread) post requests to the thread's
 * own queue; run() wakes on the message event, and pumpMessage drains the queue, sending each
 * request to a handler. Each handler flushes the dongle, writes a wire request, waits for bytes in
 * the receive queue, reads until the reply is complete, decodes it and posts the outcome to the
 * window. The transmitter list and the dongle identity are shared with other threads under _lock;
 * the timeouts are atomics kept current by settings changes. initThread must open the events and
 * the timer before _owner is set, and until _owner is set nothing may be posted.
 */
#include "dongle/link/VexaMessageThread.h"

#include "dongle/TransmitterLog.h"
#include "dongle/link/LinkLog.h"
#include "dongle/link/LinkMessages.h"
#include "dongle/link/LinkThread.h"
#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "platform/messaging/Queue.h"
#include "platform/messaging/Window.h"

namespace link_log = ormid::link_log;
namespace link_settings = ormid::link_settings;
namespace platform = ormid::platform;
namespace wire = ormid::wire;

using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::formatString;
using kem::windows::system::threading::IThread;
using kem::windows::system::threading::ThreadStartRecord;
using kem::windows::system::threading::ThreadState;
namespace k = platform::kernel;
namespace msg = platform::messaging;

namespace {

// The pauses go through pause(), so a shutdown cuts each of them short.
constexpr std::uint32_t kPollInterval = 250;        // between two looks at the receive queue
constexpr std::uint32_t kPollStartPause = 50;       // after announcing a poll
constexpr std::uint32_t kChangePause = 20;          // after each added or updated transmitter
constexpr std::size_t kMaxSerialNumberLength = 126; // (255 - 2) / 2 characters fit a string descriptor

// The start and end of a poll as wParam of the polling report.
template <typename Link>
std::uintptr_t pollingWParam(bool userRequest, bool start)
{
    // The flag is only set when the link defines it and the user asked for the poll. For example,
    // a user poll's start gives 0x10001, its end 0x10000, and an automatic poll gives 1 and then
    // 0.
    const std::uintptr_t flag = Link::kPollCarriesUserRequest && userRequest ? 0x10000 : 0;
    return flag + (start ? 1 : 0);
}

// Copies the USB result's status, system error and message into the wire type, so that
// wire::transferOutcome can turn it into a result code and log lines.
wire::TransferResult transferOf(const usbx::USBXResult& result)
{
    return wire::TransferResult{result.status, result.systemError, result.message};
}

} // namespace

// The same check runs where a save is posted and again where it is handled. It accepts up to 126
// bytes, each from 0x01 to 0x7F, so a 127-character number or one containing an accented byte is
// refused.
bool isValidDongleSerialNumber(std::string_view serialNumber)
{
    if (serialNumber.size() > kMaxSerialNumberLength)
        return false;
    for (const char c : serialNumber) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte > 0x7F)
            return false;
    }
    return true;
}

template <typename Link>
BasicVexaMessageThread<Link>::BasicVexaMessageThread()
{
    // Loads the timeouts from the settings before the thread exists, so requests can use them from
    // the start.
    readTimeouts(true);
    // The handler captures this, so it may run while the thread is busy. That is why each timeout
    // is atomic and is written under _lock.
    _configConnection = link_settings::subscribe(
        [this](const std::wstring& key, const link_settings::ConfigValue& value) { onConfigChange(key, value); });
}

template <typename Link>
BasicVexaMessageThread<Link>::~BasicVexaMessageThread() = default;

// ---- Settings ---------------------------------------------------------------------------------

template <typename Link>
void BasicVexaMessageThread<Link>::readTimeouts(bool withReadDelay)
{
    constexpr const char* context = "VexaMessageThread::readTimeouts";
    // Only a value that is present and readable is written. It is bounded by clampTimeout, and a
    // missing setting keeps the current value.
    const auto read = [](const wchar_t* name, std::atomic<int>& target) {
        if (const auto value = link_settings::readInt(context, link_settings::key<Link>(name)))
            target = link_settings::clampTimeout(*value);
    };
    // All the timeouts are read under one lock, so a concurrent onConfigChange cannot interleave
    // its write with this set.
    std::lock_guard guard(_lock);
    read(L"Vexa.Messaging.WriteTimeout", _writeTimeout);
    read(L"Vexa.Messaging.PollingTimeout", _pollingTimeout);
    read(L"Vexa.Messaging.SaveTimeout", _saveTimeout);
    // The read delay is only read when asked for. Both calls in this file ask for it.
    if (withReadDelay)
        read(L"Vexa.Messaging.ReadDelay", _readDelay);
}

template <typename Link>
void BasicVexaMessageThread<Link>::logTimeouts(const char* context)
{
    // Logs the write, polling and save timeouts. The read delay is not part of this block.
    link_log::logBlock(context, LogVerbosity::Information, L'=', L"          VEXA MESSAGING THREAD CONFIGURATION",
                       {L"Timeouts:", formatString(L"   Write                      : %d", _writeTimeout.load()),
                        formatString(L"   Polling                    : %d", _pollingTimeout.load()),
                        formatString(L"   Save Config                : %d", _saveTimeout.load())});
}

template <typename Link>
void BasicVexaMessageThread<Link>::onConfigChange(const std::wstring& key, const link_settings::ConfigValue& value)
{
    constexpr const char* context = "VexaMessageThread::onConfigChange";
    // A quick filter: a key that is not about messaging returns without any comparison or log.
    if (key.find(L"Vexa.Messaging") == std::wstring::npos)
        return;
    std::atomic<int>* target = nullptr;
    if (key == link_settings::key<Link>(L"Vexa.Messaging.WriteTimeout"))
        target = &_writeTimeout;
    else if (key == link_settings::key<Link>(L"Vexa.Messaging.PollingTimeout"))
        target = &_pollingTimeout;
    else if (key == link_settings::key<Link>(L"Vexa.Messaging.SaveTimeout"))
        target = &_saveTimeout;
    else if (key == link_settings::key<Link>(L"Vexa.Messaging.ReadDelay"))
        target = &_readDelay;
    // A messaging key that matches none of the four still logs the timeouts. A value that cannot
    // be read as an integer returns without logging.
    if (target) {
        const auto milliseconds = link_settings::intOf(context, key, value);
        if (!milliseconds)
            return;
        std::lock_guard guard(_lock);
        *target = link_settings::clampTimeout(*milliseconds);
    }
    logTimeouts(context);
}

// ---- Requests ---------------------------------------------------------------------------------

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::post(const char* context, msg::MessageId id, std::uintptr_t wParam,
                                                 msg::Payload payload)
{
    // Goes through _owner, which initThread sets last and exitThread clears first. So postRequest
    // only sees an owner while the thread's events and queue exist.
    return ormid::link_thread::postRequest(context, _owner.load(), _mwi.get(), id, wParam, std::move(payload));
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::queryDCE(bool retry)
{
    constexpr const char* context = "VexaMessageThread::queryDCE";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // A wParam of 1 marks a first attempt. onDCEQuery may post it once more with 0, and that
    // second attempt is not retried.
    return post(context, linkMessages<Link>().queryDCE, retry ? 1 : 0);
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::saveDCEConfig(const std::string& serialNumber)
{
    constexpr const char* context = "VexaMessageThread::saveDCEConfig";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Checked on the caller's thread, so an invalid number is refused before any payload is made.
    // onDCESaveConfig checks it again when it arrives.
    if (!isValidDongleSerialNumber(serialNumber)) {
        logMessage(context, LogVerbosity::Error, L"Invalid serial number.");
        logSystemError(platform::ERROR_INVALID_PARAMETER, context);
        return platform::ERROR_INVALID_PARAMETER;
    }
    // The payload owns a heap copy of the string, and pumpMessage takes it back with
    // take<std::string>.
    return post(context, linkMessages<Link>().saveDCEConfig, 0,
                msg::Payload(std::make_unique<std::string>(serialNumber)));
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::enableDCEBootloader()
{
    constexpr const char* context = "VexaMessageThread::enableDCEBootloader";
    logMessage(context, LogVerbosity::Debug1, L" ");
    return post(context, linkMessages<Link>().enableDCEBootloader, 0);
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::resetDCE()
{
    constexpr const char* context = "VexaMessageThread::resetDCE";
    logMessage(context, LogVerbosity::Debug1, L" ");
    return post(context, linkMessages<Link>().resetDCE, 0);
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::queryDTEList(int userRequest)
{
    constexpr const char* context = "VexaMessageThread::queryDTEList";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Taken in one step, so that two callers (the UI and the polling thread) cannot both post.
    std::int32_t idle = 0;
    // Swaps _pending from 0 to 1. When it is not 0, a poll is already queued or running, and this
    // one is dropped.
    if (!_pending.compare_exchange_strong(idle, 1)) {
        logMessage(context, LogVerbosity::Warning, L"%s", Link::kPendingQuerySkipText);
        // A skipped poll counts as success, so a caller does not report an error for a poll that
        // is already on its way.
        return platform::ERROR_SUCCESS;
    }
    // The userRequest value goes out as wParam. onDTEQuery treats only exactly 1 as a request of
    // the user.
    const std::uint32_t result =
        post(context, linkMessages<Link>().queryDTEList, static_cast<std::uintptr_t>(userRequest));
    // A query that never reaches the thread is not pending: later polls must not be skipped for it.
    if (result != platform::ERROR_SUCCESS)
        --_pending;
    return result;
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::resetDTEList()
{
    constexpr const char* context = "VexaMessageThread::resetDTEList";
    logMessage(context, LogVerbosity::Debug1, L" ");
    return post(context, linkMessages<Link>().resetDTEList, 0);
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::saveDTEConfig(const std::uint16_t& serialNumber, const Record& config,
                                                          bool retry)
{
    constexpr const char* context = "VexaMessageThread::saveDTEConfig";
    logMessage(context, LogVerbosity::Debug1, L" ");
    auto request = std::make_unique<SaveRequest>();
    request->serialNumber = serialNumber;
    request->config = config; // normalised by the copy
    // wParam 1 allows one retry after a time-out. onDTESaveConfig posts the retry with 0.
    return post(context, linkMessages<Link>().saveDTEConfig, retry ? 1 : 0, msg::Payload(std::move(request)));
}

template <typename Link>
int BasicVexaMessageThread<Link>::getDTECount() const
{
    // Taken under _lock because pollTransmitters replaces _dtes on the messaging thread.
    std::lock_guard guard(_lock);
    return static_cast<int>(_dtes.size());
}

template <typename Link>
typename BasicVexaMessageThread<Link>::DTEMap BasicVexaMessageThread<Link>::getDTEList() const
{
    // Returns a copy made under the lock, so the caller keeps a snapshot that later polls do not
    // change.
    std::lock_guard guard(_lock);
    return _dtes;
}

template <typename Link>
DCEInfo BasicVexaMessageThread<Link>::getDongleInfo() const
{
    // Returns a copy, so readers on other threads never see a half-written identity.
    std::lock_guard guard(_lock);
    return _dceInfo;
}

// ---- Thread body ------------------------------------------------------------------------------

template <typename Link>
bool BasicVexaMessageThread<Link>::initThread(ThreadStartRecord& start)
{
    constexpr const char* context = "VexaMessageThread::initThread";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // The start parameter must carry both a live window and a dongle. Without either, the thread
    // fails to start.
    const auto* parameter = static_cast<const StartParameter*>(start.parameter);
    _hwnd = parameter ? parameter->window : msg::WindowHandle();
    _dongle = parameter ? parameter->dongle : nullptr;
    if (!msg::isWindow(_hwnd) || !_dongle)
        return false;

    // All three events must exist. Without them, waitForWork, waitForBytes and pause have nothing
    // to wait on.
    if (!ormid::link_thread::createEvent(context, _terminate, true) ||
        !ormid::link_thread::createEvent(context, _abort, true) ||
        !ormid::link_thread::createEvent(context, _mwi, false))
        return false;
    // One timer per thread is enough, since waitForBytes arms it afresh for every wait.
    _timer.reset(k::createWaitableTimer(false));
    if (!_timer) {
        logMessage(context, LogVerbosity::Error, L"::CreateWaitableTimer() failed [%d].", k::getLastError());
        return false;
    }

    {
        // A restarted thread forgets the transmitters and the dongle identity of its previous run.
        std::lock_guard guard(_lock);
        _dtes.clear();
        _dceInfo = DCEInfo{};
    }
    // Clears any count left over from a previous run, so the first poll is not skipped.
    _pending = 0;
    msg::Message peek;
    // Only makes the queue; no message is taken.
    (void)msg::peekMessage(peek, {}, msg::WM_USER, msg::WM_USER, msg::PeekMode::NoRemove);

    readTimeouts(true);
    logTimeouts(context);
    // The setting is only read here to be logged. This thread does not act on it.
    bool automatic = true;
    if (const auto value = link_settings::readBool(context, link_settings::key<Link>(L"Vexa.AutomaticPolling")))
        automatic = *value;
    logMessage(context, LogVerbosity::Debug4, L"Vexa.AutomaticPolling [%s]", link_log::upperBool(automatic));
    // Requests may be posted from here on.
    _owner = start.owner;
    return true;
}

template <typename Link>
void BasicVexaMessageThread<Link>::exitThread()
{
    logMessage("VexaMessageThread::exitThread", LogVerbosity::Debug1, L" ");
    // _owner is cleared before the handles close, so no request is posted while they go away.
    _owner = nullptr;
    _terminate.reset();
    _abort.reset();
    _mwi.reset();
    _timer.reset();
}

template <typename Link>
void BasicVexaMessageThread<Link>::notifyShutdown()
{
    logMessage("VexaMessageThread::notifyShutdown", LogVerbosity::Debug1, L" ");
    (void)k::setEvent(_abort.get());     // the events are open while the thread runs
    (void)k::setEvent(_terminate.get()); // the events are open while the thread runs
}

// Each wake marks the thread as running. A pumped queue loops back to wait, a termination ends
// with success, and a failed wait ends with its code. Any other result waits again.
template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::run()
{
    for (;;) {
        if (IThread* owner = _owner.load())
            owner->setState(ThreadState::Run);
        const std::uint32_t waited =
            ormid::link_thread::waitForWork("VexaMessageThread::wait", _owner.load(), _terminate.get(), _mwi.get());
        if (waited == ormid::link_thread::kMessageWaiting)
            pumpMessage();
        else if (waited == ormid::link_thread::kTerminated)
            return platform::ERROR_SUCCESS;
        else if (waited == ormid::link_thread::kWaitFailed)
            return waited;
    }
}

template <typename Link>
void BasicVexaMessageThread<Link>::pumpMessage()
{
    constexpr const char* context = "VexaMessageThread::pumpMessage";
    logMessage(context, LogVerbosity::Debug1, L" ");
    const LinkMessageIds& ids = linkMessages<Link>();
    const LinkMessageNames& names = Link::kMessageNames;
    const auto received = [](const wchar_t* name) {
        logMessage(context, LogVerbosity::Debug2, L"Received %s.", shortMessageName(name));
    };

    msg::Message message;
    // Drains every message queued so far. A message that is not one of the link's requests is
    // dispatched normally.
    while (msg::peekMessage(message, {}, 0, 0, msg::PeekMode::Remove)) {
        const msg::MessageId id = message.id;
        if (id == ids.queryDCE) {
            received(names.queryDCE);
            // Only a wParam of exactly 1 allows the retry.
            onDCEQuery(message.wParam == 1);
        } else if (id == ids.saveDCEConfig) {
            received(names.saveDCEConfig);
            onDCESaveConfig(message.payload.take<std::string>());
        } else if (id == ids.enableDCEBootloader) {
            received(names.enableDCEBootloader);
            onDCEEnableBootloader();
        } else if (id == ids.resetDCE) {
            received(names.resetDCE);
            onDCEReset();
        } else if (id == ids.queryDTEList) {
            received(names.queryDTEList);
            onDTEQuery(message.wParam);
            // Decremented only after the poll has finished. Until then, queryDTEList skips further
            // polls: a count of 1 becomes 0 here, and the next poll can be queued.
            const std::int32_t pending = --_pending;
            logMessage(context, LogVerbosity::Debug3, L"Pending: %d", pending);
            logMessage(context, LogVerbosity::Debug3, L"Poll Devices Pending: %s", pending != 0 ? L"TRUE" : L"FALSE");
        } else if (id == ids.resetDTEList) {
            received(names.resetDTEList);
            // Only empties the cache. Nothing is sent to the dongle or reported to the window.
            std::lock_guard guard(_lock);
            _dtes.clear();
        } else if (id == ids.saveDTEConfig) {
            received(names.saveDTEConfig);
            // The payload may be missing. onDTESaveConfig is written to take a null request.
            onDTESaveConfig(message.payload.take<SaveRequest>(), message.wParam == 1);
        } else {
            msg::dispatchMessage(message);
        }
    }
}

// ---- Talking to the dongle ---------------------------------------------------------------------

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::waitForResponse(const int& milliseconds)
{
    // The announced form, which logs its due time and a time-out as an error. readReply uses the
    // quiet form.
    return waitForBytes(milliseconds, true);
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::waitForBytes(int milliseconds, bool announce)
{
    constexpr const char* context = "VexaMessageThread::waitForResponse";
    if (announce)
        logMessage(context, LogVerbosity::Debug1, L" ");
    // Due in whole milliseconds.
    std::int64_t due = k::getSystemTimeAsFileTime() + static_cast<std::int64_t>(milliseconds) * 10000;
    // File time counts 100-nanosecond ticks, so 250 ms adds 2,500,000 ticks. Dropping the
    // remainder moves a due time of …12,345,678 to …12,340,000, which is at most 1 ms earlier.
    due -= due % 10000;
    if (announce)
        logMessage(context, LogVerbosity::Warning, L"Timeout timestamp: %s", link_log::utcTimeOfDay(due));
    // An absolute due time with no period: the timer fires once.
    if (!k::setWaitableTimerAt(_timer.get(), due, 0)) {
        const std::uint32_t error = k::getLastError();
        logMessage(context, LogVerbosity::Error, L"::SetWaitableTimer() failed [%d].", error);
        logSystemError(error, context);
        // When the error code reads as success, a time-out is returned instead, so the caller
        // never takes a failed wait for success.
        return error != platform::ERROR_SUCCESS ? error : platform::WAIT_TIMEOUT;
    }
    // Cancels the armed timer on every return path, so a due time left from this wait cannot
    // signal a later one.
    struct CancelTimer {
        k::Handle timer;
        ~CancelTimer() { (void)k::cancelWaitableTimer(timer); } // the timer is open while the thread runs
    } cancel{_timer.get()};

    const auto abandoned = [] {
        logMessage(context, LogVerbosity::Error,
                   L"::WaitForMultipleObjects() became signaled via [_abort]. Abandoning operation.");
        return platform::ERROR_CANCELLED;
    };
    for (;;) {
        // A shutdown is checked before each look at the queue, so an abort is seen even while
        // bytes keep arriving.
        if (k::waitForSingleObject(_abort.get(), 0) == platform::WAIT_OBJECT_0)
            return abandoned();
        std::uint32_t bytesInQueue = 0;
        std::uint32_t queueStatus = 0;
        // A check that fails leaves the count at 0: the wait goes on until its time-out or a shutdown.
        (void)_dongle->checkRXQueue(bytesInQueue, queueStatus);
        link_log::logRxQueue(context, bytesInQueue, queueStatus);
        // Any queued byte ends the wait. Whether the reply is complete is decided by readReply.
        if (bytesInQueue > 0)
            return platform::ERROR_SUCCESS;
        const k::Handle handles[] = {_abort.get(), _timer.get()};
        // The abort event comes first, so a shutdown wins when both are signaled.
        const std::uint32_t waited = k::waitForMultipleObjects(handles, 0);
        if (waited == platform::WAIT_OBJECT_0)
            return abandoned();
        if (waited == platform::WAIT_OBJECT_0 + 1) {
            // An announced wait treats silence as an error. For readReply's quiet waits, silence
            // only means the reply has ended, so it is logged at Debug3.
            logMessage(context, announce ? LogVerbosity::Error : LogVerbosity::Debug3,
                       L"::WaitForMultipleObjects() became signaled via [_timer]. -- No results in RX queue.");
            return platform::WAIT_TIMEOUT;
        }
        // Any other result of the wait pauses for kPollInterval on the abort event before the next
        // look.
        pause(kPollInterval);
    }
}

template <typename Link>
bool BasicVexaMessageThread<Link>::haveDongle(const char* context) const
{
    // A missing dongle is logged with ERROR_NOT_READY, which the handlers also report in that
    // case.
    if (_dongle)
        return true;
    logMessage(context, LogVerbosity::Error, L"Invalid dongle.\n");
    logSystemError(platform::ERROR_NOT_READY, context);
    return false;
}

template <typename Link>
bool BasicVexaMessageThread<Link>::stopping() const
{
    // Does not block: it only tests whether notifyShutdown has set _abort.
    return k::waitForSingleObject(_abort.get(), 0) == platform::WAIT_OBJECT_0;
}

template <typename Link>
void BasicVexaMessageThread<Link>::pause(std::uint32_t milliseconds)
{
    // A shutdown cuts the pause short; either way the pause is over.
    (void)k::waitForSingleObject(_abort.get(), milliseconds);
}

template <typename Link>
void BasicVexaMessageThread<Link>::flush(const char* context)
{
    logMessage(context, LogVerbosity::Debug4, L"Flushing buffers.");
    // A dongle that cannot be flushed fails the write that follows, which reports it.
    (void)_dongle->flushBuffers();
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::writeRequest(const char* context, const wire::Bytes& request)
{
    std::uint32_t written = 0;
    // The write is bound by the current write timeout and can be interrupted through _abort.
    // transferOutcome turns the USB result into a code and log lines.
    const usbx::USBXResult result = _dongle->write(request.data(), static_cast<std::uint32_t>(request.size()), written,
                                                   static_cast<std::uint32_t>(_writeTimeout.load()), _abort.get());
    const wire::Outcome outcome = wire::transferOutcome(wire::Transfer::Write, transferOf(result));
    link_log::logLines(context, outcome.log);
    return outcome.result;
}

template <typename Link>
typename BasicVexaMessageThread<Link>::Reply
BasicVexaMessageThread<Link>::readReply(const char* context, wire::ReplyKind kind, int timeout, wire::Transfer transfer)
{
    Reply reply;
    // Taken once per reply, because wire::isReplyComplete needs the dongle's serial number and
    // firmware revision to judge completeness.
    const DCEInfo dongle = getDongleInfo();
    for (;;) {
        std::uint32_t bytesRead = 0;
        // Each read is bound by the given timeout and can be interrupted by _abort.
        const usbx::USBXResult result =
            _dongle->read(reply.bytes, bytesRead, static_cast<std::uint32_t>(timeout), _abort.get());
        const wire::Outcome outcome = wire::transferOutcome(transfer, transferOf(result));
        link_log::logLines(context, outcome.log);
        if (outcome.result != platform::ERROR_SUCCESS) {
            reply.result = outcome.result;
            return reply;
        }
        // A failed read keeps the bytes already in reply.bytes. So does a quiet line after a
        // partial reply, whose result stays at its default for the caller to decode.
        if (wire::isReplyComplete(kind, reply.bytes, dongle.serialNumber, dongle.firmwareRevision))
            return reply;
        // More of the reply may be on its way: take it unless the line stays quiet.
        if (waitForBytes(_readDelay.load(), false) != platform::ERROR_SUCCESS)
            return reply;
    }
}

// ---- Dongle query -----------------------------------------------------------------------------

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::queryDongle(DCEInfo& info)
{
    // Uses the caller's log context, so its lines group with onDCEQuery's.
    constexpr const char* context = "VexaMessageThread::onDCEQuery";
    info.serialNumber = _dongle->getSerialNumber();
    // For some serial numbers, wire supplies the firmware revision without a query. The dongle is
    // then not written to at all.
    if (const auto firmware = wire::unqueriedFirmwareRevision(info.serialNumber)) {
        info.firmwareRevision = *firmware;
        return platform::ERROR_SUCCESS;
    }
    flush(context);
    if (const std::uint32_t written = writeRequest(context, wire::dceQueryRequest());
        written != platform::ERROR_SUCCESS)
        return written;
    // Any failed wait, a shutdown included, is reported as WAIT_TIMEOUT. onDCEQuery retries on
    // exactly that code.
    if (waitForResponse(kDceQueryWait) != platform::ERROR_SUCCESS)
        return platform::WAIT_TIMEOUT;
    const Reply reply =
        readReply(context, wire::ReplyKind::DCEQuery, kDceQueryReadTimeout, wire::Transfer::DCEQueryRead);
    if (reply.result != platform::ERROR_SUCCESS)
        return reply.result;
    const wire::DCEQueryReply decoded = wire::readDCEQueryReply(reply.bytes);
    link_log::logLines(context, decoded.log);
    info.firmwareRevision = decoded.firmwareRevision;
    // The revision is filled in even when decoding fails, but onDCEQuery stores the identity only
    // on success.
    return decoded.result;
}

template <typename Link>
void BasicVexaMessageThread<Link>::onDCEQuery(bool retry)
{
    constexpr const char* context = "VexaMessageThread::onDCEQuery";
    logMessage(context, LogVerbosity::Debug1, L" ");
    DCEInfo info;
    // Stays ERROR_NOT_READY when there is no dongle, and that result is reported like any other.
    std::uint32_t result = platform::ERROR_NOT_READY;
    if (haveDongle(context)) {
        result = queryDongle(info);
    }

    // A failed query keeps the previous identity in _dceInfo.
    if (result == platform::ERROR_SUCCESS) {
        std::lock_guard guard(_lock);
        _dceInfo = info;
    }
    // After a write or read fault, the dongle's buffers are flushed, so the next request does not
    // start amid leftover bytes.
    if ((result == platform::ERROR_WRITE_FAULT || result == platform::ERROR_READ_FAULT) && _dongle)
        flush(context);
    // A first time-out is tried once more; when even the retry cannot be posted, the time-out is
    // reported so that nobody waits for an answer that never comes.
    if (result == platform::WAIT_TIMEOUT && retry && queryDCE(false) == platform::ERROR_SUCCESS)
        return;
    // wParam carries the dongle's identity after a successful query, lParam the result.
    msg::Payload payload;
    // Only a successful query sends an identity. A failure sends no payload, and its result is in
    // lParam.
    if (result == platform::ERROR_SUCCESS)
        payload = msg::Payload(std::make_unique<DCEInfo>(info));
    const auto wParam = reinterpret_cast<std::uintptr_t>(payload.get());
    report(context, linkMessages<Link>().onDCEQuery, wParam, static_cast<std::intptr_t>(result), std::move(payload));
}

template <typename Link>
void BasicVexaMessageThread<Link>::report(const char* context, msg::MessageId id, std::uintptr_t wParam,
                                          std::intptr_t lParam, msg::Payload payload)
{
    // A message id of 0 means the link defines no such report, so nothing is posted.
    if (id == 0)
        return;
    // The payload goes with the message; a failed post frees it.
    if (!msg::postMessage(_hwnd, id, wParam, lParam, std::move(payload)))
        link_log::logWindowPostFailure(context, k::getLastError());
}

template <typename Link>
void BasicVexaMessageThread<Link>::reportChange(const char* context, msg::MessageId id, std::uint16_t serialNumber,
                                                const Record& config)
{
    // lParam carries a copy of the configuration, owned by the receiver.
    auto copy = std::make_unique<Record>(config);
    // lParam is the address of the copy that the payload owns. The serial number travels in
    // wParam.
    const auto lParam = reinterpret_cast<std::intptr_t>(copy.get());
    report(context, id, serialNumber, lParam, msg::Payload(std::move(copy)));
}

// ---- Dongle commands --------------------------------------------------------------------------

template <typename Link>
void BasicVexaMessageThread<Link>::onDCESaveConfig(std::unique_ptr<std::string> serialNumber)
{
    constexpr const char* context = "VexaMessageThread::onDCESaveConfig";
    logMessage(context, LogVerbosity::Debug1, L" ");
    std::uint32_t result = platform::ERROR_SUCCESS;
    // The dongle is checked first. Then the serial number is checked again, since the payload may
    // be missing or may not have passed queryDCE's checks.
    if (!haveDongle(context)) {
        result = platform::ERROR_NOT_READY;
    } else if (!serialNumber || !isValidDongleSerialNumber(*serialNumber)) {
        result = platform::ERROR_INVALID_PARAMETER;
        logMessage(context, LogVerbosity::Error, L"Invalid parameter.\n");
        logSystemError(result, context);
    } else {
        flush(context);
        result = writeRequest(context, wire::dceSerialNumberSaveRequest(*serialNumber));
    }
    // Every outcome is reported, a missing dongle and an invalid number included. wParam is 0 and
    // lParam holds the result.
    report(context, linkMessages<Link>().dceSave, 0, static_cast<std::intptr_t>(result));
}

template <typename Link>
void BasicVexaMessageThread<Link>::onDCEEnableBootloader()
{
    constexpr const char* context = "VexaMessageThread::onDCEEnableBootloader";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Neither the bootloader command nor the reset is reported to the window, not even when it
    // fails.
    if (!haveDongle(context))
        return;
    flush(context);
    // No answer follows; a failed write is logged by writeRequest.
    (void)writeRequest(context, wire::dceEnableBootloaderRequest());
}

template <typename Link>
void BasicVexaMessageThread<Link>::onDCEReset()
{
    constexpr const char* context = "VexaMessageThread::onDCEReset";
    logMessage(context, LogVerbosity::Debug1, L" ");
    if (!haveDongle(context))
        return;
    // No answer follows; a failed write is logged by writeRequest.
    (void)writeRequest(context, wire::dceResetRequest());
}

// ---- Transmitter list -------------------------------------------------------------------------

template <typename Link>
void BasicVexaMessageThread<Link>::onDTEQuery(std::uintptr_t wParam)
{
    constexpr const char* context = "VexaMessageThread::onDTEQuery";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Only a wParam of exactly 1 counts as a request of the user.
    const bool userRequest = wParam == 1;
    const LinkMessageIds& ids = linkMessages<Link>();
    // The start of the poll is reported before any dongle traffic, followed by a short pause that
    // a shutdown can cut short.
    report(context, ids.dtePolling, pollingWParam<Link>(userRequest, true), 0);
    pause(kPollStartPause);

    std::uint32_t result = platform::ERROR_NOT_READY;
    if (haveDongle(context)) {
        result = pollTransmitters();
        if (result == platform::ERROR_WRITE_FAULT || result == platform::ERROR_READ_FAULT)
            flush(context);
    }
    // The end of the poll is reported in every case, even without a dongle, with the result in
    // lParam.
    report(context, ids.dtePolling, pollingWParam<Link>(userRequest, false), static_cast<std::intptr_t>(result));
}

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::pollTransmitters()
{
    constexpr const char* context = "VexaMessageThread::onDTEQuery";
    flush(context);
    if (const std::uint32_t written = writeRequest(context, wire::dteListQueryRequest());
        written != platform::ERROR_SUCCESS)
        return written;
    // The polling timeout serves both for waiting for the first byte and for each read.
    const int timeout = _pollingTimeout.load();
    if (waitForResponse(timeout) != platform::ERROR_SUCCESS)
        return platform::WAIT_TIMEOUT;
    const Reply reply = readReply(context, wire::ReplyKind::DTEList, timeout, wire::Transfer::Read);
    if (reply.result != platform::ERROR_SUCCESS)
        return reply.result;

    const DCEInfo dongle = getDongleInfo();
    wire::DTEList<Record> list = wire::splitDTEList<Record>(reply.bytes, dongle.serialNumber, dongle.firmwareRevision);
    link_log::logLines(context, list.log);
    // A list that is not accepted changes nothing: no drops, adds or updates are reported, the
    // cache stays as it was, and the poll still ends with success.
    if (!list.accepted)
        return platform::ERROR_SUCCESS;

    // Compared against a snapshot, since _lock must not be held while the window is posted to.
    const DTEMap known = getDTEList();
    const LinkMessageIds& ids = linkMessages<Link>();
    // Drops come first: each cached serial missing from the new list is reported once, without a
    // pause.
    for (const auto& [serial, config] : known) {
        if (list.transmitters.count(serial))
            continue;
        logMessage(context, LogVerbosity::Debug3, L"Dropping emitter from list [%u]", static_cast<unsigned>(serial));
        reportChange(context, ids.dteDrop, serial, config);
    }
    // Every transmitter in the new list is reported as an update or an add, even when its
    // configuration has not changed. With 10 transmitters, the pauses add about 200 ms.
    for (const auto& [serial, config] : list.transmitters) {
        if (known.count(serial)) {
            logMessage(context, LogVerbosity::Debug3, L"Updating emitter [%u]", static_cast<unsigned>(serial));
            reportChange(context, ids.dteUpdate, serial, config);
        } else {
            logMessage(context, LogVerbosity::Debug3, L"Adding emitter to list [%u]", static_cast<unsigned>(serial));
            reportChange(context, ids.dteAdd, serial, config);
        }
        pause(kChangePause);
    }
    std::lock_guard guard(_lock);
    // The new list replaces the cache only after all changes are reported. Until then, getDTEList
    // still returns the previous list.
    _dtes = std::move(list.transmitters);
    return platform::ERROR_SUCCESS;
}

// ---- Transmitter save -------------------------------------------------------------------------

template <typename Link>
std::uint32_t BasicVexaMessageThread<Link>::saveTransmitter(const SaveRequest& request)
{
    // Uses onDTESaveConfig's context, so its log lines group with the handler's.
    constexpr const char* context = "VexaMessageThread::onDTESaveConfig";
    flush(context);
    if (const std::uint32_t written = writeRequest(context, wire::dteSaveRequest(request.serialNumber, request.config));
        written != platform::ERROR_SUCCESS)
        return written;
    // A transmitter answers over the air: its reply is waited for as long as a save may take.
    const int timeout = _saveTimeout.load();
    // As in queryDongle, any failed wait, a shutdown included, becomes WAIT_TIMEOUT, the code that
    // onDTESaveConfig retries on.
    if (waitForResponse(timeout) != platform::ERROR_SUCCESS)
        return platform::WAIT_TIMEOUT;
    const Reply reply = readReply(context, wire::ReplyKind::DTESave, timeout, wire::Transfer::Read);
    if (reply.result != platform::ERROR_SUCCESS)
        return reply.result;
    // The reply's own verdict becomes the save's result.
    const wire::Outcome outcome = wire::readDTESaveReply(reply.bytes);
    link_log::logLines(context, outcome.log);
    return outcome.result;
}

template <typename Link>
void BasicVexaMessageThread<Link>::onDTESaveConfig(std::unique_ptr<SaveRequest> request, bool retry)
{
    constexpr const char* context = "VexaMessageThread::onDTESaveConfig";
    logMessage(context, LogVerbosity::Debug1, L" ");
    std::uint32_t result = platform::ERROR_NOT_READY;
    if (haveDongle(context)) {
        // The configuration is checked before anything is written. A missing request is passed on
        // as null.
        const wire::Outcome check = wire::checkSaveConfiguration(request ? &request->config : nullptr);
        link_log::logLines(context, check.log);
        result = check.result;
        if (result == platform::ERROR_SUCCESS) {
            // The configuration about to be saved is logged before the write.
            link_log::logLines(context, savedTransmitterLog(request->serialNumber, request->config));
            result = saveTransmitter(*request);
        }
        if (result == platform::ERROR_WRITE_FAULT || result == platform::ERROR_READ_FAULT)
            flush(context);
    }
    // Without a request, the report names transmitter 0.
    const std::uint16_t serial = request ? request->serialNumber : 0;
    // A first time-out is tried once more. The time-out is reported instead when the retry cannot be
    // posted, or when the wait was cut short because the thread is stopping: a save is not sent to
    // the transmitter again while the link closes.
    if (result == platform::WAIT_TIMEOUT && retry && request && !stopping() &&
        saveDTEConfig(serial, request->config, false) == platform::ERROR_SUCCESS)
        return;
    // Every outcome except a posted retry is reported, with the serial number in wParam and the
    // result in lParam.
    report(context, linkMessages<Link>().dteSave, serial, static_cast<std::intptr_t>(result));
}

// Both link types are instantiated here, so other files only need the template's declarations.
template class BasicVexaMessageThread<ConfiguratorLink>;
template class BasicVexaMessageThread<VexaLink>;
