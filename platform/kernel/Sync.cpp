#include "platform/kernel/Sync.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/KernelState.h"
#include "platform/kernel/Thread.h"
#include "platform/text/CodePage.h"

#include <algorithm>

namespace ormid::platform::kernel {

using detail::kernel;

namespace {

template <typename T, typename Change>
[[nodiscard]] bool changeObject(Handle handle, Change change)
{
    auto& k = kernel();
    std::lock_guard guard(k.lock);
    const auto object = k.find<T>(handle);
    if (!object) {
        setLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!change(*object))
        return false;
    k.changed.notify_all();
    return true;
}

// Drops a mutex the thread no longer owns from the thread's list of owned mutexes, so that a thread
// that takes and releases mutexes again and again keeps that list short. Under the kernel lock.
void forgetOwnership(detail::MutexObject& mutex, std::uint32_t threadId)
{
    auto& owned = kernel().ownedMutexes;
    const auto it = owned.find(threadId);
    if (it == owned.end())
        return;
    std::erase_if(it->second, [&mutex](const std::weak_ptr<detail::MutexObject>& entry) {
        const auto held = entry.lock();
        return !held || held.get() == &mutex;
    });
    if (it->second.empty())
        owned.erase(it);
}

} // namespace

Handle createEvent(bool manualReset, bool initiallySet)
{
    auto& k = kernel();
    std::lock_guard guard(k.lock);
    return k.insert(std::make_shared<detail::EventObject>(manualReset, initiallySet));
}

bool setEvent(Handle event)
{
    return changeObject<detail::EventObject>(event, [](detail::EventObject& e) {
        e.signalled = true;
        return true;
    });
}

bool resetEvent(Handle event)
{
    return changeObject<detail::EventObject>(event, [](detail::EventObject& e) {
        e.signalled = false;
        return true;
    });
}

Handle createWaitableTimer(bool manualReset)
{
    auto& k = kernel();
    std::lock_guard guard(k.lock);
    return k.insert(std::make_shared<detail::TimerObject>(manualReset));
}

namespace {

[[nodiscard]] bool armTimer(Handle timer, Clock::Duration due, std::int32_t periodMs)
{
    if (periodMs < 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return changeObject<detail::TimerObject>(timer, [&](detail::TimerObject& t) {
        t.armed = true;
        t.signalled = false;
        t.due = due;
        t.period = std::chrono::milliseconds(periodMs);
        return true;
    });
}

} // namespace

bool setWaitableTimerAt(Handle timer, std::int64_t dueUtcFileTime, std::int32_t periodMs)
{
    // Absolute times are placed on the clock's own time line through the clock's time of day.
    const auto& c = clock();
    const auto now = c.now();
    const std::int64_t nowUtc = c.originUtcTicks() + now.count() / 100;
    const auto due = now + std::chrono::nanoseconds((dueUtcFileTime - nowUtc) * 100);
    return armTimer(timer, due, periodMs);
}

bool setWaitableTimerIn(Handle timer, std::chrono::nanoseconds due, std::int32_t periodMs)
{
    return armTimer(timer, clock().now() + std::max(due, std::chrono::nanoseconds(0)), periodMs);
}

bool cancelWaitableTimer(Handle timer)
{
    // Cancelling stops the schedule; the signal state stays as it is, so a due time that has
    // passed by now still counts even when no wait has looked at the timer since.
    return changeObject<detail::TimerObject>(timer, [](detail::TimerObject& t) {
        t.update(clock().now());
        t.armed = false;
        return true;
    });
}

Handle createMutex(bool initialOwner, std::wstring_view name)
{
    auto& k = kernel();
    const std::uint32_t self = currentThreadId();
    std::lock_guard guard(k.lock);
    const std::wstring key = text::toUpper(name);
    if (!key.empty()) {
        if (const auto it = k.namedMutexes.find(key); it != k.namedMutexes.end()) {
            if (auto existing = it->second.lock()) {
                const Handle handle = k.insert(std::move(existing));
                setLastError(ERROR_ALREADY_EXISTS);
                return handle;
            }
        }
    }
    auto mutex = std::make_shared<detail::MutexObject>();
    mutex->name = key;
    if (!key.empty())
        k.namedMutexes[key] = mutex;
    if (initialOwner)
        mutex->acquire(self);
    setLastError(ERROR_SUCCESS);
    return k.insert(std::move(mutex));
}

bool releaseMutex(Handle mutex)
{
    const std::uint32_t self = currentThreadId();
    return changeObject<detail::MutexObject>(mutex, [self](detail::MutexObject& m) {
        if (m.owner != self) {
            setLastError(ERROR_NOT_OWNER);
            return false;
        }
        if (--m.recursion == 0) {
            m.owner = 0;
            forgetOwnership(m, self);
        }
        return true;
    });
}

} // namespace ormid::platform::kernel
