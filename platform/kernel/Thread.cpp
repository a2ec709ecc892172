/*
 * Keeps threads as kernel objects. createThread registers a ThreadObject in the handle table and
 * in threadsById under the kernel lock, then starts a detached system thread that waits on the
 * kernel's changed condition until its suspend count lets it run. Suspend, resume and terminate
 * change that object under the same lock and notify the condition. A thread's end runs the
 * thread-exit hooks, and a thread-local destructor runs them for threads not started here.
 */
#include "platform/kernel/Thread.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/KernelState.h"
#include "platform/kernel/Sync.h"

#include <pthread.h>

#include <atomic>
#include <string>
#include <system_error>
#include <thread>

namespace ormid::platform::kernel {

using detail::kernel;

namespace {

// Ids go 0x100, 0x104, 0x108 and so on, four apart, from one counter shared by managed and foreign
// threads.
std::atomic<std::uint32_t> g_nextThreadId{0x100};

std::uint32_t allocateThreadId() { return g_nextThreadId.fetch_add(4); }

// Runs the thread's end for threads not started here (the main thread, std::thread in tests), so
// that their mutexes are abandoned and their queues freed too.
struct ForeignThreadExit {
    std::uint32_t id = 0;
    // Set by threads started in createThread, which run their end themselves; without it the
    // destructor would run that end a second time.
    bool managed = false;
    ~ForeignThreadExit()
    {
        // A foreign thread that never asked for its id still has id 0 and has nothing to end.
        if (id != 0 && !managed)
            detail::runThreadExit(id);
    }
};

thread_local ForeignThreadExit t_thread;

bool isValidPriority(int priority) { return priority == -15 || priority == 15 || (priority >= -2 && priority <= 2); }

} // namespace

std::uint32_t currentThreadId()
{
    // Assigned on first call; managed threads have it preset by their start routine.
    if (t_thread.id == 0)
        t_thread.id = allocateThreadId();
    return t_thread.id;
}

Handle createThread(ThreadRoutine routine, bool suspended, std::uint32_t* threadId)
{
    auto& k = kernel();
    auto object = std::make_shared<detail::ThreadObject>();
    object->id = allocateThreadId();
    object->suspendCount = suspended ? 1 : 0;
    Handle handle;
    {
        std::lock_guard guard(k.lock);
        // Registered before the system thread exists, so the handle and id resolve even if the new
        // thread ends at once.
        handle = k.insert(object);
        k.threadsById[object->id] = object;
    }

    try {
        std::thread([object, routine = std::move(routine)]() mutable {
            t_thread.id = object->id;
            t_thread.managed = true;
            auto& k = kernel();
            {
                std::unique_lock guard(k.lock);
                // Woken by resumeThread and terminateThread; a thread terminated before it starts
                // never runs its routine.
                k.changed.wait(guard, [&] { return object->suspendCount <= 0 || object->terminated; });
                if (object->terminated)
                    return;
                object->started = true;
            }
            const std::uint32_t code = routine();
            // Destroys what the routine captured before the thread's end hooks run.
            routine = nullptr;
            detail::runThreadExit(object->id);
            std::lock_guard guard(k.lock);
            k.threadsById.erase(object->id);
            // A terminated thread already carries terminateThread's exit code and ended flag,
            // which the routine's result must not replace.
            if (!object->terminated) {
                object->exitCode = code;
                object->ended = true;
                k.changed.notify_all();
            }
        }).detach();
    } catch (const std::system_error& error) {
        // Undoes the registration, since no thread will ever run or end for this object.
        std::lock_guard guard(k.lock);
        k.handles.erase(handle.value());
        k.threadsById.erase(object->id);
        setLastError(error.code() == std::errc::resource_unavailable_try_again ? ERROR_NOT_ENOUGH_MEMORY
                                                                               : ERROR_INVALID_PARAMETER);
        return Handle();
    }
    if (threadId)
        *threadId = object->id;
    return handle;
}

std::uint32_t getThreadId(Handle thread)
{
    std::lock_guard guard(kernel().lock);
    const auto object = kernel().find<detail::ThreadObject>(thread);
    return object ? object->id : 0;
}

namespace {

template <typename Change>
std::int32_t changeSuspendCount(Handle thread, Change change)
{
    auto& k = kernel();
    std::lock_guard guard(k.lock);
    const auto object = k.find<detail::ThreadObject>(thread);
    if (!object) {
        setLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    const std::int32_t previous = object->suspendCount;
    change(*object);
    // Wakes every waiter on the kernel condition, among them a suspended thread waiting to start.
    k.changed.notify_all();
    return previous;
}

} // namespace

std::int32_t suspendThread(Handle thread)
{
    return changeSuspendCount(thread, [](detail::ThreadObject& t) {
        if (!t.ended)
            ++t.suspendCount;
    });
}

std::int32_t resumeThread(Handle thread)
{
    return changeSuspendCount(thread, [](detail::ThreadObject& t) {
        // Never goes below 0: with a count of 2 the first call returns 2 and leaves 1, still
        // suspended; the second returns 1 and lets the thread start.
        if (t.suspendCount > 0)
            --t.suspendCount;
    });
}

bool terminateThread(Handle thread, std::uint32_t exitCode)
{
    auto& k = kernel();
    std::lock_guard guard(k.lock);
    const auto object = k.find<detail::ThreadObject>(thread);
    if (!object) {
        setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // A thread that has already ended keeps its first exit code, and the call still succeeds.
    if (object->ended)
        return true;
    object->terminated = true;
    object->ended = true;
    object->exitCode = exitCode;
    // Mutexes it owns become abandoned, so their next waiter gets WAIT_ABANDONED_0 + i and the
    // ownership.
    k.abandonMutexesOf(object->id);
    k.threadsById.erase(object->id);
    k.changed.notify_all();
    return true;
}

bool getExitCodeThread(Handle thread, std::uint32_t* exitCode)
{
    std::lock_guard guard(kernel().lock);
    const auto object = kernel().find<detail::ThreadObject>(thread);
    if (!object) {
        setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (exitCode)
        *exitCode = object->ended ? object->exitCode : STILL_ACTIVE;
    return true;
}

void setCurrentThreadName(std::string_view name)
{
    // Linux keeps at most 15 characters.
    const std::string shortName(name.substr(0, 15));
    pthread_setname_np(pthread_self(), shortName.c_str());
}

int getThreadPriority(Handle thread)
{
    std::lock_guard guard(kernel().lock);
    const auto object = kernel().find<detail::ThreadObject>(thread);
    if (!object) {
        setLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return object->priority;
}

bool setThreadPriority(Handle thread, int priority)
{
    std::lock_guard guard(kernel().lock);
    const auto object = kernel().find<detail::ThreadObject>(thread);
    if (!object) {
        setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Accepts -15, -2 to 2 and 15 only; a value such as 3 fails.
    if (!isValidPriority(priority)) {
        setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    object->priority = priority;
    return true;
}

} // namespace ormid::platform::kernel
