#pragma once

// Shared state of the message queues and the window table.

#include "platform/messaging/Message.h"
#include "platform/messaging/Window.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ormid::platform::messaging::detail {

struct ThreadQueue {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Message> messages;
};

struct WindowEntry {
    std::uint32_t owner = 0;
    std::wstring className;
    std::unordered_map<MessageId, std::shared_ptr<MessageHandler>> handlers;
};

struct State {
    std::mutex lock; // guards the maps below, never held while a queue's lock is taken
    std::unordered_map<std::uint32_t, std::shared_ptr<ThreadQueue>> queues;
    std::unordered_map<std::uint32_t, std::function<void()>> postHooks;
    std::unordered_map<std::uint32_t, std::shared_ptr<WindowEntry>> windows;
    std::unordered_map<std::wstring, bool> classes;
    std::uint32_t nextWindow = 0x10000;
};

State& state();

// The queue of a thread, or null when it has none.
std::shared_ptr<ThreadQueue> queueOf(std::uint32_t threadId);
// The calling thread's queue, created when it has none.
std::shared_ptr<ThreadQueue> ownQueue();
// The window's entry, or null when the handle is not a window.
std::shared_ptr<WindowEntry> windowOf(WindowHandle window);
// Drops the messages queued for a window (their payloads are freed).
void purgeWindowMessages(std::uint32_t threadId, WindowHandle window);

} // namespace ormid::platform::messaging::detail
