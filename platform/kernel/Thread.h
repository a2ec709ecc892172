#pragma once

// Threads behind kernel handles. The handle is signalled when the thread's routine has returned.
// There is no safe way to stop a running thread from outside: terminateThread marks the thread as
// ended (its handle signalled, its exit code set) and lets the system thread run out on its own,
// ignored from then on.
//
// A thread created suspended does not start its routine until resumeThread brings its suspend
// count to 0. Suspending a running thread takes effect at its next wait or sleep on this layer.

#include "platform/kernel/Handle.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace ormid::platform::kernel {

using ThreadRoutine = std::function<std::uint32_t()>;

// Starts the routine on a new thread; stores its id in *threadId when given. A null handle with the
// last error set means no thread was started.
[[nodiscard]] Handle createThread(ThreadRoutine routine, bool suspended, std::uint32_t* threadId = nullptr);

// The id of the calling thread (never 0). Every thread has one, also those not started here.
std::uint32_t currentThreadId();
// The id of the thread behind a thread handle, 0 when the handle is not a thread.
std::uint32_t getThreadId(Handle thread);

// The previous suspend count, or -1 (last error set) when the handle is not a thread.
std::int32_t suspendThread(Handle thread);
std::int32_t resumeThread(Handle thread);

[[nodiscard]] bool terminateThread(Handle thread, std::uint32_t exitCode);
// STILL_ACTIVE while the thread runs.
[[nodiscard]] bool getExitCodeThread(Handle thread, std::uint32_t* exitCode);

// Names the calling thread for debuggers and system tools (cut to what the host system allows).
void setCurrentThreadName(std::string_view name);

// Priorities as the system names them (-15, -2 to 2, 15). They are kept and reported; scheduling
// is left to the host system.
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;
int getThreadPriority(Handle thread);
[[nodiscard]] bool setThreadPriority(Handle thread, int priority);

} // namespace ormid::platform::kernel
