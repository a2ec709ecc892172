/*
 * Keeps the process-wide tables of window classes and message-only windows in the shared messaging
 * state; the functions here that touch those tables directly hold its lock while they do. Class
 * names are stored upper-cased, so "Main" and "MAIN" name one class. A window belongs to the
 * thread that created it: only that thread can destroy it, and destroying it also purges what is
 * still queued for it. Failures go through kernel::setLastError with a false or null result, and
 * MessageWindow wraps registration, creation and destruction for one object.
 */
#include "platform/messaging/Window.h"

#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/messaging/MessagingState.h"
#include "platform/text/CodePage.h"

#include <string>

namespace ormid::platform::messaging {

using detail::state;

WindowCreationError::WindowCreationError(std::wstring_view className)
    : std::runtime_error("cannot create a window of class " + text::wideToAnsi(className))
{}

bool isWindowClassRegistered(std::wstring_view className)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.classes.count(text::toUpper(className)) != 0;
}

bool registerWindowClass(std::wstring_view className)
{
    if (className.empty()) {
        kernel::setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto& s = state();
    std::lock_guard guard(s.lock);
    // emplace leaves an existing entry alone and reports false, which is how a taken name is told
    // apart.
    if (!s.classes.emplace(text::toUpper(className), true).second) {
        kernel::setLastError(ERROR_CLASS_ALREADY_EXISTS);
        return false;
    }
    return true;
}

WindowHandle createMessageWindow(std::wstring_view className)
{
    const std::uint32_t self = kernel::currentThreadId();
    // A thread that owns a window owns a message queue.
    detail::ownQueue();
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (s.classes.count(text::toUpper(className)) == 0) {
        kernel::setLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return WindowHandle();
    }
    auto entry = std::make_shared<detail::WindowEntry>();
    entry->owner = self;
    entry->className = std::wstring(className);
    // Consecutive windows get handles two apart: with nextWindow at n, this window gets n and the
    // next one n + 2.
    const std::uint32_t value = s.nextWindow;
    s.nextWindow += 2;
    s.windows.emplace(value, std::move(entry));
    return WindowHandle(value);
}

bool setMessageHandler(WindowHandle window, MessageId id, MessageHandler handler)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    const auto it = s.windows.find(window.value());
    if (it == s.windows.end()) {
        kernel::setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // An empty function removes the id's entry, so a later dispatch finds no handler rather than
    // an empty one.
    if (handler)
        it->second->handlers[id] = std::make_shared<MessageHandler>(std::move(handler));
    else
        it->second->handlers.erase(id);
    return true;
}

bool destroyWindow(WindowHandle window)
{
    std::shared_ptr<detail::WindowEntry> entry;
    {
        auto& s = state();
        std::lock_guard guard(s.lock);
        const auto it = s.windows.find(window.value());
        if (it == s.windows.end()) {
            kernel::setLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        // Only the owner thread may destroy the window; any other thread gets ERROR_ACCESS_DENIED
        // and the window stays.
        if (it->second->owner != kernel::currentThreadId()) {
            kernel::setLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        // The entry is taken out under the lock, and the purge below runs after the lock is
        // released, using the owner saved in the entry.
        entry = std::move(it->second);
        s.windows.erase(it);
    }
    // Messages still queued for the window can never be delivered: free them now.
    detail::purgeWindowMessages(entry->owner, window);
    return true;
}

bool isWindow(WindowHandle window) { return detail::windowOf(window) != nullptr; }

std::uint32_t getWindowThreadId(WindowHandle window)
{
    const auto entry = detail::windowOf(window);
    return entry ? entry->owner : 0;
}

std::wstring getWindowClassName(WindowHandle window)
{
    const auto entry = detail::windowOf(window);
    return entry ? entry->className : std::wstring();
}

MessageWindow::MessageWindow(std::wstring_view className)
{
    if (!isWindowClassRegistered(className))
        (void)registerWindowClass(className); // a class registered meanwhile by another thread serves as well
    _handle = createMessageWindow(className);
    if (!_handle)
        throw WindowCreationError(className);
}

MessageWindow::~MessageWindow() { destroy(); }

void MessageWindow::destroy()
{
    // A null handle marks the object as done, so the destructor after an explicit destroy() does
    // nothing.
    if (_handle) {
        (void)destroyWindow(_handle); // a window that is gone needs no destroying
        _handle = WindowHandle();
    }
}

} // namespace ormid::platform::messaging
