#include "foundation/threading/ThreadImpl.h"

#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"

#include <cstring>

namespace platform = ormid::platform;

namespace kem::windows::system::threading {

namespace k = platform::kernel;
using logging::logMessage;
using logging::logSystemError;
using logging::LogVerbosity;

const ThreadState ThreadState::Stopped{1, L"Stopped"};
const ThreadState ThreadState::Suspended{2, L"Suspended"};
const ThreadState ThreadState::Run{3, L"Run"};
const ThreadState ThreadState::Wait{4, L"Wait"};
const ThreadState ThreadState::Idle{5, L"Idle"};

namespace {

constexpr const char* kEntryContext = "kem::windows::system::threading::ThreadEntry";

// Logs an unexpected outcome of a wait on a thread's start-up or end.
void logWaitFailure(std::uint32_t result, const std::string& context)
{
    if (result >= platform::WAIT_ABANDONED_0 && result < platform::WAIT_ABANDONED_0 + k::kMaximumWaitObjects) {
        logMessage(context, LogVerbosity::Error, L"::WaitForSingleObject failed (WAIT_ABANDONED).");
    } else if (result == platform::WAIT_TIMEOUT) {
        logMessage(context, LogVerbosity::Error, L"::WaitForSingleObject failed (WAIT_TIMEOUT).");
    } else if (result == platform::WAIT_FAILED) {
        const std::uint32_t error = k::getLastError();
        logMessage(context, LogVerbosity::Error, L"::WaitForSingleObject failed (WAIT_FAILED) [%d].", error);
        logSystemError(error, context);
    } else {
        logMessage(context, LogVerbosity::Error, L"::WaitForSingleObject failed for an unknown reason [%d].",
                   k::getLastError());
    }
}

// The result of a failed thread start, as the C runtime's errno mapping gives it.
[[nodiscard]] std::uint32_t startFailure(std::uint32_t error)
{
    switch (error) {
    case platform::ERROR_NOT_ENOUGH_MEMORY:
    case platform::ERROR_MAX_THRDS_REACHED: return platform::ERROR_MAX_THRDS_REACHED; // EAGAIN
    case platform::ERROR_INVALID_PARAMETER: return platform::ERROR_INVALID_PARAMETER; // EINVAL
    default: return platform::ERROR_EXTENDED_ERROR;
    }
}

} // namespace

// Lent by the creator to the new thread for the handshake; lives on the creator's stack, and the
// thread stops using it once it has reported its initialisation. The creator owns both events; once
// its initialisation has succeeded the thread takes `resume` over and closes it after the wait.
struct ThreadCore::Startup {
    ThreadCore* owner;
    IBasicThreadAdapter* adapter;
    ThreadStartRecord* start;
    std::uint32_t flags;
    k::Handle initComplete;
    k::Handle resume;
    std::string name;
    bool initFailed = false;
};

ThreadCore::ThreadCore(IBasicThreadAdapter& adapter, const char* adapterClassName)
    : _adapterRef(adapter), _adapterClassName(adapterClassName), _state(&ThreadState::Stopped)
{}

ThreadCore::~ThreadCore()
{
    // Held by a thread that is leaving reset(); once taken, no thread touches the object again.
    std::lock_guard guard(_lock);
}

std::string ThreadCore::context(const char* operation, const char* name) const
{
    const std::string qualified =
        "kem::windows::system::threading::ThreadImpl<class " + _adapterClassName + ">::" + operation;
    return formatString("ThreadImpl<%s>::%s", name, qualified);
}

k::Handle ThreadCore::getHandle() const
{
    std::lock_guard guard(_lock);
    return _handle.get();
}

std::string ThreadCore::getName() const
{
    std::lock_guard guard(_lock);
    return std::string(_name.data());
}

std::uint32_t ThreadCore::getPriority(int& priority) const
{
    const k::Handle handle = getHandle();
    if (!handle)
        return platform::ERROR_INVALID_HANDLE;
    const int value = k::getThreadPriority(handle);
    if (value == k::THREAD_PRIORITY_ERROR_RETURN)
        return k::getLastError();
    priority = value;
    return platform::ERROR_SUCCESS;
}

std::uint32_t ThreadCore::setPriority(const int& priority)
{
    const k::Handle handle = getHandle();
    if (!handle)
        return platform::ERROR_INVALID_HANDLE;
    return k::setThreadPriority(handle, priority) ? 1 : 0;
}

std::int32_t ThreadCore::suspend()
{
    const k::Handle handle = getHandle();
    if (!handle)
        return -1;
    const std::int32_t previous = k::suspendThread(handle);
    setStateInternal(ThreadState::Suspended);
    return previous;
}

std::int32_t ThreadCore::resume()
{
    const k::Handle handle = getHandle();
    if (!handle)
        return -1;
    const std::int32_t previous = k::resumeThread(handle);
    setStateInternal(previous == 0 || previous == 1 ? ThreadState::Run : ThreadState::Suspended);
    return previous;
}

bool ThreadCore::isOwnThread() const
{
    const std::uint32_t id = _id.load();
    return id != 0 && id == k::currentThreadId();
}

void ThreadCore::setState(const ThreadState& state)
{
    if (isOwnThread())
        setStateInternal(state);
}

void ThreadCore::setExitCode(const std::uint32_t& code)
{
    if (isOwnThread())
        _exitCode.store(code);
}

void ThreadCore::clearThread()
{
    _handle.reset();
    _id.store(0);
    _name.fill('\0');
    setStateInternal(ThreadState::Stopped);
}

void ThreadCore::reset()
{
    std::lock_guard guard(_lock);
    if (!isOwnThread())
        return;
    // While a shutdown waits on the handle, it closes the handle and resets the object itself.
    if (_shuttingDown)
        return;
    clearThread();
}

std::uint32_t ThreadCore::threadEntry(Startup& startup)
{
    logMessage(kEntryContext, LogVerbosity::Debug1, L" ");
    ThreadCore& owner = *startup.owner;
    IBasicThreadAdapter& adapter = *startup.adapter;
    startup.start->owner = &owner;
    k::setCurrentThreadName(startup.name);

    if (!adapter.initThread(*startup.start)) {
        startup.initFailed = true;
        const std::uint32_t error = k::getLastError();
        adapter.exitThread();
        owner.setState(ThreadState::Stopped);
        const std::uint32_t code = error != platform::ERROR_SUCCESS ? error : static_cast<std::uint32_t>(-1);
        owner.setExitCode(code);
        return code; // the creator wakes on the thread's end
    }

    // The startup record is the creator's: take what is needed before letting it go.
    // The state is set before the creator is let go, so a suspension the creator applies next is
    // the state it leaves.
    {
        const k::UniqueHandle resume(startup.resume);
        owner.setState(ThreadState::Wait);
        if (!k::setEvent(startup.initComplete)) {
            const std::uint32_t error = k::getLastError();
            logMessage(kEntryContext, LogVerbosity::Error, L"::SetEvent(startup->init_complete) failed [%d].", error);
            logSystemError(error, kEntryContext);
        }
        // The creator sets it once the start is settled.
        (void)k::waitForSingleObject(resume.get(), platform::INFINITE);
    }
    owner.setState(ThreadState::Run);

    const std::uint32_t code = adapter.run();
    // A thread that was given up by shutdown leaves the object (and the adapter, which may run a
    // new thread by now) alone.
    if (!owner.isOwnThread())
        return code;
    adapter.exitThread();
    owner.setExitCode(code);
    owner.reset();
    return code;
}

std::uint32_t ThreadCore::create(const char* name, void* parameter, std::uint32_t flags, unsigned, void*)
{
    const std::string ctx = context("create", name ? name : "T");
    logMessage(ctx, LogVerbosity::Debug1, L" ");
    {
        std::lock_guard guard(_lock);
        if (_handle)
            return platform::ERROR_ALREADY_INITIALIZED;
    }

    ThreadStartRecord start{this, parameter};
    Startup startup{this, &_adapterRef, &start, flags, {}, {}, name ? name : ""};

    auto fail = [&](std::uint32_t error) {
        setStateInternal(ThreadState::Stopped);
        return startFailure(error);
    };

    const k::UniqueHandle initComplete(k::createEvent(true, false));
    if (!initComplete) {
        const std::uint32_t error = k::getLastError();
        logMessage(ctx, LogVerbosity::Error, L"Failed to create [init_complete] event.");
        logSystemError(error, ctx);
        return fail(error);
    }
    k::UniqueHandle resume(k::createEvent(true, false));
    if (!resume) {
        const std::uint32_t error = k::getLastError();
        logMessage(ctx, LogVerbosity::Error, L"Failed to create [resume] event.");
        return fail(error);
    }
    startup.initComplete = initComplete.get();
    startup.resume = resume.get();

    _exitCode.store(0);
    std::uint32_t id = 0;
    k::UniqueHandle thread(k::createThread([&startup] { return threadEntry(startup); }, true, &id));
    if (!thread) {
        logMessage(ctx, LogVerbosity::Error, L"Failed to create thread.");
        return fail(k::getLastError());
    }
    const k::Handle handle = thread.get();
    {
        std::lock_guard guard(_lock);
        _handle = std::move(thread);
        _id.store(id);
        _name.fill('\0');
        std::strncpy(_name.data(), startup.name.c_str(), _name.size() - 1);
    }

    k::resumeThread(handle);
    setStateInternal(ThreadState::Run);

    const k::Handle started[] = {initComplete.get(), handle};
    const std::uint32_t waited = k::waitForMultipleObjects(started, platform::INFINITE);
    logMessage(ctx, LogVerbosity::Debug4, L"::WaitForMultipleObjects() returned [%d].", waited);
    if (waited != platform::WAIT_OBJECT_0 && waited != platform::WAIT_OBJECT_0 + 1)
        logWaitFailure(waited, ctx);

    if (startup.initFailed) {
        logMessage(ctx, LogVerbosity::Error, L"Error encountered during thread class initialization");
        // The thread ends after a failed start; its end is all that is awaited.
        (void)k::waitForSingleObject(handle, platform::INFINITE);
        {
            std::lock_guard guard(_lock);
            clearThread();
        }
        return getExitCode();
    }

    if (flags & CREATE_SUSPENDED) {
        k::suspendThread(handle);
        setStateInternal(ThreadState::Suspended);
    }
    logMessage(ctx, LogVerbosity::Debug4, L"Successfully started the thread [0x%X].", id);
    // The thread has taken the event over: it closes it once the event has let it go on.
    (void)k::setEvent(resume.release());
    return platform::ERROR_SUCCESS;
}

bool ThreadCore::shutdown(std::uint32_t milliseconds)
{
    const std::string ctx = context("shutdown", getName().c_str());
    logMessage(ctx, LogVerbosity::Debug1, L" ");
    k::Handle handle;
    {
        std::lock_guard guard(_lock);
        if (!_handle)
            return false;
        handle = _handle.get();
        _shuttingDown = true;
    }

    if (getState() == ThreadState::Suspended) {
        // Resume until the thread runs; a failing resume (-1) ends the loop too.
        while (k::resumeThread(handle) > 1) {}
        setStateInternal(ThreadState::Run);
    }

    _adapterRef.notifyShutdown();

    const std::uint32_t waited = k::waitForSingleObject(handle, milliseconds);
    if (waited != platform::WAIT_OBJECT_0) {
        logWaitFailure(waited, ctx);
        (void)k::terminateThread(handle, 0); // an abandoned thread is let go either way
    }

    // The thread's end (or its abandonment) leaves the object empty and ready for a new thread.
    std::lock_guard guard(_lock);
    _shuttingDown = false;
    clearThread();
    return true;
}

} // namespace kem::windows::system::threading
