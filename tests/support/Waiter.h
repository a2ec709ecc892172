#pragma once

// A thread of the test's whose waits the test follows. A wait of the platform layer reads the clock
// when it starts, so a test that moves a manual clock for the sake of a thread's time-out moves it
// only once that thread sleeps in its wait; moved earlier, the wait would count its time-out from the
// moved clock and sleep on. The waits here poll in short real steps until the awaited state is
// there, and fail after the bound of `eventually`. Call from the test's own thread.

#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace ormid::testing {

class Waiter {
public:
    explicit Waiter(std::function<void()> body)
        : _thread([this, body = std::move(body)] {
              _id = platform::kernel::currentThreadId();
              body();
          })
    {}
    ~Waiter() { join(); }
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    void join()
    {
        if (_thread.joinable())
            _thread.join();
    }
    platform::kernel::WaitStatistics statistics() const { return platform::kernel::waitStatistics(_id.load()); }
    // True once the thread sleeps in a wait.
    bool untilAsleep() const
    {
        return eventually([this] { return _id.load() != 0 && statistics().asleep; });
    }
    // True once the thread, woken after it had gone to sleep `sleeps` times, sleeps again, or once
    // `ended` holds.
    bool untilAsleepAgain(std::uint64_t sleeps, const std::function<bool()>& ended) const
    {
        return eventually([&] {
            const platform::kernel::WaitStatistics now = statistics();
            return ended() || (now.asleep && now.sleeps > sleeps);
        });
    }

private:
    std::atomic<std::uint32_t> _id{0};
    std::thread _thread;
};

} // namespace ormid::testing
