#include "foundation/threading/ThreadImpl.h"
#include "foundation/logging/Log.h"
#include "foundation/logging/LogBeacon.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kem::windows::system::threading;
namespace k = ormid::platform::kernel;
using namespace std::chrono_literals;

namespace {

// An adapter of the common shape: a terminate event, a body that waits for it.
class TestAdapter : public IBasicThreadAdapter {
public:
    static constexpr const char* kClassName = "TestAdapter";

    // Set before create.
    bool failInit = false;
    std::uint32_t initError = 0;
    bool ignoreShutdown = false;

    std::atomic<int> initCalls{0};
    std::atomic<int> exitCalls{0};
    std::atomic<int> runCalls{0};
    std::atomic<void*> parameter{nullptr};
    IThread* owner = nullptr;
    k::UniqueHandle terminate;
    // One release event per run, so that each body can be let go on its own.
    k::UniqueHandle releases[3] = {k::UniqueHandle(k::createEvent(true, false)),
                                   k::UniqueHandle(k::createEvent(true, false)),
                                   k::UniqueHandle(k::createEvent(true, false))};

    bool initThread(ThreadStartRecord& start) override
    {
        ++initCalls;
        owner = start.owner;
        parameter = start.parameter;
        if (failInit) {
            k::setLastError(initError);
            return false;
        }
        terminate.reset(k::createEvent(true, false));
        return true;
    }
    void exitThread() override
    {
        ++exitCalls;
        terminate.reset();
    }
    void notifyShutdown() override
    {
        if (!ignoreShutdown)
            (void)k::setEvent(terminate.get()); // the test's own event is open
    }
    std::uint32_t run() override
    {
        const int run = runCalls++;
        owner->setState(ThreadState::Wait);
        const k::Handle waits[] = {terminate.get(), releases[run].get()};
        (void)k::waitForMultipleObjects(waits,
                                        ormid::platform::INFINITE); // signalled by the test; no time limit, no failure
        return 7;
    }
};

// Records every log line ("verbosity|context|message") while it lives; the lines reach it when the
// test thread pumps the beacon's messages.
class LogRecorder {
public:
    LogRecorder()
    {
        kem::windows::logging::activeLogBeacon = &_beacon;
        _connection =
            _beacon.connect([this](const kem::windows::logging::LogVerbosity& verbosity,
                                   kem::windows::logging::SYSTEMTIME, const wchar_t* context, const wchar_t* message) {
                lines.push_back(std::to_wstring(verbosity.value) + L"|" + context + L"|" + message);
            });
    }
    ~LogRecorder() { kem::windows::logging::activeLogBeacon = nullptr; }

    void pump() { kem::windows::logging::pumpLogMessages(); }
    bool has(const std::wstring& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    std::vector<std::wstring> lines;

private:
    kem::windows::logging::LogBeacon _beacon;
    boost::signals2::scoped_connection _connection;
};

const std::wstring kCreate =
    L"ThreadImpl<Worker>::kem::windows::system::threading::ThreadImpl<class TestAdapter>::create";
const std::wstring kShutdown =
    L"ThreadImpl<Worker>::kem::windows::system::threading::ThreadImpl<class TestAdapter>::shutdown";

using ormid::testing::eventually;

} // namespace

TEST(ThreadImplTest, CreateRunsTheAdapterAndShutdownStopsIt)
{
    ThreadImpl<TestAdapter> thread;
    int parameter = 0;
    EXPECT_EQ(0u, thread.create("Worker", &parameter));
    EXPECT_EQ(&parameter, thread.getAdapter()->parameter.load());
    EXPECT_NE(0u, thread.getThreadId());
    EXPECT_TRUE(thread.getHandle());
    EXPECT_EQ("Worker", thread.getName());
    EXPECT_TRUE(eventually([&] { return thread.getState() == ThreadState::Wait; }));

    EXPECT_EQ(ormid::platform::ERROR_ALREADY_INITIALIZED, thread.create("Worker", nullptr));

    EXPECT_TRUE(thread.shutdown(2000));
    EXPECT_EQ(ThreadState::Stopped, thread.getState());
    EXPECT_EQ(0u, thread.getThreadId());
    EXPECT_FALSE(thread.getHandle());
    EXPECT_EQ("", thread.getName());
    EXPECT_EQ(7u, thread.getExitCode());
    EXPECT_EQ(1, thread.getAdapter()->exitCalls.load());
    EXPECT_FALSE(thread.shutdown(2000)) << "no thread any more";
}

TEST(ThreadImplTest, BodyThatEndsByItselfLeavesTheObjectEmpty)
{
    ThreadImpl<TestAdapter> thread;
    ASSERT_EQ(0u, thread.create("Short", nullptr));
    (void)k::setEvent(thread.getAdapter()->releases[0].get()); // the test's own event is open
    EXPECT_TRUE(eventually([&] { return thread.getThreadId() == 0; }));
    EXPECT_EQ(ThreadState::Stopped, thread.getState());
    EXPECT_EQ(7u, thread.getExitCode());
    EXPECT_FALSE(thread.getHandle());
    // And it can run again.
    EXPECT_EQ(0u, thread.create("Short", nullptr));
    EXPECT_TRUE(thread.shutdown(2000));
}

// Owners that see Stopped skip shutdown and destroy the object at once (the link core's and the
// device interface's destructors do): the ending thread must be done with the object by then. The
// window is short, so the test repeats it; the thread sanitizer reports a late touch on the first.
TEST(ThreadImplTest, AnObjectSeenStoppedMayBeDestroyedAtOnce)
{
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        auto thread = std::make_unique<ThreadImpl<TestAdapter>>();
        (void)k::setEvent(thread->getAdapter()->releases[0].get()); // the test's own event is open
        ASSERT_EQ(0u, thread->create("Short", nullptr));
        while (!(thread->getState() == ThreadState::Stopped))
            std::this_thread::yield();
        thread.reset();
    }
}

TEST(ThreadImplTest, FailedInitialisationReturnsTheAdaptersError)
{
    struct Case {
        std::uint32_t lastError;
        std::uint32_t expected;
    };
    for (const Case c : {Case{5, 5}, Case{0, 0xFFFFFFFFu}}) {
        ThreadImpl<TestAdapter> thread;
        thread.getAdapter()->failInit = true;
        thread.getAdapter()->initError = c.lastError;
        EXPECT_EQ(c.expected, thread.create("Failing", nullptr));
        EXPECT_EQ(ThreadState::Stopped, thread.getState());
        EXPECT_FALSE(thread.getHandle());
        EXPECT_EQ(0u, thread.getThreadId());
        EXPECT_EQ(1, thread.getAdapter()->exitCalls.load());
        EXPECT_EQ(0, thread.getAdapter()->runCalls.load());
    }
}

TEST(ThreadImplTest, SuspendedCreationIsResumedByShutdown)
{
    ThreadImpl<TestAdapter> thread;
    ASSERT_EQ(0u, thread.create("Suspended", nullptr, CREATE_SUSPENDED));
    EXPECT_EQ(ThreadState::Suspended, thread.getState());
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(0, thread.getAdapter()->runCalls.load()) << "the body must not run while suspended";
    EXPECT_TRUE(thread.shutdown(2000));
    EXPECT_EQ(ThreadState::Stopped, thread.getState());
    EXPECT_EQ(1, thread.getAdapter()->exitCalls.load());
}

TEST(ThreadImplTest, SuspendAndResumeReportCountsAndStates)
{
    ThreadImpl<TestAdapter> thread;
    EXPECT_EQ(-1, thread.suspend());
    EXPECT_EQ(-1, thread.resume());
    ASSERT_EQ(0u, thread.create("Counted", nullptr));
    // A suspension takes hold at the thread's next kernel call: suspended before its body has set
    // Wait, the thread would still set it over Suspended. So suspend once the body sleeps in its wait.
    ASSERT_TRUE(eventually(
        [&] { return thread.getAdapter()->runCalls.load() == 1 && k::waitStatistics(thread.getThreadId()).asleep; }));
    EXPECT_EQ(ThreadState::Wait, thread.getState());
    EXPECT_EQ(0, thread.suspend());
    EXPECT_EQ(ThreadState::Suspended, thread.getState());
    EXPECT_EQ(1, thread.suspend());
    EXPECT_EQ(2, thread.resume());
    EXPECT_EQ(ThreadState::Suspended, thread.getState());
    EXPECT_EQ(1, thread.resume());
    EXPECT_EQ(ThreadState::Run, thread.getState());
    EXPECT_TRUE(thread.shutdown(2000));
}

TEST(ThreadImplTest, PriorityAndIdWithoutAThread)
{
    ThreadImpl<TestAdapter> thread;
    int priority = 99;
    EXPECT_EQ(ormid::platform::ERROR_INVALID_HANDLE, thread.getPriority(priority));
    EXPECT_EQ(ormid::platform::ERROR_INVALID_HANDLE, thread.setPriority(1));
    EXPECT_EQ(0u, thread.getThreadId());
    thread.setState(ThreadState::Run);
    EXPECT_EQ(ThreadState::Stopped, thread.getState()) << "no thread: setState does nothing";

    ASSERT_EQ(0u, thread.create("Prio", nullptr));
    EXPECT_EQ(1u, thread.setPriority(2)) << "1 means success here";
    EXPECT_EQ(0u, thread.getPriority(priority));
    EXPECT_EQ(2, priority);
    EXPECT_EQ(0u, thread.setPriority(9));
    EXPECT_TRUE(thread.shutdown(2000));
}

TEST(ThreadImplTest, AThreadThatIgnoresShutdownIsAbandonedAndCannotTouchTheNextOne)
{
    ThreadImpl<TestAdapter> thread;
    TestAdapter& adapter = *thread.getAdapter();
    adapter.ignoreShutdown = true;
    ASSERT_EQ(0u, thread.create("Stubborn", nullptr));
    const std::uint32_t oldId = thread.getThreadId();
    EXPECT_TRUE(eventually([&] { return adapter.runCalls.load() == 1 && k::waitStatistics(oldId).asleep; }));

    {
        // Only the shutdown that is meant to time out runs on a fast clock: the one at the end must
        // give the next thread its full time however busy the machine is.
        k::ScopedClock fast(std::make_shared<k::ScaledClock>(100.0));
        LogRecorder log;
        EXPECT_TRUE(thread.shutdown(2000)); // 20 ms of real time
        log.pump();
        EXPECT_TRUE(log.has(L"64|ThreadImpl<Stubborn>::kem::windows::system::threading::ThreadImpl<class TestAdapter>::"
                            L"shutdown|::WaitForSingleObject failed (WAIT_TIMEOUT)."));
    }
    EXPECT_EQ(ThreadState::Stopped, thread.getState());
    EXPECT_FALSE(thread.getHandle());

    // The object is usable again.
    adapter.ignoreShutdown = false;
    ASSERT_EQ(0u, thread.create("Next", nullptr));
    const std::uint32_t newId = thread.getThreadId();
    EXPECT_NE(oldId, newId);
    // Asleep in its wait, the new body has also stated Wait (it counts its run before).
    EXPECT_TRUE(eventually([&] { return adapter.runCalls.load() == 2 && k::waitStatistics(newId).asleep; }));

    // The abandoned body ends (released, or its wait failing once the new start replaced the event
    // it waited on): it must neither reset nor restate the new thread. Its thread's wait record goes
    // when the thread has ended.
    (void)k::setEvent(adapter.releases[0].get()); // the test's own event is open
    EXPECT_TRUE(eventually([&] { return k::waitStatistics(oldId).sleeps == 0; }));
    EXPECT_EQ(newId, thread.getThreadId());
    EXPECT_TRUE(thread.getHandle());
    EXPECT_EQ(ThreadState::Wait, thread.getState());
    EXPECT_EQ(0, adapter.exitCalls.load()) << "the abandoned body must not run the adapter's end";
    EXPECT_TRUE(thread.shutdown(2000));
    EXPECT_EQ(1, adapter.exitCalls.load());
}

TEST(ThreadImplTest, CreateAndShutdownLogUnderTheirContexts)
{
    LogRecorder log;
    ThreadImpl<TestAdapter> thread;
    ASSERT_EQ(0u, thread.create("Worker", nullptr));
    wchar_t started[64];
    std::swprintf(started, 64, L"Successfully started the thread [0x%X].", thread.getThreadId());
    ASSERT_TRUE(thread.shutdown(2000));
    log.pump();
    const std::vector<std::wstring> expected{
        L"1|" + kCreate + L"| ",
        L"1|kem::windows::system::threading::ThreadEntry| ",
        L"8|" + kCreate + L"|::WaitForMultipleObjects() returned [0].",
        L"8|" + kCreate + L"|" + started,
        L"1|" + kShutdown + L"| ",
    };
    EXPECT_EQ(expected, log.lines);

    // Without a name the context names the thread "T"; a failed initialisation says so.
    log.lines.clear();
    thread.getAdapter()->failInit = true;
    thread.getAdapter()->initError = 5;
    EXPECT_EQ(5u, thread.create(nullptr, nullptr));
    log.pump();
    EXPECT_TRUE(log.has(L"64|ThreadImpl<T>::kem::windows::system::threading::ThreadImpl<class TestAdapter>::create|"
                        L"Error encountered during thread class initialization"));
    EXPECT_TRUE(log.has(L"8|ThreadImpl<T>::kem::windows::system::threading::ThreadImpl<class TestAdapter>::create|"
                        L"::WaitForMultipleObjects() returned [1]."));
}
