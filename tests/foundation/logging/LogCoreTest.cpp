/*
 * Exercises the logging core: logMessage formats a line and posts it to the active beacon's window
 * only while activeLogBeacon is set and the beacon has a listener. pumpLogMessages dispatches
 * those posts on the beacon's thread, where each connected slot gets the verbosity, the time of
 * the logMessage call, the context and the text. The fixture installs its beacon in SetUp and
 * clears the pointer in TearDown.
 */
#include "foundation/logging/Log.h"
#include "foundation/logging/LogBeacon.h"
#include "platform/kernel/Clock.h"
#include "platform/messaging/Queue.h"
#include "platform/text/ErrorText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace kem::windows::logging;
namespace k = ormid::platform::kernel;
using namespace std::chrono_literals;

namespace {

// One received line, with the context and message copied into wstrings.
struct Line {
    int verbosity;
    SYSTEMTIME time;
    std::wstring context;
    std::wstring message;
};

// An active beacon on the test thread (standing in for the UI thread) with a recording listener.
class LogCoreTest : public ::testing::Test {
protected:
    void SetUp() override { activeLogBeacon = &_beacon; }
    // Clears the global pointer before _beacon is destroyed with the fixture.
    void TearDown() override { activeLogBeacon = nullptr; }

    void listen()
    {
        _connection = _beacon.connect([this](const LogVerbosity& v, SYSTEMTIME t, const wchar_t* c, const wchar_t* m) {
            _lines.push_back({v.value, t, c, m});
        });
    }
    bool windowHasMessages()
    {
        ormid::platform::messaging::Message m;
        // NoRemove leaves any message in place for pumpLogMessages.
        return ormid::platform::messaging::peekMessage(m, _beacon.window().handle(), 0, 0,
                                                       ormid::platform::messaging::PeekMode::NoRemove);
    }

    LogBeacon _beacon;
    boost::signals2::scoped_connection _connection;
    std::vector<Line> _lines;
};

} // namespace

TEST(VerbosityTableTest, TwelveSingleBitEntriesInValueOrder)
{
    std::vector<int> values;
    for (const LogVerbosity* v : verbosityTable())
        values.push_back(v->value);
    // Each verbosity is a single bit, 1 to 2048, so a set of them can be joined into one mask.
    EXPECT_EQ((std::vector<int>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048}), values);
    EXPECT_EQ(L"App Specific 4", findVerbosity(2048)->name);
    EXPECT_EQ(L"UI Info", findVerbosity(128)->name);
    // 3 has two bits set, so it matches no entry.
    EXPECT_EQ(nullptr, findVerbosity(3));
}

TEST_F(LogCoreTest, NoBeaconOrNoListenerPostsNothing)
{
    activeLogBeacon = nullptr;
    logMessage("ctx", LogVerbosity::Error, L"%d", 1);
    activeLogBeacon = &_beacon;
    logMessage("ctx", LogVerbosity::Error, L"%d", 2);
    // Neither the call with no beacon nor the call with a beacon but no listener posts anything.
    EXPECT_FALSE(windowHasMessages()) << "no listener: no record is built";
    listen();
    logMessage("ctx", LogVerbosity::Error, L"%d", 3);
    EXPECT_TRUE(windowHasMessages());
    pumpLogMessages();
    ASSERT_EQ(1u, _lines.size());
    EXPECT_EQ(L"3", _lines[0].message);
}

TEST_F(LogCoreTest, LinesArriveInOrderWithTheirContextAndVerbosity)
{
    listen();
    logMessage("kem::windows::logging::LogFileListener::open", LogVerbosity::Information, L"Log file opened");
    // %hs takes a narrow string and %s a wide one, giving "a-b [7]".
    logMessage("Ctx::two", LogVerbosity::Debug4, L"%hs-%s [%d]", "a", L"b", 7);
    logMessage("Ctx::empty", LogVerbosity::Warning, L"");
    pumpLogMessages();
    ASSERT_EQ(3u, _lines.size());
    EXPECT_EQ(16, _lines[0].verbosity);
    EXPECT_EQ(L"kem::windows::logging::LogFileListener::open", _lines[0].context);
    EXPECT_EQ(L"Log file opened", _lines[0].message);
    EXPECT_EQ(L"a-b [7]", _lines[1].message);
    EXPECT_EQ(8, _lines[1].verbosity);
    EXPECT_EQ(L"", _lines[2].message) << "an empty text still reaches the listeners";
}

TEST_F(LogCoreTest, FormatThatDoesNotFitItsArgumentsDropsTheLine)
{
    listen();
    // The int 5 does not fit %s, so this line is dropped while the next one is still delivered.
    logMessage("ctx", LogVerbosity::Error, L"%s %d", 5);
    logMessage("ctx", LogVerbosity::Error, L"kept");
    pumpLogMessages();
    ASSERT_EQ(1u, _lines.size());
    EXPECT_EQ(L"kept", _lines[0].message);
}

TEST_F(LogCoreTest, WorkerLineArrivesOnlyWhenTheUiThreadPumpsWithItsOwnTime)
{
    // Clock ticks are 100 ns, so 10000000 make a second; 1000 seconds past the epoch is minute 16,
    // second 40.
    auto manual = std::make_shared<k::ManualClock>(k::kUnixEpochFileTime + 1000LL * 10000000LL); // 00:16:40 UTC
    k::ScopedClock scoped(manual);
    listen();
    std::thread([] { logMessage("Worker::run", LogVerbosity::Debug2, L"from worker"); }).join();
    // The clock moves 5 s between logging and delivery, yet the line still shows 16:40.
    manual->advance(5s);
    EXPECT_TRUE(_lines.empty()) << "listeners run only on the beacon's thread, when it dispatches";
    pumpLogMessages();
    ASSERT_EQ(1u, _lines.size());
    EXPECT_EQ(L"from worker", _lines[0].message);
    EXPECT_EQ(16, _lines[0].time.minute);
    EXPECT_EQ(40, _lines[0].time.second) << "the time the line was logged, not delivered";
}

TEST_F(LogCoreTest, SystemErrorIsLoggedAsTextWithoutItsLineBreak)
{
    listen();
    logSystemError(2, "Ctx::err");
    // A code with no system text logs nothing, so only two lines arrive.
    logSystemError(999999, "Ctx::none");
    // A text with an insert is logged as it stands, not used as a format.
    std::uint32_t withInsert = 0;
    // Finds the first code whose text holds a "%1" insert.
    for (std::uint32_t code = 1; code < 20000 && !withInsert; ++code)
        if (ormid::platform::text::errorText(code).find(L"%1") != std::wstring::npos)
            withInsert = code;
    ASSERT_NE(0u, withInsert);
    logSystemError(withInsert, "Ctx::insert");
    pumpLogMessages();
    ASSERT_EQ(2u, _lines.size());
    EXPECT_EQ(64, _lines[0].verbosity);
    EXPECT_EQ(L"The system cannot find the file specified.", _lines[0].message);
    std::wstring expected = ormid::platform::text::errorText(withInsert);
    // Drops the final two characters, the line break that errorText includes.
    expected.erase(expected.size() - 2);
    EXPECT_EQ(expected, _lines[1].message);
}

TEST(LogBeaconTest, DestroyedBeaconSwitchesLoggingOff)
{
    auto beacon = std::make_unique<LogBeacon>();
    activeLogBeacon = beacon.get();
    // Destroying the beacon resets activeLogBeacon to null, which the next check reads.
    beacon.reset();
    EXPECT_EQ(nullptr, activeLogBeacon.load());
    logMessage("ctx", LogVerbosity::Error, L"late line"); // must not touch the destroyed beacon
    pumpLogMessages();
}
