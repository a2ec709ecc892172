#pragma once

// A kernel object handle: an opaque value naming an entry of the process's handle table. Closing a
// handle removes the entry, after which every use of the value fails with ERROR_INVALID_HANDLE.
// Handles are plain values, copied freely; UniqueHandle closes one when it goes out of scope.

#include <compare>
#include <cstdint>
#include <utility>

namespace platform::kernel {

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
            (void)closeHandle(_handle);  // a handle it owns is open, and closing an open one cannot fail
        _handle = handle;
    }

private:
    Handle _handle;
};

} // namespace platform::kernel
