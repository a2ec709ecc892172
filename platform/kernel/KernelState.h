#pragma once

// The kernel's shared state: the handle table and the objects behind it, guarded by one lock with
// one condition that every change of a signal state (and every advance of a manual clock) notifies.
// One lock keeps a wait over any mix of objects simple and atomic: a wait tests and consumes its
// objects under the lock, so an auto-reset object is taken by exactly one wait.

#include "platform/kernel/Clock.h"
#include "platform/kernel/Handle.h"
#include "platform/kernel/Sync.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ormid::platform::kernel::detail {

// One kernel object. Every member is used under the kernel lock.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // Brings time-driven state up to `now` (timers).
    virtual void update(Clock::Duration now) {}
    virtual bool isSignalled(std::uint32_t threadId) const = 0;
    // Takes the object for a wait that returns it; true when the take reports an abandoned mutex.
    virtual bool acquire(std::uint32_t threadId) { return false; }
    // The clock time at which the object may become signalled by itself, if any.
    virtual bool nextDue(Clock::Duration& due) const { return false; }
};

class EventObject final : public Object {
public:
    EventObject(bool manualReset, bool set) : manualReset(manualReset), signalled(set) {}
    bool isSignalled(std::uint32_t) const override { return signalled; }
    bool acquire(std::uint32_t) override
    {
        if (!manualReset)
            signalled = false;
        return false;
    }

    bool manualReset;
    bool signalled;
};

class TimerObject final : public Object {
public:
    explicit TimerObject(bool manualReset) : manualReset(manualReset) {}
    void update(Clock::Duration now) override;
    bool isSignalled(std::uint32_t) const override { return signalled; }
    bool acquire(std::uint32_t) override
    {
        if (!manualReset)
            signalled = false;
        return false;
    }
    bool nextDue(Clock::Duration& next) const override
    {
        if (armed)
            next = due;
        return armed;
    }

    bool manualReset;
    bool signalled = false;
    bool armed = false;
    Clock::Duration due{};
    Clock::Duration period{};
};

class MutexObject final : public Object {
public:
    bool isSignalled(std::uint32_t threadId) const override { return owner == 0 || owner == threadId; }
    bool acquire(std::uint32_t threadId) override;

    std::uint32_t owner = 0;
    std::uint32_t recursion = 0;
    bool abandoned = false;
    std::wstring name; // key in the table of named mutexes, empty when unnamed
};

class ThreadObject final : public Object {
public:
    bool isSignalled(std::uint32_t) const override { return ended; }

    std::uint32_t id = 0;
    std::int32_t suspendCount = 0;
    bool started = false; // the routine has begun
    bool ended = false;   // the routine returned, or the thread was terminated
    bool terminated = false;
    std::uint32_t exitCode = 0;
    int priority = 0;
};

struct Kernel {
    std::mutex lock;
    std::condition_variable changed;
    std::unordered_map<std::uint32_t, std::shared_ptr<Object>> handles;
    std::map<std::wstring, std::weak_ptr<MutexObject>> namedMutexes;
    // Mutexes each thread owns, so that they are abandoned when it ends.
    std::unordered_map<std::uint32_t, std::vector<std::weak_ptr<MutexObject>>> ownedMutexes;
    // Threads started here, by id, while they run.
    std::unordered_map<std::uint32_t, std::weak_ptr<ThreadObject>> threadsById;
    std::uint32_t nextHandle = 4;
    // Per thread that has waited: whether it sleeps in waitChange now, and how often it went to
    // sleep there; dropped when the thread ends.
    std::unordered_map<std::uint32_t, WaitStatistics> sleepers;

    Handle insert(std::shared_ptr<Object> object);
    template <typename T>
    std::shared_ptr<T> find(Handle handle) const
    {
        const auto it = handles.find(handle.value());
        return it == handles.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
    // Marks every mutex the thread owns as abandoned and free. Under the lock.
    void abandonMutexesOf(std::uint32_t threadId);
    // Blocks (under the lock) while the calling thread has been suspended.
    void waitWhileSuspended(std::unique_lock<std::mutex>& guard, std::uint32_t threadId);
    // Waits on the condition until notified or until the clock reads `deadline` (none: no limit).
    void waitChange(std::unique_lock<std::mutex>& guard, std::uint32_t threadId, const Clock::Duration* deadline);
};

// The process's kernel (never destroyed, so threads ending during exit may still use it).
Kernel& kernel();

// Runs, on an ending thread, what must happen before its handle is signalled: its mutexes are
// abandoned and the exit hooks (its message queue is freed) run.
void runThreadExit(std::uint32_t threadId);

// Functions other platform modules register to run on every thread's exit (on that thread).
void addThreadExitHook(std::function<void()> hook);

// Wakes every wait so it re-reads the clock.
void notifyClockChanged();

} // namespace ormid::platform::kernel::detail
