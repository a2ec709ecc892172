#include "platform/kernel/Thread.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace ormid::platform;
using namespace ormid::platform::kernel;
using namespace std::chrono_literals;

TEST(ThreadTest, HandleIsSignalledWithTheExitCodeWhenTheRoutineReturns)
{
    UniqueHandle go(createEvent(true, false));
    std::uint32_t id = 0;
    std::atomic<std::uint32_t> seenId{0};
    UniqueHandle thread(createThread(
        [&] {
            seenId = currentThreadId();
            (void)waitForSingleObject(go.get(), INFINITE); // signalled by the test; no time limit, no failure
            return 42u;
        },
        false, &id));
    ASSERT_TRUE(thread);
    EXPECT_NE(0u, id);
    EXPECT_EQ(id, getThreadId(thread.get()));

    std::uint32_t code = 0;
    EXPECT_EQ(WAIT_TIMEOUT, waitForSingleObject(thread.get(), 0));
    ASSERT_TRUE(getExitCodeThread(thread.get(), &code));
    EXPECT_EQ(STILL_ACTIVE, code);

    (void)setEvent(go.get()); // the test's own event is open
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(thread.get(), INFINITE));
    ASSERT_TRUE(getExitCodeThread(thread.get(), &code));
    EXPECT_EQ(42u, code);
    EXPECT_EQ(id, seenId.load());
    EXPECT_NE(id, currentThreadId());
}

TEST(ThreadTest, SuspendedThreadStartsOnlyWhenResumed)
{
    std::atomic<bool> ran{false};
    UniqueHandle thread(createThread(
        [&] {
            ran = true;
            return 0u;
        },
        true));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(1, suspendThread(thread.get()));
    EXPECT_EQ(2, resumeThread(thread.get()));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(1, resumeThread(thread.get()));
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(thread.get(), INFINITE));
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(-1, resumeThread(Handle()));
}

TEST(ThreadTest, TerminatedThreadCountsAsEndedAndAbandonsItsMutex)
{
    UniqueHandle mutex(createMutex(false));
    UniqueHandle owned(createEvent(true, false));
    UniqueHandle never(createEvent(true, false));
    // The thread outlives this test's stack: it takes the handles by value, and its last wait
    // fails once they are closed.
    UniqueHandle thread(createThread(
        [mutex = mutex.get(), owned = owned.get(), never = never.get()] {
            (void)waitForSingleObject(mutex, INFINITE); // free: the thread takes it
            (void)setEvent(owned);                      // the test's own event is open
            (void)waitForSingleObject(never, INFINITE); // ignores everything
            return 0u;
        },
        false));
    (void)waitForSingleObject(owned.get(), INFINITE); // signalled by the test; no time limit, no failure
    const std::uint32_t id = getThreadId(thread.get());
    ASSERT_TRUE(ormid::testing::eventually([id] { return waitStatistics(id).asleep; })) << "terminated while it waits";
    ASSERT_TRUE(terminateThread(thread.get(), 7));
    EXPECT_EQ(WAIT_OBJECT_0, waitForSingleObject(thread.get(), 0));
    std::uint32_t code = 0;
    (void)getExitCodeThread(thread.get(), &code); // the code is checked below
    EXPECT_EQ(7u, code);
    EXPECT_EQ(WAIT_ABANDONED_0, waitForSingleObject(mutex.get(), 0));
    (void)releaseMutex(mutex.get()); // the test owns it here
    (void)setEvent(never.get());     // lets the system thread run out
}

TEST(ThreadTest, PriorityIsKeptAndCheckedAndLastErrorIsPerThread)
{
    UniqueHandle go(createEvent(true, false));
    UniqueHandle thread(createThread(
        [&] {
            setLastError(5);
            (void)waitForSingleObject(go.get(), INFINITE); // signalled by the test; no time limit, no failure
            return getLastError();
        },
        false));
    setLastError(0);
    EXPECT_TRUE(setThreadPriority(thread.get(), 2));
    EXPECT_EQ(2, getThreadPriority(thread.get()));
    EXPECT_FALSE(setThreadPriority(thread.get(), 7));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, getLastError());
    setLastError(0);
    (void)setEvent(go.get());                          // the test's own event is open
    (void)waitForSingleObject(thread.get(), INFINITE); // signalled by the test; no time limit, no failure
    std::uint32_t code = 0;
    (void)getExitCodeThread(thread.get(), &code); // the code is checked below
    EXPECT_EQ(5u, code);
    EXPECT_EQ(0u, getLastError());
    EXPECT_EQ(THREAD_PRIORITY_ERROR_RETURN, getThreadPriority(Handle()));
}
