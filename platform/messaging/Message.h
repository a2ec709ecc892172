#pragma once

// Messages between the system's threads and windows: registered message ids, per-thread message
// queues and message-only windows.
//
// A message may carry a heap payload (Payload). The message owns it: the receiver's handler takes
// it with Payload::take, and a payload that is never taken (the target window was destroyed, the
// queue's thread ended, the handler left it) is freed with the message. A post that fails frees it
// at once.

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace ormid::platform::messaging {

using MessageId = std::uint32_t;

inline constexpr MessageId WM_NULL = 0x0000;
inline constexpr MessageId WM_QUIT = 0x0012;
inline constexpr MessageId WM_USER = 0x0400;
// Registered ids start here.
inline constexpr MessageId kFirstRegisteredMessage = 0xC000;

// The id of a registered message: equal names (compared without regard to case) give equal ids.
// Safe to call from static initialisers and from any thread. 0 for an empty name.
MessageId registerMessage(std::wstring_view name);

// An opaque window handle; a destroyed window's handle is never reused.
class WindowHandle {
public:
    constexpr WindowHandle() = default;
    constexpr explicit WindowHandle(std::uint32_t value) : _value(value) {}
    constexpr std::uint32_t value() const { return _value; }
    constexpr explicit operator bool() const { return _value != 0; }
    friend constexpr bool operator==(WindowHandle, WindowHandle) = default;

private:
    std::uint32_t _value = 0;
};

// A type-erased owning pointer to a message's heap payload.
class Payload {
public:
    Payload() = default;
    template <typename T>
    explicit Payload(std::unique_ptr<T> object) : _object(object.release(), [](void* p) { delete static_cast<T*>(p); })
    {}

    void* get() const { return _object.get(); }
    explicit operator bool() const { return static_cast<bool>(_object); }

    // Takes ownership of the payload as a T (the type it was posted with).
    template <typename T>
    std::unique_ptr<T> take()
    {
        return std::unique_ptr<T>(static_cast<T*>(_object.release()));
    }

private:
    std::unique_ptr<void, void (*)(void*)> _object{nullptr, [](void*) {}};
};

struct Message {
    WindowHandle window; // null for a thread message
    MessageId id = WM_NULL;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    Payload payload;
};

} // namespace ormid::platform::messaging
