/*
 * Implements the kernel's handles, waits and sleeps on one lock and one condition. A wait loops
 * until it can return. On each pass it looks its handles up again, brings timers up to the clock's
 * time and takes the first signalled object. Otherwise it sleeps until a notification, its
 * time-out or the earliest timer due time. When a thread ends, its mutexes are abandoned and its
 * wait statistics dropped before the registered exit hooks run.
 */
#include "platform/kernel/KernelState.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"

#include <algorithm>
#include <thread>

namespace ormid::platform::kernel {

namespace detail {

Kernel& kernel()
{
    static Kernel* const instance = new Kernel();
    return *instance;
}

Handle Kernel::insert(std::shared_ptr<Object> object)
{
    // Values start at 4 and grow by 4 on each insert, so 0 stays the null handle.
    const std::uint32_t value = nextHandle;
    nextHandle += 4;
    handles.emplace(value, std::move(object));
    return Handle(value);
}

void TimerObject::update(Clock::Duration now)
{
    if (!armed || now < due)
        return;
    signalled = true;
    if (period.count() > 0) {
        // A periodic timer fires once however many periods were missed; its next due time stays on
        // the grid of its schedule.
        const auto missed = (now - due) / period + 1;
        // For example, with due 10 ms, period 4 ms and now 19 ms, missed is 9/4+1 = 3 and the next
        // due time is 22 ms.
        due += missed * period;
    } else {
        armed = false;
    }
}

// A take by the thread that already owns the mutex only counts the recursion and never reports
// abandonment. A first take records the mutex for the thread so that its exit can abandon it, and
// reports and clears the abandoned flag once.
bool MutexObject::acquire(std::uint32_t threadId)
{
    if (owner == threadId) {
        ++recursion;
        return false;
    }
    owner = threadId;
    recursion = 1;
    auto& owned = kernel().ownedMutexes[threadId];
    owned.push_back(std::static_pointer_cast<MutexObject>(shared_from_this()));
    const bool wasAbandoned = abandoned;
    abandoned = false;
    return wasAbandoned;
}

void Kernel::abandonMutexesOf(std::uint32_t threadId)
{
    const auto it = ownedMutexes.find(threadId);
    if (it == ownedMutexes.end())
        return;
    // Entries may be stale, such as mutexes since freed or now owned by another thread, so only
    // those the thread still owns are freed.
    for (const auto& weak : it->second) {
        if (const auto mutex = weak.lock(); mutex && mutex->owner == threadId) {
            mutex->owner = 0;
            mutex->recursion = 0;
            mutex->abandoned = true;
        }
    }
    ownedMutexes.erase(it);
    changed.notify_all();
}

// Only threads in threadsById can block here; for any other thread, or one whose object is gone,
// the call returns at once.
void Kernel::waitWhileSuspended(std::unique_lock<std::mutex>& guard, std::uint32_t threadId)
{
    const auto it = threadsById.find(threadId);
    if (it == threadsById.end())
        return;
    const auto self = it->second.lock();
    if (!self)
        return;
    changed.wait(guard, [&] { return self->suspendCount <= 0 || self->terminated; });
}

void Kernel::waitChange(std::unique_lock<std::mutex>& guard, std::uint32_t threadId, const Clock::Duration* deadline)
{
    WaitStatistics& sleeper = sleepers[threadId];
    sleeper.asleep = true;
    ++sleeper.sleeps;
    // A clock that moves only on advance gives no real deadline, so the wait then ends only on a
    // notification; callers loop, since any notification wakes them.
    const auto real = deadline ? clock().realDeadline(*deadline) : Clock::RealTime::max();
    if (real == Clock::RealTime::max())
        changed.wait(guard);
    else
        changed.wait_until(guard, real);
    // The entry stays in place while its thread lives, and only its thread drops it.
    sleeper.asleep = false;
}

namespace {

std::mutex& hooksLock()
{
    static std::mutex* const instance = new std::mutex();
    return *instance;
}

std::vector<std::function<void()>>& exitHooks()
{
    static auto* const instance = new std::vector<std::function<void()>>();
    return *instance;
}

} // namespace

void addThreadExitHook(std::function<void()> hook)
{
    std::lock_guard guard(hooksLock());
    exitHooks().push_back(std::move(hook));
}

void runThreadExit(std::uint32_t threadId)
{
    {
        std::lock_guard guard(kernel().lock);
        kernel().abandonMutexesOf(threadId);
        kernel().sleepers.erase(threadId);
    }
    // The hooks are copied and run outside both locks, so a hook may take the kernel lock or add
    // hooks without blocking on a lock its own thread holds.
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard guard(hooksLock());
        hooks = exitHooks();
    }
    for (const auto& hook : hooks)
        hook();
}

void notifyClockChanged()
{
    // Notifying under the lock means a waiter between its test and its wait cannot miss the
    // wake-up.
    std::lock_guard guard(kernel().lock);
    kernel().changed.notify_all();
}

} // namespace detail

using detail::kernel;

bool closeHandle(Handle handle)
{
    auto& k = kernel();
    std::shared_ptr<detail::Object> object;
    {
        std::lock_guard guard(k.lock);
        const auto it = k.handles.find(handle.value());
        if (it == k.handles.end()) {
            setLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        object = std::move(it->second);
        k.handles.erase(it);
        k.changed.notify_all(); // a wait on the closed handle fails
    }
    // The object itself (a named mutex shared by other handles stays alive) is released outside
    // the lock.
    return true;
}

std::uint32_t waitForMultipleObjects(std::span<const Handle> handles, std::uint32_t timeoutMs)
{
    // An empty list or more than kMaximumWaitObjects handles fails with ERROR_INVALID_PARAMETER.
    if (handles.empty() || handles.size() > kMaximumWaitObjects) {
        setLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto& k = kernel();
    const std::uint32_t self = currentThreadId();
    std::unique_lock guard(k.lock);
    k.waitWhileSuspended(guard, self);

    Clock::Duration deadline{};
    const bool limited = timeoutMs != INFINITE;
    if (limited)
        deadline = clock().now() + std::chrono::milliseconds(timeoutMs);

    // The lookups are repeated on every pass, because a handle may be closed while the wait
    // sleeps.
    std::vector<detail::Object*> objects(handles.size());
    for (;;) {
        // A thread suspended while it waits takes nothing until it is resumed.
        k.waitWhileSuspended(guard, self);
        for (std::size_t i = 0; i < handles.size(); ++i) {
            const auto it = k.handles.find(handles[i].value());
            if (it == k.handles.end()) {
                guard.unlock();
                setLastError(ERROR_INVALID_HANDLE);
                return WAIT_FAILED;
            }
            objects[i] = it->second.get();
        }

        const auto now = clock().now();
        // Objects are tested in the order of the handles, and the first signalled one is taken.
        // For example, an abandoned mutex at index 2 gives WAIT_ABANDONED_0 + 2, which is 0x82.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            objects[i]->update(now);
            if (objects[i]->isSignalled(self)) {
                const bool abandoned = objects[i]->acquire(self);
                // The take changed signal state, so the other waits are woken to test again.
                k.changed.notify_all();
                return static_cast<std::uint32_t>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
            }
        }
        // The time-out is tested only after a full pass, so a time-out of 0 still takes an object
        // that is already signalled.
        if (limited && now >= deadline)
            return WAIT_TIMEOUT;

        // Sleep until something changes, the time-out comes, or the earliest timer is due.
        bool haveWake = limited;
        // The wake time is the earliest of the time-out and the due times of armed timers; with
        // neither, the sleep has no limit.
        Clock::Duration wake = deadline;
        for (const auto* object : objects) {
            Clock::Duration due;
            if (object->nextDue(due) && (!haveWake || due < wake)) {
                wake = due;
                haveWake = true;
            }
        }
        k.waitChange(guard, self, haveWake ? &wake : nullptr);
    }
}

std::uint32_t waitForSingleObject(Handle handle, std::uint32_t timeoutMs)
{
    return waitForMultipleObjects(std::span<const Handle>(&handle, 1), timeoutMs);
}

WaitStatistics waitStatistics(std::uint32_t threadId)
{
    auto& k = kernel();
    std::lock_guard guard(k.lock);
    const auto it = k.sleepers.find(threadId);
    return it == k.sleepers.end() ? WaitStatistics{} : it->second;
}

void sleep(std::uint32_t milliseconds)
{
    auto& k = kernel();
    const std::uint32_t self = currentThreadId();
    std::unique_lock guard(k.lock);
    k.waitWhileSuspended(guard, self);
    // A zero sleep only yields the processor, with the lock released.
    if (milliseconds == 0) {
        guard.unlock();
        std::this_thread::yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            k.waitChange(guard, self, nullptr);
    }
    const auto deadline = clock().now() + std::chrono::milliseconds(milliseconds);
    // The loop re-reads the clock because waitChange also returns on any notification; with a
    // manual clock, only an advance ends the sleep.
    while (clock().now() < deadline)
        k.waitChange(guard, self, &deadline);
    // A thread suspended during the sleep does not return until it is resumed.
    k.waitWhileSuspended(guard, self);
}

} // namespace ormid::platform::kernel
