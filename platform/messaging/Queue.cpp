/*
 * Keeps one message queue per thread id, and a window table, in one shared State. A post looks up
 * the target thread's queue and post hook under the state lock and releases it. It then appends
 * under the queue's own lock and wakes getMessage waiters. peekMessage and getMessage take the
 * oldest matching message from the calling thread's queue, and dispatchMessage runs the window's
 * handler for the id outside any lock. The state registers endThread as a thread-exit hook when
 * first used, so an ending thread's queue, hook and windows go with it.
 */
#include "platform/messaging/Queue.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/KernelState.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/messaging/MessagingState.h"

#include <vector>

namespace ormid::platform::messaging {

namespace detail {

namespace {

// Frees the ending thread's queue (with every message still in it) and destroys its windows.
void endThread()
{
    const std::uint32_t self = kernel::currentThreadId();
    auto& s = state();
    std::shared_ptr<ThreadQueue> queue;
    std::vector<std::shared_ptr<WindowEntry>> windows;
    {
        std::lock_guard guard(s.lock);
        if (const auto it = s.queues.find(self); it != s.queues.end()) {
            // Taken out of the map under the state lock; its messages are cleared only after that
            // lock is released, so the two locks are never held together here.
            queue = std::move(it->second);
            s.queues.erase(it);
        }
        s.postHooks.erase(self);
        for (auto it = s.windows.begin(); it != s.windows.end();) {
            if (it->second->owner == self) {
                windows.push_back(std::move(it->second));
                it = s.windows.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (queue) {
        // Declared before the guard, so the messages and their payloads are destroyed after the
        // queue's lock is released.
        std::deque<Message> dropped;
        std::lock_guard guard(queue->lock);
        dropped.swap(queue->messages);
    }
}

} // namespace

State& state()
{
    static State* const instance = [] {
        auto* s = new State();
        // The state is made once, on first use from any thread, and the exit hook is added with
        // it.
        kernel::detail::addThreadExitHook(endThread);
        return s;
    }();
    return *instance;
}

std::shared_ptr<ThreadQueue> queueOf(std::uint32_t threadId)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    const auto it = s.queues.find(threadId);
    return it == s.queues.end() ? nullptr : it->second;
}

std::shared_ptr<WindowEntry> windowOf(WindowHandle window)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    const auto it = s.windows.find(window.value());
    return it == s.windows.end() ? nullptr : it->second;
}

std::shared_ptr<ThreadQueue> ownQueue()
{
    const std::uint32_t self = kernel::currentThreadId();
    auto& s = state();
    std::lock_guard guard(s.lock);
    // operator[] inserts an empty pointer for a new id, which is then filled.
    auto& queue = s.queues[self];
    if (!queue)
        queue = std::make_shared<ThreadQueue>();
    return queue;
}

void purgeWindowMessages(std::uint32_t threadId, WindowHandle window)
{
    const auto queue = queueOf(threadId);
    if (!queue)
        return;
    // Messages are moved out here and destroyed when the function returns, after the queue lock is
    // released.
    std::deque<Message> dropped;
    {
        std::lock_guard guard(queue->lock);
        for (auto it = queue->messages.begin(); it != queue->messages.end();) {
            if (it->window == window) {
                dropped.push_back(std::move(*it));
                it = queue->messages.erase(it);
            } else {
                ++it;
            }
        }
    }
}

} // namespace detail

namespace {

using detail::ownQueue;
using detail::state;

[[nodiscard]] bool post(std::uint32_t threadId, Message message)
{
    std::shared_ptr<detail::ThreadQueue> queue;
    std::function<void()> hook;
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        if (const auto it = s.queues.find(threadId); it != s.queues.end())
            queue = it->second;
        // Both are copied so the state lock is dropped before the queue's lock is taken and before
        // the hook runs.
        if (const auto it = s.postHooks.find(threadId); it != s.postHooks.end())
            hook = it->second;
    }
    if (!queue) {
        kernel::setLastError(ERROR_INVALID_THREAD_ID);
        return false; // the message, with its payload, is freed here
    }
    {
        std::lock_guard guard(queue->lock);
        queue->messages.push_back(std::move(message));
    }
    queue->arrived.notify_all();
    // Runs on the posting thread, with no lock held, after the message is already queued.
    if (hook)
        hook();
    return true;
}

bool matches(const Message& message, WindowHandle window, MessageId first, MessageId last)
{
    // A message for another window, or a thread message with its null window, fails a window
    // filter; WM_QUIT is a thread message and so never matches one.
    if (window && message.window != window)
        return false;
    if (first == 0 && last == 0)
        return true;
    // Both ends are inclusive: first WM_USER and last WM_USER select that one id.
    return message.id >= first && message.id <= last;
}

// The first matching message; the queue's lock is held by the caller.
std::deque<Message>::iterator findMatch(detail::ThreadQueue& queue, WindowHandle window, MessageId first,
                                        MessageId last)
{
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it)
        if (matches(*it, window, first, last))
            return it;
    return queue.messages.end();
}

} // namespace

bool postMessage(WindowHandle window, MessageId id, std::uintptr_t wParam, std::intptr_t lParam, Payload payload)
{
    // Built first so the payload is owned by the message and freed on every failing return.
    Message message{window, id, wParam, lParam, std::move(payload)};
    const auto entry = detail::windowOf(window);
    if (!entry) {
        kernel::setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return post(entry->owner, std::move(message));
}

bool postThreadMessage(std::uint32_t threadId, MessageId id, std::uintptr_t wParam, std::intptr_t lParam,
                       Payload payload)
{
    return post(threadId, Message{WindowHandle(), id, wParam, lParam, std::move(payload)});
}

void postQuitMessage(int exitCode)
{
    const auto queue = ownQueue();
    {
        std::lock_guard guard(queue->lock);
        // Goes straight to the calling thread's own queue, so no post hook runs; a negative exit
        // code becomes a large wParam that casts back to it.
        queue->messages.push_back(Message{WindowHandle(), WM_QUIT, static_cast<std::uintptr_t>(exitCode), 0, {}});
    }
    queue->arrived.notify_all();
}

bool peekMessage(Message& message, WindowHandle window, MessageId first, MessageId last, PeekMode mode)
{
    const auto queue = ownQueue();
    std::lock_guard guard(queue->lock);
    const auto it = findMatch(*queue, window, first, last);
    if (it == queue->messages.end())
        return false;
    if (mode == PeekMode::Remove) {
        message = std::move(*it);
        queue->messages.erase(it);
    } else {
        message.window = it->window;
        message.id = it->id;
        message.wParam = it->wParam;
        message.lParam = it->lParam;
        // Cleared so the caller neither shares nor frees the payload still in the queue.
        message.payload = Payload();
    }
    return true;
}

int getMessage(Message& message, WindowHandle window, MessageId first, MessageId last)
{
    if (window && !detail::windowOf(window)) {
        kernel::setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    const auto queue = ownQueue();
    std::unique_lock guard(queue->lock);
    std::deque<Message>::iterator it;
    // The predicate searches again after each wake; the iterator stays valid because the lock is
    // held from the search to the erase.
    queue->arrived.wait(guard, [&] {
        it = findMatch(*queue, window, first, last);
        return it != queue->messages.end();
    });
    message = std::move(*it);
    queue->messages.erase(it);
    return message.id == WM_QUIT ? 0 : 1;
}

std::intptr_t dispatchMessage(Message& message)
{
    if (!message.window)
        return 0;
    std::shared_ptr<MessageHandler> handler;
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        const auto it = s.windows.find(message.window.value());
        if (it == s.windows.end())
            return 0;
        const auto found = it->second->handlers.find(message.id);
        if (found == it->second->handlers.end())
            return 0;
        // Copied so the handler stays alive while it runs outside the state lock, even if the
        // window is destroyed meanwhile, and so it may call functions that take that lock.
        handler = found->second;
    }
    return (*handler)(message);
}

int dispatchPendingMessages(WindowHandle window)
{
    int count = 0;
    Message message;
    // Messages posted by the handlers during the loop are taken too and counted.
    while (peekMessage(message, window, 0, 0, PeekMode::Remove)) {
        dispatchMessage(message);
        message = Message(); // frees a payload the handler did not take
        ++count;
    }
    return count;
}

void setPostHook(std::uint32_t threadId, std::function<void()> hook)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (hook)
        s.postHooks[threadId] = std::move(hook);
    else
        s.postHooks.erase(threadId);
}

} // namespace ormid::platform::messaging
