#pragma once

// The interfaces of the worker threads: IThread, seen by whoever needs a thread's state or id, and
// IBasicThreadAdapter, the body that a ThreadImpl<T> runs.

#include "foundation/threading/ThreadState.h"
#include "platform/kernel/Handle.h"

#include <cstdint>

namespace kem::windows::system::threading {

class IBasicThreadAdapter;

// Creation flag: the thread stays suspended after its start-up until resumed.
inline constexpr std::uint32_t CREATE_SUSPENDED = 0x4;

class IThread {
public:
    virtual IBasicThreadAdapter* getAdapter() = 0;
    virtual ormid::platform::kernel::Handle getHandle() const = 0;
    virtual std::uint32_t getThreadId() const = 0;
    virtual const ThreadState& getState() const = 0;
    [[nodiscard]] virtual std::uint32_t getPriority(int& priority) const = 0;
    [[nodiscard]] virtual std::uint32_t getExitCode() const = 0;
    [[nodiscard]] virtual std::uint32_t setPriority(const int& priority) = 0;
    virtual std::int32_t suspend() = 0;
    virtual std::int32_t resume() = 0;
    virtual void setState(const ThreadState& state) = 0;
    virtual void setExitCode(const std::uint32_t& code) = 0;
    virtual void reset() = 0;
    [[nodiscard]] virtual std::uint32_t create(const char* name, void* parameter, std::uint32_t flags = 0,
                                               unsigned stackSize = 0, void* security = nullptr) = 0;
    [[nodiscard]] virtual bool shutdown(std::uint32_t milliseconds) = 0;
    virtual ~IThread() = default;
};

// What initThread receives: the thread object running the adapter and the creator's parameter.
struct ThreadStartRecord {
    IThread* owner = nullptr;
    void* parameter = nullptr;
};

class IBasicThreadAdapter {
public:
    [[nodiscard]] virtual bool initThread(ThreadStartRecord& start) = 0;
    virtual void exitThread() = 0;
    virtual void notifyShutdown() = 0;
    [[nodiscard]] virtual std::uint32_t run() = 0;
    virtual ~IBasicThreadAdapter() = default;
};

} // namespace kem::windows::system::threading
