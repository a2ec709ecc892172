#pragma once

// Per-thread message queues. A thread's queue is created by its first peekMessage or getMessage
// (or its first window);
// posting to a thread without a queue fails with ERROR_INVALID_THREAD_ID, and to a window that is
// not (or no longer) a window with ERROR_INVALID_WINDOW_HANDLE. Messages are delivered in posting
// order. A queue and the messages in it are freed when its thread ends.

#include "platform/messaging/Message.h"

#include <cstdint>
#include <functional>

namespace ormid::platform::messaging {

[[nodiscard]] bool postMessage(WindowHandle window, MessageId id, std::uintptr_t wParam, std::intptr_t lParam,
                               Payload payload = {});
[[nodiscard]] bool postThreadMessage(std::uint32_t threadId, MessageId id, std::uintptr_t wParam, std::intptr_t lParam,
                                     Payload payload = {});
// Posts WM_QUIT with the exit code to the calling thread's queue.
void postQuitMessage(int exitCode);

enum class PeekMode { NoRemove, Remove };

// Takes (or looks at) the oldest message of the calling thread's queue that matches the filter:
// a null window matches every message, else only that window's; ids in [first, last], where 0, 0
// matches every id. Returns false when none matches. With NoRemove the message's payload stays in
// the queue and `message.payload` is empty.
[[nodiscard]] bool peekMessage(Message& message, WindowHandle window, MessageId first, MessageId last, PeekMode mode);

// Waits for and takes the next matching message: 1 for a message, 0 for WM_QUIT, -1 on failure
// (a window filter that is not a window).
[[nodiscard]] int getMessage(Message& message, WindowHandle window, MessageId first, MessageId last);

// Runs the handler of the message's window; 0 for a thread message or a window that is gone.
std::intptr_t dispatchMessage(Message& message);

// Takes and dispatches every message waiting in the calling thread's queue (for one window when
// given); returns how many were dispatched. Headless code and tests pump the UI thread with it.
int dispatchPendingMessages(WindowHandle window = {});

// Called on the posting thread after every post to the given thread's queue; the Qt bridge uses it
// to wake the event loop of the UI thread. An empty function removes the hook.
void setPostHook(std::uint32_t threadId, std::function<void()> hook);

} // namespace ormid::platform::messaging
