#pragma once

// ThreadImpl<T>: owns one worker thread whose body is the adapter T (an IBasicThreadAdapter held
// by value). create starts the thread with a handshake: it returns once the adapter's initThread
// has succeeded (ERROR_SUCCESS) or failed (the adapter's error), and the body runs only after that. shutdown
// tells the body to stop and waits a limited time; a body that does not end in time is abandoned:
// the object returns to Stopped with no thread and can create a new one, and the abandoned thread
// can no longer change it.
//
// Each adapter names its class for the log contexts: `static constexpr const char* kClassName`.

#include "foundation/system/NonCopyable.h"
#include "foundation/threading/Thread.h"
#include "platform/kernel/Handle.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace kem::windows::system::threading {

// The part of ThreadImpl that does not depend on the adapter's type.
class ThreadCore : public IThread, private kem::memory::NonCopyable {
public:
    ormid::platform::kernel::Handle getHandle() const override;
    std::uint32_t getThreadId() const override { return _id.load(); }
    const ThreadState& getState() const override { return *_state.load(); }
    [[nodiscard]] std::uint32_t getPriority(int& priority) const override;
    [[nodiscard]] std::uint32_t getExitCode() const override { return _exitCode.load(); }
    [[nodiscard]] std::uint32_t setPriority(const int& priority) override;
    std::int32_t suspend() override;
    std::int32_t resume() override;
    // The next three act only when called by the object's own running thread, so an abandoned
    // thread cannot change the object after it was given up.
    void setState(const ThreadState& state) override;
    void setExitCode(const std::uint32_t& code) override;
    void reset() override;
    [[nodiscard]] std::uint32_t create(const char* name, void* parameter, std::uint32_t flags = 0,
                                       unsigned stackSize = 0, void* security = nullptr) override;
    [[nodiscard]] bool shutdown(std::uint32_t milliseconds) override;

    // The stored thread name ("" while no thread exists).
    std::string getName() const;

protected:
    ThreadCore(IBasicThreadAdapter& adapter, const char* adapterClassName);
    // A thread that ends by itself publishes Stopped while it still holds the lock, and an owner
    // that sees Stopped may destroy the object at once: destruction waits for that last unlock.
    ~ThreadCore() override;

private:
    struct Startup;
    [[nodiscard]] static std::uint32_t threadEntry(Startup& startup);

    bool isOwnThread() const;
    void clearThread(); // under _lock
    void setStateInternal(const ThreadState& state) { _state.store(&state); }
    std::string context(const char* operation, const char* name) const;

    IBasicThreadAdapter& _adapterRef;
    std::string _adapterClassName;

    mutable std::mutex _lock;                      // guards the handle, the name and the shut-down flag
    ormid::platform::kernel::UniqueHandle _handle; // the running thread's; closed when the object is left empty
    std::atomic<std::uint32_t> _id{0};
    std::array<char, 260> _name{};
    std::atomic<const ThreadState*> _state;
    std::atomic<std::uint32_t> _exitCode{0};
    bool _shuttingDown = false;
};

template <typename T>
class ThreadImpl final : public ThreadCore {
public:
    ThreadImpl() : ThreadCore(_adapter, T::kClassName) {}
    ~ThreadImpl() override = default;

    T* getAdapter() override { return &_adapter; }

private:
    T _adapter;
};

} // namespace kem::windows::system::threading
