/*
 * Checks softCheck and ThreadChecker. Failures are captured through FailedChecks, which installs a
 * reporter while it lives and restores the earlier one after. softCheck returns its condition and
 * reports each failure with the caller's file and line. A ThreadChecker bound to its maker or to
 * its first caller accepts only that thread and reports every refused check. onBoundThread binds
 * too, but reports nothing.
 */
#include "platform/kernel/SoftCheck.h"
#include "platform/kernel/ThreadChecker.h"

#include "support/FailedChecks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using ormid::platform::kernel::softCheck;
using ormid::platform::kernel::ThreadChecker;

// Runs `call` on a thread of its own and returns what it returned.
template <typename Call>
bool onAnotherThread(Call call)
{
    bool result = false;
    // join finishes before result is read, so the write on the other thread is seen without
    // further locking.
    std::thread([&] { result = call(); }).join();
    return result;
}

TEST(SoftCheckTest, AHoldingConditionPassesSilently)
{
    const ormid::testing::FailedChecks failed;
    EXPECT_TRUE(softCheck(true, "holds"));
    EXPECT_TRUE(failed.lines().empty());
}

TEST(SoftCheckTest, AFailedConditionIsReportedWithTheCallersPlaceAndReturnsFalse)
{
    const ormid::testing::FailedChecks failed;
    // Taken on the line before the call, plus one, so it names the line of the softCheck call
    // itself.
    const int line = __LINE__ + 1;
    EXPECT_FALSE(softCheck(false, "the index is in range"));
    ASSERT_EQ(failed.lines().size(), 1u);
    const std::string expectedEnd = "SoftCheckTest.cpp:" + std::to_string(line) + ": the index is in range";
    const std::string reported = failed.lines().front();
    ASSERT_GE(reported.size(), expectedEnd.size());
    // Only the end is compared, since the text before the file name is not fixed by this test.
    EXPECT_EQ(reported.substr(reported.size() - expectedEnd.size()), expectedEnd);
}

TEST(SoftCheckTest, TheReporterBeforeComesBackAndAnEmptyOneIsTheDefault)
{
    const ormid::testing::FailedChecks outer;
    {
        // While this inner capture lives, it takes failures in place of the outer one; on leaving
        // the block the outer reporter is back.
        const ormid::testing::FailedChecks inner;
        EXPECT_FALSE(softCheck(false, "inner"));
        EXPECT_EQ(inner.lines().size(), 1u);
    }
    EXPECT_FALSE(softCheck(false, "outer"));
    ASSERT_EQ(outer.lines().size(), 1u) << "the inner reporter took the first failure";
    EXPECT_NE(outer.lines().front().find("outer"), std::string::npos);

    // An empty reporter installs the default (standard error); the one replaced comes back.
    const ormid::platform::kernel::CheckReporter mine = ormid::platform::kernel::setCheckReporter({});
    ASSERT_TRUE(mine);
    EXPECT_FALSE(softCheck(false, "to standard error"));
    ormid::platform::kernel::setCheckReporter(mine);
    // The failure sent to standard error never reached the outer capture.
    EXPECT_EQ(outer.lines().size(), 1u);
}

TEST(ThreadCheckerTest, EachBindingAcceptsItsThreadAndReportsEveryOther)
{
    struct Case {
        const char* name;
        ThreadChecker::Binding binding;
        bool firstCallElsewhere; // the first check comes from another thread
        bool makerAccepted;
        bool otherAccepted;
    };
    // With Maker binding, only the maker thread is accepted in either order. With FirstCall,
    // whichever thread checks first binds it, so from elsewhere the other thread wins and the
    // maker is refused.
    const Case cases[] = {
        {"bound to its maker, checked there first", ThreadChecker::Binding::Maker, false, true, false},
        {"bound to its maker, checked elsewhere first", ThreadChecker::Binding::Maker, true, true, false},
        {"bound by its first call, from the maker", ThreadChecker::Binding::FirstCall, false, true, false},
        {"bound by its first call, from elsewhere", ThreadChecker::Binding::FirstCall, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ormid::testing::FailedChecks failed;
        const ThreadChecker checker(c.binding);
        bool maker = false;
        bool other = false;
        if (c.firstCallElsewhere) {
            other = onAnotherThread([&] { return checker.check("other"); });
            maker = checker.check("maker");
        } else {
            maker = checker.check("maker");
            other = onAnotherThread([&] { return checker.check("other"); });
        }
        EXPECT_EQ(maker, c.makerAccepted);
        EXPECT_EQ(other, c.otherAccepted);
        EXPECT_EQ(checker.check("maker again"), c.makerAccepted) << "the binding holds";
        // Three checks run per case. If the maker is accepted, only the other thread's check fails
        // (1). Otherwise both maker checks fail (2).
        EXPECT_EQ(failed.lines().size(), c.makerAccepted ? 1u : 2u) << "each refused check is reported";
    }
}

TEST(ThreadCheckerTest, ThreadsRacingForAnUnboundCheckerBindExactlyOne)
{
    const ormid::testing::FailedChecks failed;
    const ThreadChecker checker(ThreadChecker::Binding::FirstCall);
    constexpr int kThreads = 8;
    // Atomic because all eight threads may increment it at once.
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            // onBoundThread binds an unbound checker to its first caller; every later thread gets
            // false.
            if (checker.onBoundThread())
                ++accepted;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(accepted.load(), 1);
    EXPECT_TRUE(failed.lines().empty()) << "onBoundThread asks, it reports nothing";
}

} // namespace
