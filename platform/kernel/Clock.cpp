/*
 * Keeps the process's one clock in a slot that is never freed. clock() reads its pointer without a
 * lock, while setClock() stores a new one under the slot lock, keeps every installed clock alive
 * and then wakes all kernel waits so they re-read it. The real and scaled clocks measure from a
 * steady_clock origin, and the manual clock from a counter that only advance() moves.
 */
#include "platform/kernel/Clock.h"

#include "platform/kernel/KernelState.h"
#include "platform/kernel/Time.h"

#include <mutex>
#include <vector>

namespace ormid::platform::kernel {

namespace {

std::int64_t systemUtcTicks()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Adds the FILETIME value of the Unix epoch to the system time, converted from nanoseconds
    // into 100-nanosecond ticks.
    return kUnixEpochFileTime + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

struct ClockSlot {
    std::mutex lock;
    std::atomic<Clock*> current{nullptr};
    // Every clock ever installed stays alive, so a reader that took the old pointer never sees it
    // destroyed (tests install only a few).
    std::vector<std::shared_ptr<Clock>> kept;
};

ClockSlot& slot()
{
    // The slot is allocated once on first use and never destroyed, so clock() still works during
    // static destruction; it starts with a real clock already kept.
    static ClockSlot* const instance = [] {
        auto* s = new ClockSlot();
        s->kept.push_back(std::make_shared<RealClock>());
        s->current = s->kept.back().get();
        return s;
    }();
    return *instance;
}

} // namespace

std::int64_t Clock::utcTicks() const { return originUtcTicks() + now().count() / 100; }

RealClock::RealClock() : _origin(std::chrono::steady_clock::now()), _originUtc(systemUtcTicks()) {}

Clock::Duration RealClock::now() const { return std::chrono::steady_clock::now() - _origin; }

Clock::RealTime RealClock::realDeadline(Duration at) const
{
    return _origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(at);
}

ManualClock::ManualClock() : _originUtc(systemUtcTicks()) {}
ManualClock::ManualClock(std::int64_t originUtcTicks) : _originUtc(originUtcTicks) {}

Clock::Duration ManualClock::now() const { return Duration(_now.load()); }

void ManualClock::advance(Duration by)
{
    _now.fetch_add(by.count());
    detail::notifyClockChanged();
}

ScaledClock::ScaledClock(double factor)
    : _origin(std::chrono::steady_clock::now()), _originUtc(systemUtcTicks()), _factor(factor > 0 ? factor : 1.0)
{}

Clock::Duration ScaledClock::now() const
{
    const auto real = std::chrono::steady_clock::now() - _origin;
    // Scales the real time elapsed since the origin, so with factor 10, 2 ms of real time reads as
    // 20 ms.
    return Duration(static_cast<Duration::rep>(static_cast<double>(real.count()) * _factor));
}

Clock::RealTime ScaledClock::realDeadline(Duration at) const
{
    // Inverts the scaling, which truncates toward zero; the extra microsecond puts the wake-up at
    // or after the instant at which now() reaches `at`, not just before it.
    const auto real = std::chrono::nanoseconds(static_cast<std::int64_t>(static_cast<double>(at.count()) / _factor));
    return _origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(real) +
           std::chrono::microseconds(1);
}

// The acquire load pairs with the release store in setClock, so a reader sees a fully built clock.
Clock& clock() { return *slot().current.load(std::memory_order_acquire); }

void setClock(std::shared_ptr<Clock> next)
{
    auto& s = slot();
    {
        std::lock_guard guard(s.lock);
        if (!next)
            next = std::make_shared<RealClock>();
        s.kept.push_back(next);
        s.current.store(next.get(), std::memory_order_release);
    }
    // Runs after the slot lock is released, so the slot lock is never held while the kernel lock
    // is taken.
    detail::notifyClockChanged();
}

} // namespace ormid::platform::kernel
