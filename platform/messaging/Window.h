#pragma once

// Message-only windows: a handle table whose entries belong to the thread that created them.
// Posting to a window queues the message on its owner thread; dispatching runs the handler for the
// message id on the dispatching thread. A destroyed window's handle is not a window any more.

#include "platform/messaging/Message.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ormid::platform::messaging {

using MessageHandler = std::function<std::intptr_t(Message&)>;

// Window classes by name (case-insensitive), registered once per process.
bool isWindowClassRegistered(std::wstring_view className);
// False with ERROR_CLASS_ALREADY_EXISTS when the name is taken.
[[nodiscard]] bool registerWindowClass(std::wstring_view className);

// Creates a message-only window of a registered class, owned by the calling thread; a null handle
// with ERROR_CANNOT_FIND_WND_CLASS when the class is unknown.
[[nodiscard]] WindowHandle createMessageWindow(std::wstring_view className);
// Sets (or with an empty function removes) the handler of one message id.
[[nodiscard]] bool setMessageHandler(WindowHandle window, MessageId id, MessageHandler handler);
[[nodiscard]] bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);
// The owner thread's id, 0 when the handle is not a window.
std::uint32_t getWindowThreadId(WindowHandle window);
std::wstring getWindowClassName(WindowHandle window);

// Raised when a window object cannot make its window (the resource exception of the window classes).
class WindowCreationError : public std::runtime_error {
public:
    explicit WindowCreationError(std::wstring_view className);
};

// A message-only window owned by this object: registers its class when needed, creates the window
// on the constructing thread and destroys it with the object.
class MessageWindow {
public:
    explicit MessageWindow(std::wstring_view className);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    WindowHandle handle() const { return _handle; }
    // The window is its own while it exists, so its handlers can always be set.
    void on(MessageId id, MessageHandler handler) { (void)setMessageHandler(_handle, id, std::move(handler)); }
    void destroy();

private:
    WindowHandle _handle;
};

} // namespace ormid::platform::messaging
