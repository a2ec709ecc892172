#pragma once

// Kernel synchronisation objects and the wait over them, with the semantics the system relies on:
// - events: manual reset (stay set until reset) or auto reset (a wait that takes the event resets it);
// - waitable timers: due at an absolute UTC time or after a relative time, optionally periodic;
//   arming an armed timer replaces its schedule; an auto-reset timer is consumed by the wait that
//   takes it, a manual-reset one stays signalled until it is armed again or cancelled;
// - mutexes: recursive, owned by a thread, abandoned when the owner thread ends; a named mutex is
//   shared by name within the process;
// - thread handles (Thread.h), signalled when the thread ends.
// Every function sets the calling thread's last error when it fails.

#include "platform/kernel/Handle.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

namespace ormid::platform::kernel {

// The calling thread's last error.
std::uint32_t getLastError();
void setLastError(std::uint32_t error);

[[nodiscard]] Handle createEvent(bool manualReset, bool initiallySet);
[[nodiscard]] bool setEvent(Handle event);
[[nodiscard]] bool resetEvent(Handle event);

[[nodiscard]] Handle createWaitableTimer(bool manualReset);
// Due at an absolute UTC time (a FILETIME value); period in milliseconds, 0 for a single firing.
[[nodiscard]] bool setWaitableTimerAt(Handle timer, std::int64_t dueUtcFileTime, std::int32_t periodMs);
// Due after a relative time from now.
[[nodiscard]] bool setWaitableTimerIn(Handle timer, std::chrono::nanoseconds due, std::int32_t periodMs);
[[nodiscard]] bool cancelWaitableTimer(Handle timer);

// Creates a mutex, or opens the existing one of the same name (last error ERROR_ALREADY_EXISTS;
// the initial ownership is then not taken). An empty name makes an unnamed mutex.
[[nodiscard]] Handle createMutex(bool initialOwner, std::wstring_view name = {});
// Releases one level of ownership; fails with ERROR_NOT_OWNER unless the caller owns the mutex.
[[nodiscard]] bool releaseMutex(Handle mutex);

// Waits until one of the objects is signalled or the time-out (milliseconds, INFINITE for none)
// has passed. Returns WAIT_OBJECT_0 + i for the lowest signalled index i, WAIT_ABANDONED_0 + i
// when that object is a mutex whose owner ended without releasing it (the caller now owns it),
// WAIT_TIMEOUT, or WAIT_FAILED with the last error set (ERROR_INVALID_HANDLE for a handle that is
// not open, ERROR_INVALID_PARAMETER for an empty or oversized set). A time-out of 0 polls. An
// auto-reset object is consumed only by the wait that returns it.
[[nodiscard]] std::uint32_t waitForMultipleObjects(std::span<const Handle> handles, std::uint32_t timeoutMs);
[[nodiscard]] std::uint32_t waitForSingleObject(Handle handle, std::uint32_t timeoutMs);

// The most objects one wait takes.
inline constexpr std::size_t kMaximumWaitObjects = 64;

// Suspends the calling thread for the given time on the platform clock.
void sleep(std::uint32_t milliseconds);

// A thread's waits and sleeps on this layer: whether one holds it asleep right now, and how many
// times one put it to sleep. A wait reads the clock before it sleeps, so a test that moves a manual
// clock waits first until the waiter sleeps (and, to see the waiter answer the advance, until it
// has gone to sleep once more). A thread that never slept here, or has ended, reads {false, 0}.
struct WaitStatistics {
    bool asleep = false;
    std::uint64_t sleeps = 0;
};
WaitStatistics waitStatistics(std::uint32_t threadId);

} // namespace ormid::platform::kernel
