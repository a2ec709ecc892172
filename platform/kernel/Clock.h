#pragma once

// The one clock that every wait, sleep, waitable timer and time-of-day reading of the platform
// layer reads. The process uses the real clock; a test may install a manual clock (time moves only
// when the test advances it) or a scaled clock (time runs a fixed factor faster than real time), so
// that paths waiting 5, 8 or 30 seconds can be tested in milliseconds.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace ormid::platform::kernel {

class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    using RealTime = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    // Monotonic time since the clock's origin.
    virtual Duration now() const = 0;
    // Coordinated universal time at the clock's origin, in 100-nanosecond units since
    // 1 January 1601 (a FILETIME).
    virtual std::int64_t originUtcTicks() const = 0;
    // The real instant at which the clock reads `at`; RealTime::max() when only an explicit advance
    // moves the clock.
    virtual RealTime realDeadline(Duration at) const = 0;

    // The current UTC time as a FILETIME value.
    std::int64_t utcTicks() const;
};

// The real monotonic clock, with the system's time of day at its origin.
class RealClock final : public Clock {
public:
    RealClock();
    Duration now() const override;
    std::int64_t originUtcTicks() const override { return _originUtc; }
    RealTime realDeadline(Duration at) const override;

private:
    RealTime _origin;
    std::int64_t _originUtc;
};

// A clock that stands still until advance() moves it; each advance wakes every wait whose time-out
// or timer has come.
class ManualClock final : public Clock {
public:
    // By default the clock starts at the current real time of day.
    ManualClock();
    explicit ManualClock(std::int64_t originUtcTicks);
    Duration now() const override;
    std::int64_t originUtcTicks() const override { return _originUtc; }
    RealTime realDeadline(Duration) const override { return RealTime::max(); }

    void advance(Duration by);

private:
    std::atomic<std::int64_t> _now{0};
    std::int64_t _originUtc;
};

// A clock that runs `factor` times faster than real time.
class ScaledClock final : public Clock {
public:
    explicit ScaledClock(double factor);
    Duration now() const override;
    std::int64_t originUtcTicks() const override { return _originUtc; }
    RealTime realDeadline(Duration at) const override;

private:
    RealTime _origin;
    std::int64_t _originUtc;
    double _factor;
};

// The clock in use.
Clock& clock();
// Installs another clock (the real one when null) and wakes every wait to re-read it. Waits that
// are under way keep their deadlines in the old clock's terms only until they wake.
void setClock(std::shared_ptr<Clock> clock);

// Installs a clock for the life of a scope (tests), restoring the real clock afterwards.
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<Clock> clock) { setClock(std::move(clock)); }
    ~ScopedClock() { setClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace ormid::platform::kernel
