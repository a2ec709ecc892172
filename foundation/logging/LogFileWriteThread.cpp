/*
 * Runs the queue and the lifetime of the background log writer. initThread makes the stop and
 * data-ready events and opens the queue, run waits on the events and drains, notifyShutdown marks
 * the queue stopping and sets stop, and exitThread closes it. Producers only append under
 * _queueLock. writeQueued swaps each batch out under that lock and writes it under _writeLock, so
 * the disk is never touched while the queue is locked.
 */
#include "foundation/logging/LogFileWriteThread.h"

#include "foundation/logging/Log.h"
#include "foundation/threading/ThreadState.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"

#include <utility>

namespace platform = ormid::platform;

namespace kem::windows::logging {

namespace k = platform::kernel;
using system::threading::ThreadState;

// The queue's lock for one operation: refused once the stop event is set (1223) or the events
// are closed (6).
class LogFileWriteThread::QueueLock {
public:
    explicit QueueLock(LogFileWriteThread& writer) : _guard(writer._queueLock)
    {
        // Closed is checked before stopping. After exitThread every operation therefore reports
        // ERROR_INVALID_HANDLE, even though _stopping stays true.
        if (!writer._open)
            _result = platform::ERROR_INVALID_HANDLE;
        else if (writer._stopping)
            _result = platform::ERROR_CANCELLED;
    }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

    bool locked() const { return _result == platform::ERROR_SUCCESS; }
    [[nodiscard]] std::uint32_t result() const { return _result; }

private:
    std::lock_guard<std::mutex> _guard;
    std::uint32_t _result = platform::ERROR_SUCCESS;
};

LogFileWriteThread::~LogFileWriteThread() { exitThread(); }

bool LogFileWriteThread::initThread(system::threading::ThreadStartRecord& start)
{
    logMessage("kem::windows::logging::LogFileWriteThread::initThread", LogVerbosity::Debug1, L" ");
    _owner = start.owner;
    _stream = static_cast<platform::system::NewFileStream*>(start.parameter);
    _stop.reset(k::createEvent(true, false));
    // The data-ready event is made only after the stop event, so a null _dataReady alone shows
    // that either one failed.
    if (_stop)
        _dataReady.reset(k::createEvent(true, false));
    const bool succeeded = static_cast<bool>(_dataReady.get());
    logMessage("kem::windows::logging::`anonymous-namespace'::<lambda0>::operator ()", LogVerbosity::Debug3,
               succeeded ? L"Succeeded" : L"Failed");
    if (!succeeded) {
        exitThread();
        return false;
    }
    bool pending = false;
    {
        std::lock_guard guard(_queueLock);
        _open = true;
        _stopping = false;
        pending = _queuedLines != 0;
    }
    // Lines an earlier writer left queued: only a line queued into an empty queue sets the event.
    if (pending)
        (void)k::setEvent(_dataReady.get()); // the event is open while the writer runs
    return true;
}

void LogFileWriteThread::exitThread()
{
    {
        std::lock_guard guard(_queueLock);
        // The queue is marked closed before the handles go, so operations that lock afterwards are
        // refused instead of using the handles.
        _open = false;
    }
    _stop.reset();
    _dataReady.reset();
    _stream = nullptr;
}

void LogFileWriteThread::notifyShutdown()
{
    {
        std::lock_guard guard(_queueLock);
        _stopping = true;
    }
    (void)k::setEvent(_stop.get()); // the event is open while the writer runs
}

std::uint32_t LogFileWriteThread::waitForWork()
{
    // Stop is index 0, so WAIT_OBJECT_0 means stop, and stop wins when both events are set.
    const k::Handle handles[] = {_stop.get(), _dataReady.get()};
    return k::waitForMultipleObjects(handles, platform::INFINITE);
}

std::uint32_t LogFileWriteThread::run()
{
    const auto exitCode = [](std::uint32_t error) {
        return error == platform::ERROR_CANCELLED ? platform::ERROR_SUCCESS : error;
    };
    // Stop is polled without waiting before each wait, so a stop set while a batch is draining
    // ends the loop.
    while (k::waitForSingleObject(_stop.get(), 0) == platform::WAIT_TIMEOUT) {
        _owner->setState(ThreadState::Wait);
        const std::uint32_t waited = waitForWork();
        if (waited == platform::WAIT_OBJECT_0)
            break;
        if (waited == platform::WAIT_FAILED) {
            // Waiting again would fail again: end rather than spin.
            const std::uint32_t error = k::getLastError();
            // For example, error 6 ends the thread with 6, error 1223 (ERROR_CANCELLED) ends it
            // with 0, and no error number at all ends it with kWaitFailedExit.
            return error ? exitCode(error) : kWaitFailedExit;
        }
        _owner->setState(ThreadState::Run);
        // After notifyShutdown, drain reports ERROR_CANCELLED, which exits with 0 as a normal
        // stop.
        if (const std::uint32_t error = drain())
            return exitCode(error);
    }
    return platform::ERROR_SUCCESS;
}

bool LogFileWriteThread::enqueue(const std::string& line)
{
    bool wasEmpty = false;
    {
        QueueLock lock(*this);
        if (!lock.locked())
            return false;
        wasEmpty = _queuedLines == 0;
        _queued += line;
        ++_queuedLines;
    }
    // The event stays set until the queue is emptied, so only the first line of a batch sets it.
    if (wasEmpty)
        (void)k::setEvent(_dataReady.get()); // the event is open while the writer runs
    return true;
}

void LogFileWriteThread::writeText(platform::system::NewFileStream* stream, const std::string& text)
{
    if (!stream || !stream->is_open())
        return;
    stream->write(text.data(), static_cast<std::streamsize>(text.size()));
    stream->flush();
}

std::uint32_t LogFileWriteThread::writeQueued(std::size_t* left)
{
    // _writeLock is always taken before the queue lock, here and in writeRemaining, so the two
    // locks are never waited on in opposite orders.
    std::lock_guard writing(_writeLock);
    {
        QueueLock lock(*this);
        if (!lock.locked())
            return lock.result();
        // The emptied buffer from the last batch becomes the new queue and keeps its capacity.
        _writing.swap(_queued);
        _queuedLines = 0;
        (void)k::resetEvent(_dataReady.get()); // the event is open while the writer runs
        if (left)
            *left = 0;
    }
    writeText(_stream.load(), _writing);
    _writing.clear();
    return platform::ERROR_SUCCESS;
}

std::uint32_t LogFileWriteThread::drain() { return writeQueued(nullptr); }

std::uint32_t LogFileWriteThread::writePending(std::size_t& left) { return writeQueued(&left); }

std::uint32_t LogFileWriteThread::pendingCount(std::size_t& count)
{
    QueueLock lock(*this);
    if (!lock.locked())
        return lock.result();
    count = _queuedLines;
    return platform::ERROR_SUCCESS;
}

std::size_t LogFileWriteThread::writeRemaining(platform::system::NewFileStream& stream)
{
    // A writer abandoned after a timed-out shutdown may still hold this lock. In that case nothing
    // is taken and the lines stay queued.
    std::unique_lock writing(_writeLock, std::try_to_lock);
    if (!writing.owns_lock())
        return 0;
    std::size_t lines = 0;
    {
        std::lock_guard guard(_queueLock);
        _writing.swap(_queued);
        lines = std::exchange(_queuedLines, 0);
    }
    // The caller's stream is used because exitThread has cleared _stream.
    writeText(&stream, _writing);
    _writing.clear();
    return lines;
}

} // namespace kem::windows::logging
