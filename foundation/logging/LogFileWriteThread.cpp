#include "foundation/logging/LogFileWriteThread.h"

#include "foundation/logging/Log.h"
#include "foundation/threading/ThreadState.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"

namespace kem::windows::logging {

namespace k = platform::kernel;
using system::threading::ThreadState;

namespace {

void closeAndClear(std::atomic<k::Handle>& handle)
{
    if (const k::Handle value = handle.exchange(k::Handle()))
        k::closeHandle(value);
}

} // namespace

// The queue's lock for one operation: waits for the stop event and the queue mutex together.
// Locked unless the stop event came first (1223) or the wait failed (its error).
class LogFileWriteThread::QueueLock {
public:
    explicit QueueLock(LogFileWriteThread& writer) : _mutex(writer._queueMutex.load())
    {
        const k::Handle handles[] = {writer._stop.load(), _mutex};
        const std::uint32_t waited = k::waitForMultipleObjects(handles, platform::INFINITE);
        if (waited == platform::WAIT_OBJECT_0) {
            _result = platform::ERROR_CANCELLED;
        } else if (waited == platform::WAIT_FAILED) {
            const std::uint32_t error = k::getLastError();
            _result = error ? error : platform::ERROR_INVALID_HANDLE;  // never "success" without the lock
        }
    }
    ~QueueLock()
    {
        if (locked())
            k::releaseMutex(_mutex);
    }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

    bool locked() const { return _result == platform::ERROR_SUCCESS; }
    std::uint32_t result() const { return _result; }

private:
    k::Handle _mutex;
    std::uint32_t _result = platform::ERROR_SUCCESS;
};

LogFileWriteThread::~LogFileWriteThread() { exitThread(); }

bool LogFileWriteThread::initThread(system::threading::ThreadStartRecord& start)
{
    logMessage("kem::windows::logging::LogFileWriteThread::initThread", LogVerbosity::Debug1, L" ");
    _owner = start.owner;
    _stream = static_cast<std::ofstream*>(start.parameter);
    _stop = k::createEvent(true, false);
    if (_stop.load())
        _queueMutex = k::createMutex(false);
    if (_queueMutex.load())
        _dataReady = k::createEvent(true, false);
    const bool succeeded = static_cast<bool>(_dataReady.load());
    logMessage("kem::windows::logging::`anonymous-namespace'::<lambda0>::operator ()", LogVerbosity::Debug3,
               succeeded ? L"Succeeded" : L"Failed");
    if (!succeeded)
        exitThread();
    return succeeded;
}

void LogFileWriteThread::exitThread()
{
    closeAndClear(_stop);
    closeAndClear(_queueMutex);
    closeAndClear(_dataReady);
    _stream = nullptr;
}

void LogFileWriteThread::notifyShutdown() { k::setEvent(_stop.load()); }

std::uint32_t LogFileWriteThread::waitForWork()
{
    const k::Handle handles[] = {_stop.load(), _dataReady.load()};
    return k::waitForMultipleObjects(handles, platform::INFINITE);
}

std::uint32_t LogFileWriteThread::run()
{
    const auto exitCode = [](std::uint32_t error) { return error == platform::ERROR_CANCELLED ? 0u : error; };
    while (k::waitForSingleObject(_stop.load(), 0) == platform::WAIT_TIMEOUT) {
        _owner->setState(ThreadState::Wait);
        const std::uint32_t waited = waitForWork();
        if (waited == platform::WAIT_OBJECT_0)
            break;
        if (waited == platform::WAIT_FAILED) {
            // Waiting again would fail again: end rather than spin.
            const std::uint32_t error = k::getLastError();
            return error ? exitCode(error) : kWaitFailedExit;
        }
        _owner->setState(ThreadState::Run);
        if (const std::uint32_t error = drain())
            return exitCode(error);
    }
    return 0;
}

bool LogFileWriteThread::enqueue(const std::string& line)
{
    {
        QueueLock lock(*this);
        if (!lock.locked())
            return false;
        _queue.push_back(line);
    }
    k::setEvent(_dataReady.load());
    return true;
}

void LogFileWriteThread::writeLines(std::ofstream* stream, const std::deque<std::string>& lines)
{
    if (!stream || !stream->is_open())
        return;
    for (const std::string& line : lines)
        stream->write(line.data(), static_cast<std::streamsize>(line.size()));
    stream->flush();
}

std::uint32_t LogFileWriteThread::writeQueued(std::size_t* left)
{
    std::lock_guard writing(_writeLock);
    std::deque<std::string> lines;
    {
        QueueLock lock(*this);
        if (!lock.locked())
            return lock.result();
        lines.swap(_queue);
        k::resetEvent(_dataReady.load());
        if (left)
            *left = 0;
    }
    writeLines(_stream.load(), lines);
    return platform::ERROR_SUCCESS;
}

std::uint32_t LogFileWriteThread::drain() { return writeQueued(nullptr); }

std::uint32_t LogFileWriteThread::writePending(std::size_t& left) { return writeQueued(&left); }

std::uint32_t LogFileWriteThread::pendingCount(std::size_t& count)
{
    QueueLock lock(*this);
    if (!lock.locked())
        return lock.result();
    count = _queue.size();
    return platform::ERROR_SUCCESS;
}

std::size_t LogFileWriteThread::writeRemaining(std::ofstream& stream)
{
    std::unique_lock writing(_writeLock, std::try_to_lock);
    if (!writing.owns_lock())
        return 0;
    // An ended writer has closed its handles; one that was abandoned may still hold its mutex.
    const k::Handle mutex = _queueMutex.load();
    if (mutex) {
        const std::uint32_t waited = k::waitForSingleObject(mutex, 0);
        if (waited != platform::WAIT_OBJECT_0 && waited != platform::WAIT_ABANDONED_0)
            return 0;
    }
    std::deque<std::string> lines;
    lines.swap(_queue);
    if (mutex)
        k::releaseMutex(mutex);
    writeLines(&stream, lines);
    return lines.size();
}

} // namespace kem::windows::logging
