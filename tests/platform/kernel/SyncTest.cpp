#include "platform/kernel/Sync.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/KernelState.h"
#include "platform/kernel/Thread.h"
#include "support/Waiter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace ormid::platform;
using namespace ormid::platform::kernel;
using namespace std::chrono_literals;
using ormid::testing::Waiter;

namespace {

// Every test runs on a manual clock: time moves only when the test says so.
class SyncTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> _clock = std::make_shared<ManualClock>();
    ScopedClock _scoped{_clock};
};

std::uint32_t waitAny(std::initializer_list<Handle> handles, std::uint32_t timeoutMs = 0)
{
    return waitForMultipleObjects(std::span<const Handle>(handles.begin(), handles.size()), timeoutMs);
}

} // namespace

TEST_F(SyncTest, LowestSignalledIndexWinsAndAutoResetIsConsumedOnce)
{
    UniqueHandle manual(createEvent(true, false));
    UniqueHandle autoA(createEvent(false, true));
    UniqueHandle autoB(createEvent(false, true));

    EXPECT_EQ(WAIT_OBJECT_0 + 1, waitAny({manual.get(), autoA.get(), autoB.get()}));
    // autoA was consumed by that wait; autoB is next.
    EXPECT_EQ(WAIT_OBJECT_0 + 2, waitAny({manual.get(), autoA.get(), autoB.get()}));
    EXPECT_EQ(WAIT_TIMEOUT, waitAny({manual.get(), autoA.get(), autoB.get()}));

    ASSERT_TRUE(setEvent(manual.get()));
    EXPECT_EQ(WAIT_OBJECT_0, waitAny({manual.get(), autoA.get()}));
    EXPECT_EQ(WAIT_OBJECT_0, waitAny({manual.get(), autoA.get()})); // manual reset stays set
    ASSERT_TRUE(resetEvent(manual.get()));
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(manual.get(), 0));
}

TEST_F(SyncTest, AutoResetEventReleasesExactlyOneOfManyWaiters)
{
    UniqueHandle event(createEvent(false, false));
    std::atomic<int> released{0};
    std::vector<std::unique_ptr<Waiter>> waiters;
    std::vector<std::atomic<bool>> done(4);
    for (std::size_t i = 0; i < 4; ++i)
        waiters.push_back(std::make_unique<Waiter>([&, i] {
            if (waitForSingleObject(event.get(), INFINITE) == WAIT_OBJECT_0)
                ++released;
            done[i] = true;
        }));
    for (const auto& waiter : waiters)
        EXPECT_TRUE(waiter->untilAsleep());
    // Setting an event that is already set changes nothing, so release them one by one. Every
    // waiter wakes; those that find the event taken go back to sleep.
    for (int expected = 1; expected <= 4; ++expected) {
        SCOPED_TRACE(expected);
        std::vector<std::uint64_t> sleeps;
        for (const auto& waiter : waiters)
            sleeps.push_back(waiter->statistics().sleeps);
        (void)setEvent(event.get()); // the test's own event is open
        for (std::size_t i = 0; i < waiters.size(); ++i)
            EXPECT_TRUE(waiters[i]->untilAsleepAgain(sleeps[i], [&] { return done[i].load(); }));
        EXPECT_EQ(expected, released.load());
    }
    for (auto& waiter : waiters)
        waiter->join();
    EXPECT_EQ(4, released.load());
}

TEST_F(SyncTest, TimeoutFollowsTheInstalledClock)
{
    UniqueHandle event(createEvent(true, false));
    std::atomic<std::uint32_t> result{0xDEAD};
    Waiter waiter([&] { result = waitForSingleObject(event.get(), 30000); });

    EXPECT_TRUE(waiter.untilAsleep());
    const std::uint64_t sleeps = waiter.statistics().sleeps;
    _clock->advance(29999ms);
    EXPECT_TRUE(waiter.untilAsleepAgain(sleeps, [&] { return result.load() != 0xDEADu; }));
    EXPECT_EQ(0xDEADu, result.load()) << "the wait ended before its time-out";
    _clock->advance(1ms);
    waiter.join();
    EXPECT_EQ(WAIT_TIMEOUT, result.load());
}

TEST_F(SyncTest, ClosedOrUnknownHandleFailsWithInvalidHandle)
{
    const Handle event = createEvent(true, true);
    ASSERT_TRUE(closeHandle(event));
    setLastError(0);
    EXPECT_EQ(WAIT_FAILED, waitForSingleObject(event, 0));
    EXPECT_EQ(ERROR_INVALID_HANDLE, getLastError());
    EXPECT_FALSE(closeHandle(event));
    EXPECT_FALSE(setEvent(event));
    EXPECT_EQ(WAIT_FAILED, waitForSingleObject(Handle(), 0));
    EXPECT_EQ(ERROR_INVALID_HANDLE, getLastError());

    // A handle closed while another thread waits on it makes that wait fail.
    const Handle closing = createEvent(true, false);
    std::atomic<std::uint32_t> result{0};
    Waiter waiter([&] { result = waitForSingleObject(closing, INFINITE); });
    EXPECT_TRUE(waiter.untilAsleep()) << "the handle is closed while the wait sleeps";
    (void)closeHandle(closing); // the test's own handle is open
    waiter.join();
    EXPECT_EQ(WAIT_FAILED, result.load());
}

TEST_F(SyncTest, EmptyWaitSetIsRejected)
{
    EXPECT_EQ(WAIT_FAILED, waitForMultipleObjects({}, 0));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, getLastError());
}

TEST_F(SyncTest, PeriodicTimerFiresOncePerPeriodAndRearmingReplacesTheSchedule)
{
    UniqueHandle timer(createWaitableTimer(false));
    ASSERT_TRUE(setWaitableTimerIn(timer.get(), 8s, 8000));
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0));
    _clock->advance(8s);
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(timer.get(), 0));
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0)) << "an auto-reset timer is consumed";
    _clock->advance(4s);
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0));

    // Re-arming at 12 s: the next firing is one full period later, at 20 s, not at 16 s.
    ASSERT_TRUE(setWaitableTimerIn(timer.get(), 8s, 8000));
    _clock->advance(4s);
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0));
    _clock->advance(4s);
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(timer.get(), 0));

    // Missed periods give one firing, and the schedule keeps its grid.
    _clock->advance(30s); // now 50 s; due times were 28, 36, 44 -> one firing, next at 52 s
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(timer.get(), 0));
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0));
    _clock->advance(2s);
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(timer.get(), 0));

    ASSERT_TRUE(cancelWaitableTimer(timer.get()));
    _clock->advance(60s);
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0));
}

TEST_F(SyncTest, AbsoluteDueTimeAndOneShotTimer)
{
    UniqueHandle timer(createWaitableTimer(false));
    const std::int64_t nowUtc = ormid::platform::kernel::clock().utcTicks();
    ASSERT_TRUE(setWaitableTimerAt(timer.get(), nowUtc + 5 * 10000000LL, 0));
    _clock->advance(4999ms);
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0));
    _clock->advance(1ms);
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(timer.get(), 0));
    _clock->advance(60s);
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0)) << "a one-shot timer fires once";
}

TEST_F(SyncTest, WaitWakesWhenATimerInTheSetComesDue)
{
    UniqueHandle terminate(createEvent(true, false));
    UniqueHandle timer(createWaitableTimer(false));
    (void)setWaitableTimerIn(timer.get(), 8s, 8000); // the test's own timer is open
    std::atomic<std::uint32_t> result{0xDEAD};
    Waiter waiter([&] { result = waitAny({terminate.get(), timer.get()}, INFINITE); });
    EXPECT_TRUE(waiter.untilAsleep());
    _clock->advance(8s);
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0 + 1, result.load());

    // Both signalled: the terminate event, listed first, wins over the timer.
    _clock->advance(8s);
    (void)setEvent(terminate.get()); // the test's own event is open
    EXPECT_EQ(WAIT_OBJECT_0, waitAny({terminate.get(), timer.get()}));
}

TEST_F(SyncTest, MutexIsRecursiveOwnedAndAbandonedWhenItsOwnerEnds)
{
    UniqueHandle mutex(createMutex(false));
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(mutex.get(), 0));
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(mutex.get(), 0)); // recursive

    std::uint32_t otherResult = 0;
    std::thread([&] { otherResult = waitForSingleObject(mutex.get(), 0); }).join();
    EXPECT_EQ(WAIT_TIMEOUT, otherResult);

    EXPECT_TRUE(releaseMutex(mutex.get()));
    EXPECT_TRUE(releaseMutex(mutex.get()));
    EXPECT_FALSE(releaseMutex(mutex.get()));
    EXPECT_EQ(ERROR_NOT_OWNER, getLastError());

    // A thread takes it and ends without releasing it.
    std::thread([&] { EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(mutex.get(), 0)); }).join();
    EXPECT_EQ(WAIT_ABANDONED_0, waitForSingleObject(mutex.get(), 0));
    EXPECT_TRUE(releaseMutex(mutex.get()));
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(mutex.get(), 0)) << "abandonment is reported once";
    (void)releaseMutex(mutex.get()); // the test owns it here
}

TEST_F(SyncTest, NamedMutexIsSharedByNameWithinTheProcess)
{
    UniqueHandle first(createMutex(false, L"message queue mutex"));
    EXPECT_EQ(ERROR_SUCCESS, getLastError());
    UniqueHandle second(createMutex(false, L"Message Queue Mutex"));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, getLastError());
    ASSERT_NE(first.get(), second.get());

    ASSERT_EQ(WAIT_OBJECT_0, waitForSingleObject(first.get(), 0));
    std::uint32_t otherResult = 0;
    std::thread([&] { otherResult = waitForSingleObject(second.get(), 0); }).join();
    EXPECT_EQ(WAIT_TIMEOUT, otherResult) << "both handles name one mutex";
    (void)releaseMutex(first.get()); // the test owns it here

    UniqueHandle unnamed(createMutex(false));
    std::thread([&] { otherResult = waitForSingleObject(unnamed.get(), 0); }).join();
    EXPECT_EQ(WAIT_OBJECT_0, otherResult);
}

TEST_F(SyncTest, SleepReadsTheClock)
{
    std::atomic<bool> woke{false};
    Waiter sleeper([&] {
        ormid::platform::kernel::sleep(30000);
        woke = true;
    });
    EXPECT_TRUE(sleeper.untilAsleep());
    EXPECT_FALSE(woke.load());
    _clock->advance(30s);
    sleeper.join();
    EXPECT_TRUE(woke.load());
}

TEST(ScaledClockTest, LongTimeoutsPassQuickly)
{
    ScopedClock scoped(std::make_shared<ScaledClock>(1000.0));
    UniqueHandle event(createEvent(true, false));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(event.get(), 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(SyncTest, CancellingKeepsTheSignalOfADueTimeThatHasPassed)
{
    UniqueHandle timer(createWaitableTimer(false));
    ASSERT_TRUE(setWaitableTimerIn(timer.get(), 1s, 0));
    _clock->advance(2s); // due, but no wait has looked at the timer yet
    ASSERT_TRUE(cancelWaitableTimer(timer.get()));
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(timer.get(), 0));
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0)) << "consumed, and no further firing";

    // Cancelled before its due time, it never fires.
    ASSERT_TRUE(setWaitableTimerIn(timer.get(), 1s, 1000));
    ASSERT_TRUE(cancelWaitableTimer(timer.get()));
    _clock->advance(5s);
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(timer.get(), 0));
}

TEST_F(SyncTest, ReleasedMutexesLeaveNoOwnershipBehind)
{
    UniqueHandle kept(createMutex(false));
    UniqueHandle cycled(createMutex(false));
    std::size_t afterCycles = 99;
    std::size_t stillOwned = 99;
    std::thread([&] {
        const auto ownedBy = [](std::uint32_t id) {
            std::lock_guard guard(detail::kernel().lock);
            const auto& owned = detail::kernel().ownedMutexes;
            const auto it = owned.find(id);
            return it == owned.end() ? std::size_t(0) : it->second.size();
        };
        for (int i = 0; i < 1000; ++i) {
            // Taken twice, released twice; only the records left behind are looked at.
            (void)waitForSingleObject(cycled.get(), 0);
            (void)waitForSingleObject(cycled.get(), 0);
            (void)releaseMutex(cycled.get());
            (void)releaseMutex(cycled.get());
        }
        afterCycles = ownedBy(currentThreadId());
        // Both taken, one released; only the records left behind are looked at.
        (void)waitForSingleObject(kept.get(), 0);
        (void)waitForSingleObject(cycled.get(), 0);
        (void)releaseMutex(cycled.get());
        stillOwned = ownedBy(currentThreadId());
    }).join();
    EXPECT_EQ(0u, afterCycles) << "a thread that took and released a mutex keeps no record of it";
    EXPECT_EQ(1u, stillOwned);
    // The one it still held when it ended is abandoned; the released one is not.
    EXPECT_EQ(WAIT_ABANDONED_0, waitForSingleObject(kept.get(), 0));
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(cycled.get(), 0));
    (void)releaseMutex(kept.get());   // the test owns it here
    (void)releaseMutex(cycled.get()); // the test owns it here
}
