#pragma once

// A kernel object handle: an opaque value naming an entry of the process's handle table. Closing a
// handle removes the entry, after which every use of the value fails with ERROR_INVALID_HANDLE.
// Handles are plain values, copied freely; UniqueHandle closes one when it goes out of scope, and
// AtomicUniqueHandle does the same for one that other threads read meanwhile.

#include <atomic>
#include <compare>
#include <cstdint>
#include <utility>

namespace ormid::platform::kernel {

class Handle {
public:
    constexpr Handle() = default;
    constexpr explicit Handle(std::uint32_t value) : _value(value) {}

    constexpr std::uint32_t value() const { return _value; }
    constexpr bool isNull() const { return _value == 0; }
    constexpr explicit operator bool() const { return _value != 0; }
    friend constexpr auto operator<=>(Handle, Handle) = default;

private:
    std::uint32_t _value = 0;
};

[[nodiscard]] bool closeHandle(Handle handle);

// Owns one handle and closes it on destruction.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : _handle(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : _handle(std::exchange(other._handle, Handle())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other._handle, Handle()));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const { return _handle; }
    explicit operator bool() const { return static_cast<bool>(_handle); }
    Handle release() { return std::exchange(_handle, Handle()); }
    void reset(Handle handle = Handle())
    {
        if (_handle)
            (void)closeHandle(_handle); // a handle it owns is open, and closing an open one cannot fail
        _handle = handle;
    }

private:
    Handle _handle;
};

// Owns one handle that other threads read while the owner may replace or close it (a worker's
// events, made and closed on the worker, set from any thread). A read sees the handle or none,
// never a torn value; a use of a handle read just before it was closed fails with
// ERROR_INVALID_HANDLE instead of touching another object, since closed values are not reused while
// the process runs.
class AtomicUniqueHandle {
public:
    AtomicUniqueHandle() = default;
    AtomicUniqueHandle(const AtomicUniqueHandle&) = delete;
    AtomicUniqueHandle& operator=(const AtomicUniqueHandle&) = delete;
    ~AtomicUniqueHandle() { reset(); }

    Handle get() const { return _handle.load(); }
    explicit operator bool() const { return static_cast<bool>(get()); }
    // Takes `handle` (none by default) and closes the one held before.
    void reset(Handle handle = Handle())
    {
        if (const Handle previous = _handle.exchange(handle))
            (void)closeHandle(previous); // a handle it owns is open, and closing an open one cannot fail
    }

private:
    std::atomic<Handle> _handle;
};

} // namespace ormid::platform::kernel
