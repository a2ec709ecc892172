/*
 * Runs the polling thread, whose timer asks an already running messaging thread for automatic
 * polls. The fixture plugs in and queries a dongle, then each test creates the polling thread,
 * enables or disables it, or changes Vexa.PollingTime. Results are judged by the clock times at
 * which polls start (from _seen), by the timer's "Next Poll Time: " log lines, and by isPolling.
 * The helpers advance the shared manual clock in small steps, or hold it, so that poll start times
 * can be compared exactly with due times.
 */
#include "LinkTestSupport.h"

#include "dongle/link/VexaPollingThread.h"

#include <gtest/gtest.h>

using namespace ormid::link_testing;
using kem::windows::config::ConfigMgr;
using kem::windows::system::threading::ThreadState;
namespace k = ormid::platform::kernel;

namespace {

// The polling thread asking a running messaging thread for polls.
class VexaPollingThreadTest : public MessagingTest {
protected:
    // Every test begins with the messaging thread running and holding transmitter 7, so each poll
    // has a thread to go to.
    void SetUp() override
    {
        MessagingTest::SetUp();
        plugInAndQuery(dongle("12345", 0.0025f, {transmitter(7)}));
    }

    void TearDown() override
    {
        // The polling thread is stopped first, as it posts its polls to _thread, which the base
        // fixture's teardown stops.
        stop(_polling);
        MessagingTest::TearDown();
    }

    void startPolling()
    {
        // The parameter gives the polling thread the messaging thread it asks for polls.
        VexaPollingThread::StartParameter parameter{&_thread};
        ASSERT_EQ(0u, _polling.create("Vexa Polling", &parameter));
    }

    VexaPollingThread& polling() { return *_polling.getAdapter(); }

    // The platform clock's readings at the starts of the polls seen so far.
    std::vector<k::Clock::Duration> pollStarts() const
    {
        // Only start notifications are kept, each stamped with the clock reading at, so they can
        // be compared with due times.
        std::vector<k::Clock::Duration> starts;
        for (const Seen& seen : _seen)
            if (seen.code == L"NotifyDTEPolling" && seen.started)
                starts.push_back(seen.at);
        return starts;
    }

    // Counts the end notifications, which awaitPoll waits on to know that a poll's reply has been
    // handled.
    std::size_t pollEnds() const
    {
        return static_cast<std::size_t>(std::count_if(
            _seen.begin(), _seen.end(), [](const Seen& s) { return s.code == L"NotifyDTEPolling" && !s.started; }));
    }

    bool awaitPolls(std::size_t count)
    {
        // Moves the clock in 5 ms steps until at least count polls have started.
        return advanceUntil(
            *_usb.clock, [&] { return pollStarts().size() >= count; }, 5ms);
    }

    // Moves the clock on to `at` and holds it there until the next poll has started, then lets the
    // poll's reply come as the clock moves on, short of `next`, until the poll has ended. A poll due
    // at `at` is thus seen to start at `at` exactly, however long the threads take to get to it.
    bool awaitPoll(k::Clock::Duration at, k::Clock::Duration next)
    {
        // Counts are taken before the clock moves, so only a poll that starts after this call is
        // waited for.
        const std::size_t starts = pollStarts().size();
        const std::size_t ends = pollEnds();
        return advanceUntil(
                   *_usb.clock, [&] { return pollStarts().size() > starts; }, 5ms, at) &&
               advanceUntil(
                   *_usb.clock, [&] { return pollEnds() > ends; }, 5ms, next - 5ms);
    }

    // The timer's armings so far, each of which logs its due time.
    int armings() const
    {
        return static_cast<int>(std::count_if(_log.lines.begin(), _log.lines.end(), [](const std::wstring& line) {
            return line.starts_with(L"Next Poll Time: ");
        }));
    }

    bool awaitArmed(bool armed)
    {
        // A 0 ms step waits with the clock held, so arming is seen without passing any due time.
        return advanceUntil(
            *_usb.clock, [&] { return (polling().isPolling() != 0) == armed; }, 0ms);
    }

    kem::windows::system::threading::ThreadImpl<VexaPollingThread> _polling;
};

} // namespace

TEST_F(VexaPollingThreadTest, EachFiringAsksForOneAutomaticPollEveryPeriod)
{
    startPolling();
    // With no enable yet, ten seconds pass without a poll.
    advanceBy(*_usb.clock, 10s);
    EXPECT_TRUE(pollStarts().empty()) << "the timer waits for the first enable";

    polling().enable();
    ASSERT_TRUE(awaitArmed(true));
    const k::Clock::Duration armed = _usb.clock->now();
    // The default period is 8 s, so polls start at armed + 8 s and armed + 16 s, and each one is
    // seen to end before the next is due.
    ASSERT_TRUE(awaitPoll(armed + 8s, armed + 16s));
    ASSERT_TRUE(awaitPoll(armed + 16s, armed + 24s));
    EXPECT_EQ((std::vector<k::Clock::Duration>{armed + 8s, armed + 16s}), pollStarts()) << "one poll at each firing";
    // Polls that the timer asks for are reported as automatic.
    EXPECT_TRUE(_seen.front().automatic);
}

TEST_F(VexaPollingThreadTest, EnablingAgainRestartsTheSchedule)
{
    startPolling();
    polling().enable();
    ASSERT_TRUE(awaitArmed(true));
    // Five seconds in, 3 s short of the first due time, enable is called again.
    advanceBy(*_usb.clock, 5s);
    const int before = armings();
    const k::Clock::Duration rearmed = _usb.clock->now();
    polling().enable();
    ASSERT_TRUE(advanceUntil(
        *_usb.clock, [&] { return armings() > before; }, 0ms))
        << "armed again, the clock held";
    // The poll comes at rearmed + 8 s, 13 s after the first arming, and none comes at the old 8 s
    // mark.
    ASSERT_TRUE(awaitPoll(rearmed + 8s, rearmed + 16s));
    EXPECT_EQ(std::vector<k::Clock::Duration>{rearmed + 8s}, pollStarts())
        << "one full period after the new arming, not at the old due time";
}

TEST_F(VexaPollingThreadTest, PollingTimeChangeRestartsAnArmedTimerWithTheNewPeriod)
{
    struct Case {
        int setting;
        k::Clock::Duration period;
    };
    // The setting is in seconds. 3 gives a 3 s period, while 0 and -4 are raised to 1 s. Each
    // change restarts the armed timer from the moment it is dispatched.
    const Case cases[] = {{3, 3s}, {0, 1s}, {-4, 1s}};
    startPolling();
    polling().enable();
    ASSERT_TRUE(awaitArmed(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        _seen.clear();
        ConfigMgr::instance().set(L"Vexa.PollingTime", c.setting);
        ormid::platform::messaging::dispatchPendingMessages();
        const k::Clock::Duration changed = _usb.clock->now();
        ASSERT_TRUE(awaitPoll(changed + c.period, changed + 2 * c.period));
        ASSERT_TRUE(awaitPoll(changed + 2 * c.period, changed + 3 * c.period));
        EXPECT_EQ((std::vector<k::Clock::Duration>{changed + c.period, changed + 2 * c.period}), pollStarts());
    }

    // Other keys, or a value of another type, change nothing.
    ConfigMgr::instance().set(L"Vexa.PollingTimeout", 30);
    ConfigMgr::instance().set(L"Vexa.PollingTime", std::wstring(L"often"));
    ormid::platform::messaging::dispatchPendingMessages();
    // The period stays at 1 from the last case, since neither the other key nor the string value
    // changed it.
    EXPECT_EQ(1, polling().getPollingTime());
}

TEST_F(VexaPollingThreadTest, ChangeWhileDisarmedTakesEffectAtTheNextArming)
{
    startPolling();
    // The period is set to 2 before any enable. Nothing polls in the next 5 s, and then the first
    // poll comes 2 s after arming.
    ConfigMgr::instance().set(L"Vexa.PollingTime", 2);
    ormid::platform::messaging::dispatchPendingMessages();
    advanceBy(*_usb.clock, 5s);
    EXPECT_TRUE(pollStarts().empty());
    polling().enable();
    ASSERT_TRUE(awaitArmed(true));
    const k::Clock::Duration armed = _usb.clock->now();
    ASSERT_TRUE(awaitPoll(armed + 2s, armed + 4s));
    EXPECT_EQ(std::vector<k::Clock::Duration>{armed + 2s}, pollStarts());
}

TEST_F(VexaPollingThreadTest, RequestsQueuedBeforeAWakeUpAreAllHandled)
{
    startPolling();
    // Waits until the thread sits in its wait, then suspends it so that the enable and the disable
    // queue up unread.
    ASSERT_TRUE(advanceUntil(
        *_usb.clock, [&] { return _polling.getState() == ThreadState::Wait; }, 0ms));
    _polling.suspend();
    polling().enable();
    polling().disable();
    _polling.resume();
    advanceBy(*_usb.clock, 20s, 50ms);
    EXPECT_EQ(0, polling().isPolling()) << "the newest request decides";
    EXPECT_TRUE(pollStarts().empty());
}

TEST_F(VexaPollingThreadTest, DisableStopsThePolls)
{
    startPolling();
    polling().enable();
    ASSERT_TRUE(awaitPolls(1));
    polling().disable();
    ASSERT_TRUE(awaitArmed(false));
    const std::size_t polls = pollStarts().size();
    advanceBy(*_usb.clock, 20s, 50ms);
    EXPECT_EQ(polls, pollStarts().size());
}

TEST_F(VexaPollingThreadTest, DisableTakesBackAFiringThatCameDueBeforeIt)
{
    startPolling();
    polling().enable();
    ASSERT_TRUE(awaitArmed(true));
    // The thread sleeps through the due time and then finds the disable and the firing together.
    _polling.suspend();
    // Nine seconds pass the 8 s due time while the thread cannot run.
    _usb.clock->advance(9s);
    polling().disable();
    _polling.resume();
    ASSERT_TRUE(awaitArmed(false));
    advanceBy(*_usb.clock, 5s, 50ms);
    EXPECT_TRUE(pollStarts().empty()) << "no poll after the disable";
    EXPECT_EQ(0u, written(ormid::wire::dteListQueryRequest()));
}

TEST_F(VexaPollingThreadTest, EnableWithoutARunningThreadArmsNothing)
{
    // No thread has been created yet, so enable logs an invalid-state line and arms nothing. The
    // same holds after the thread has run and stopped.
    polling().enable();
    EXPECT_EQ(0, polling().isPolling());
    kem::windows::logging::pumpLogMessages();
    EXPECT_EQ(1, _log.count(L"Invalid state to complete this operation."));

    startPolling();
    stop(_polling);
    polling().enable();
    EXPECT_EQ(0, polling().isPolling());
}

TEST_F(VexaPollingThreadTest, ThreadThatRanAndEndedStillFollowsThePollingTime)
{
    startPolling();
    stop(_polling);
    // The setting still reaches the adapter after its thread has ended, as with the messaging
    // thread's time-outs.
    ConfigMgr::instance().set(L"Vexa.PollingTime", 5);
    ormid::platform::messaging::dispatchPendingMessages();
    EXPECT_EQ(5, polling().getPollingTime());
}

TEST_F(VexaPollingThreadTest, ArmsEvenWithAutomaticPollingOffButSaysSo)
{
    // With automatic polling off, the timer still arms. The warning must appear once, and 100 ms
    // later still only once.
    ConfigMgr::instance().set(L"Vexa.AutomaticPolling", false);
    startPolling();
    polling().enable();
    ASSERT_TRUE(awaitArmed(true));
    // The thread logs right after arming, so the line may still be on its way.
    const std::wstring warning = L"Automatic Polling is disabled, but VexaPollingThread is running.";
    ASSERT_TRUE(advanceUntil(
        *_usb.clock, [&] { return _log.count(warning) > 0; }, 0ms));
    advanceBy(*_usb.clock, 100ms);
    EXPECT_EQ(1, _log.count(warning));
}

TEST_F(VexaPollingThreadTest, ShutdownWhileArmedEndsTheThreadAndDisarms)
{
    startPolling();
    polling().enable();
    ASSERT_TRUE(awaitArmed(true));
    // stop succeeds, the thread is Stopped with exit code 0, and the timer is left disarmed.
    EXPECT_TRUE(stop(_polling));
    EXPECT_EQ(ThreadState::Stopped, _polling.getState());
    EXPECT_EQ(0u, _polling.getExitCode());
    EXPECT_EQ(0, polling().isPolling());
}
