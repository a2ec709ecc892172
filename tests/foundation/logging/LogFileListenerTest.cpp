#include "foundation/logging/LogFileListener.h"
#include "foundation/logging/Log.h"
#include "foundation/logging/LogBeacon.h"
#include "foundation/logging/LogFileWriteThread.h"
#include "foundation/threading/ThreadImpl.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "platform/system/FileErrors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace platform = ormid::platform;

using namespace kem::windows::logging;
using kem::windows::system::threading::IThread;
using kem::windows::system::threading::ThreadImpl;
using kem::windows::system::threading::ThreadState;
namespace k = platform::kernel;
using platform::ERROR_FILE_EXISTS;

namespace {

// 12 August 2026, 22:25:13.042 UTC (the tests run with TZ=UTC).
constexpr std::int64_t kNow = k::kUnixEpochFileTime + 1786573513LL * 10000000LL + 420000LL;

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SYSTEMTIME timeOf(std::uint16_t year, std::uint16_t milliseconds)
{
    SYSTEMTIME time;
    time.year = year;
    time.month = 8;
    time.day = 12;
    time.hour = 22;
    time.minute = 25;
    time.second = 13;
    time.milliseconds = milliseconds;
    return time;
}

// Waits until a thread object's thread has ended (its handle is signalled or closed by the end).
void waitUntilEnded(IThread& thread)
{
    if (const k::Handle handle = thread.getHandle())
        (void)k::waitForSingleObject(handle,
                                     platform::INFINITE); // signalled by the test; no time limit, no failure
    while (!(thread.getState() == ThreadState::Stopped))
        std::this_thread::yield();
}

class LogFileListenerTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name = "test") const
    {
        return _folder.path() / (std::string(name) + ".log");
    }
    std::uint32_t open(const char* name = "test")
    {
        return _listener.open(_folder.path().wstring(), std::filesystem::path(name).wstring());
    }
    // `count` numbered lines straight into the listener.
    void logLines(int count, int first = 0)
    {
        for (int i = first; i < first + count; ++i)
            _listener.onLog(LogVerbosity::Debug2, timeOf(2026, 1), L"Test::line", std::to_wstring(i).c_str());
    }
    static bool hasLines(const std::string& text, int count, int first = 0)
    {
        std::size_t at = 0;
        for (int i = first; i < first + count; ++i) {
            at = text.find("|2|Test::line|" + std::to_string(i) + "\r\n", at);
            if (at == std::string::npos)
                return false;
        }
        return true;
    }

    ormid::testing::TemporaryFolder _folder;
    k::ScopedClock _clock{std::make_shared<k::ManualClock>(kNow)};
    LogFileListener _listener;
};

// A writer whose wait for work the test scripts.
class ScriptedWriter : public LogFileWriteThread {
public:
    std::function<std::uint32_t()> script;
    std::atomic<int> waits{0};

    std::uint32_t realWait() { return LogFileWriteThread::waitForWork(); }

protected:
    std::uint32_t waitForWork() override
    {
        ++waits;
        return script ? script() : LogFileWriteThread::waitForWork();
    }
};

// Holds a scripted writer in its wait until released; the wait then ends with `result`, leaving
// `error` as the thread's last error.
class HeldWait {
public:
    HeldWait(ScriptedWriter& adapter, std::uint32_t result, std::uint32_t error = 0)
    {
        adapter.script = [this, result, error] {
            (void)k::setEvent(_waiting.get()); // the test's own event is open
            // Signalled by the test; no time limit, no failure.
            (void)k::waitForSingleObject(_go.get(), platform::INFINITE);
            k::setLastError(error);
            return result;
        };
    }
    // Signalled by the test; no time limit, no failure.
    void untilWaiting() const { (void)k::waitForSingleObject(_waiting.get(), platform::INFINITE); }
    // The test's own event is open.
    void release() const { (void)k::setEvent(_go.get()); }

private:
    const k::UniqueHandle _waiting{k::createEvent(true, false)};
    const k::UniqueHandle _go{k::createEvent(true, false)};
};

} // namespace

TEST_F(LogFileListenerTest, WritesTheFileByteForByte)
{
    ASSERT_EQ(0u, open());
    _listener.onLog(LogVerbosity::Warning, timeOf(2026, 7), L"Ctx::bar", L"a|b");
    _listener.onLog(LogVerbosity::Debug1, timeOf(1899, 5), L"Ctx::old", L"x");
    _listener.onLog(LogVerbosity::AppSpecific4, timeOf(2026, 999), L"Ctx::lines", L"one\ntwo");
    _listener.onLog(LogVerbosity::Error, timeOf(2026, 0), L"Ctx::text", L"\u00E4\u20AC");
    ASSERT_EQ(0u, _listener.close());
    EXPECT_FALSE(_listener.isOpen());

    EXPECT_EQ("Date|Time|Verbosity|Context|Message\r\n"
              "08/12/2026|22:25:13.042|16|kem::windows::logging::LogFileListener::open|Log file opened\r\n"
              "08/12/2026|22:25:13.007|32|Ctx::bar|a|b\r\n"
              "01/01/1970|00:00:00.005|1|Ctx::old|x\r\n"
              "08/12/2026|22:25:13.999|2048|Ctx::lines|one\r\ntwo\r\n"
              "08/12/2026|22:25:13.000|64|Ctx::text|\xC3\xA4\xE2\x82\xAC\r\n"
              "08/12/2026|22:25:13.042|16|kem::windows::logging::LogFileListener::close|Log file closed\r\n",
              fileText(file()));
}

TEST_F(LogFileListenerTest, TheMaskChoosesTheLines)
{
    _listener.setFilter(32);
    ASSERT_EQ(0u, open());
    _listener.onLog(LogVerbosity::Warning, timeOf(2026, 1), L"Ctx", L"kept");
    _listener.onLog(LogVerbosity::Error, timeOf(2026, 1), L"Ctx", L"dropped");
    (void)_listener.close(); // the file is checked below, or the test is over
    EXPECT_EQ("Date|Time|Verbosity|Context|Message\r\n08/12/2026|22:25:13.001|32|Ctx|kept\r\n", fileText(file()));
    EXPECT_EQ(32, _listener.getFilter());
    EXPECT_EQ(65535, _listener.resetFilter());
    EXPECT_EQ(65535, _listener.getFilter());
}

TEST_F(LogFileListenerTest, OpenErrors)
{
    ormid::testing::ScopedEnvironment environment;
    environment.set("ORMID_LOG_FOLDER", _folder.path().string());
    environment.unset("ORMID_NOT_DEFINED");
    std::ofstream(_folder.path() / "plain") << "x";
    const std::wstring folder = _folder.path().wstring();

    struct Case {
        std::wstring folder;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {L"%ORMID_NOT_DEFINED%", platform::ERROR_INVALID_NAME},
        {folder + L"/plain", platform::ERROR_INVALID_NAME},
        {folder + L"/missing", platform::ERROR_FILE_NOT_FOUND},
        {folder + L"/missing/deeper", platform::ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        LogFileListener listener;
        EXPECT_EQ(c.expected, listener.open(c.folder, L"x")) << c.folder;
        EXPECT_FALSE(listener.isOpen());
    }
    LogFileListener expanded;
    ASSERT_EQ(0u, expanded.open(L"%ORMID_LOG_FOLDER%", L"expanded"));
    EXPECT_EQ(platform::ERROR_INVALID_PARAMETER, expanded.open(folder, L"again")) << "one file at a time";
    (void)expanded.close(); // the file is checked below, or the test is over
    EXPECT_TRUE(std::filesystem::exists(file("expanded")));
    EXPECT_FALSE(std::filesystem::exists(file("again")));

    if (::geteuid() != 0) {
        std::filesystem::create_directory(_folder.path() / "locked");
        std::filesystem::permissions(_folder.path() / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        LogFileListener listener;
        EXPECT_EQ(platform::ERROR_ACCESS_DENIED, listener.open(folder + L"/locked", L"x"));
    }
}

TEST_F(LogFileListenerTest, ReopeningStartsANewFileBesideTheOldOne)
{
    EXPECT_TRUE(_listener.filePath().empty());
    ASSERT_EQ(0u, open());
    EXPECT_EQ(file().wstring(), _listener.filePath());
    logLines(3);
    (void)_listener.close(); // the file is checked below, or the test is over
    EXPECT_EQ(file().wstring(), _listener.filePath()) << "kept after closing, to be shown";
    ASSERT_EQ(0u, open());
    EXPECT_EQ(file("test-1").wstring(), _listener.filePath());
    logLines(1, 7);
    (void)_listener.close(); // the file is checked below, or the test is over
    EXPECT_TRUE(hasLines(fileText(file()), 3, 0)) << "the old file is kept as it was";
    EXPECT_FALSE(hasLines(fileText(file()), 1, 7));
    EXPECT_TRUE(hasLines(fileText(file("test-1")), 1, 7));
    EXPECT_FALSE(hasLines(fileText(file("test-1")), 1, 0));
}

// The log folder may be the shared temporary folder, where another user can plant a file or a
// symbolic link under the name the program will use next: the listener never opens, follows or
// truncates anything that is there, and its file is for its owner's eyes only.
TEST_F(LogFileListenerTest, ANameThatIsTakenIsNeverOpenedNorFollowed)
{
    const std::filesystem::path victim = _folder.path() / "victim";
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, file());
    std::filesystem::create_symlink(_folder.path() / "made-through-a-link", file("test-1"));
    std::ofstream(file("test-2")) << "someone else's";

    ASSERT_EQ(0u, open());
    EXPECT_EQ(file("test-3").wstring(), _listener.filePath());
    logLines(2);
    (void)_listener.close(); // the file is checked below, or the test is over

    EXPECT_EQ("precious", fileText(victim));
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_FALSE(std::filesystem::exists(_folder.path() / "made-through-a-link")) << "a dangling link is not followed";
    EXPECT_EQ("someone else's", fileText(file("test-2")));
    EXPECT_TRUE(hasLines(fileText(file("test-3")), 2));
    const auto permissions = std::filesystem::status(file("test-3")).permissions();
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
              permissions & std::filesystem::perms::all);
}

TEST_F(LogFileListenerTest, WhenEveryNameIsTakenTheOpenFails)
{
    std::ofstream(file()) << "x";
    for (int i = 1; i <= LogFileListener::kMaxNameCounter; ++i)
        std::ofstream(file(("test-" + std::to_string(i)).c_str())) << "x";
    EXPECT_EQ(ERROR_FILE_EXISTS, open());
    EXPECT_FALSE(_listener.isOpen());
    EXPECT_TRUE(_listener.filePath().empty());
    const std::string beyond = "test-" + std::to_string(LogFileListener::kMaxNameCounter + 1);
    EXPECT_FALSE(std::filesystem::exists(file(beyond.c_str())));
}

TEST_F(LogFileListenerTest, AttachesToTheBeacon)
{
    EXPECT_EQ(1225u, _listener.attach()) << "no beacon";
    LogBeacon beacon;
    activeLogBeacon = &beacon;
    EXPECT_EQ(0u, _listener.attach());
    EXPECT_EQ(platform::ERROR_ALREADY_INITIALIZED, _listener.attach());
    EXPECT_EQ(0u, _listener.close()) << "no file: the detach's result";
    EXPECT_EQ(platform::ERROR_NOT_CONNECTED, _listener.detach());

    ASSERT_EQ(0u, open());
    ASSERT_EQ(0u, _listener.attach());
    std::thread([] { logMessage("Worker::run", LogVerbosity::Information, L"from %s", L"worker"); }).join();
    EXPECT_FALSE(fileText(file()).find("from worker") != std::string::npos) << "written when the UI thread dispatches";
    pumpLogMessages();
    EXPECT_NE(std::string::npos, fileText(file()).find("|16|Worker::run|from worker\r\n"));
    (void)_listener.close(); // the file is checked below, or the test is over
    EXPECT_FALSE(_listener.isAttached());
    activeLogBeacon = nullptr;
}

TEST_F(LogFileListenerTest, EveryLineQueuedBeforeStopWriterIsInTheFile)
{
    ASSERT_EQ(0u, open());
    EXPECT_EQ(0u, _listener.stopWriter()) << "direct mode: nothing to stop";
    ASSERT_EQ(0u, _listener.startWriter());
    EXPECT_TRUE(_listener.isBackground());
    EXPECT_EQ("Background Log Writer",
              static_cast<kem::windows::system::threading::ThreadCore&>(_listener.writer()).getName());
    logLines(2000);
    EXPECT_EQ(0u, _listener.stopWriter());
    EXPECT_FALSE(_listener.isBackground());
    EXPECT_TRUE(_listener.writer().getState() == ThreadState::Stopped);
    EXPECT_TRUE(hasLines(fileText(file()), 2000)) << "all of them, in order";

    logLines(1, 2000);
    EXPECT_TRUE(hasLines(fileText(file()), 1, 2000)) << "direct mode again";
    (void)_listener.close(); // the file is checked below, or the test is over
}

TEST_F(LogFileListenerTest, AWriterThatEndedOnItsOwnLosesNoLine)
{
    ASSERT_EQ(0u, open());
    ASSERT_EQ(0u, _listener.startWriter());
    logLines(50);
    _listener.writer().getAdapter()->notifyShutdown(); // the writer leaves without its owner
    waitUntilEnded(_listener.writer());
    EXPECT_TRUE(_listener.isBackground());

    logLines(1, 50);
    EXPECT_FALSE(_listener.isBackground()) << "back in direct mode";
    EXPECT_TRUE(hasLines(fileText(file()), 51));

    ASSERT_EQ(0u, _listener.startWriter());
    _listener.writer().getAdapter()->notifyShutdown();
    waitUntilEnded(_listener.writer());
    logLines(1, 51); // queued or written, but not lost
    EXPECT_EQ(0u, _listener.stopWriter());
    EXPECT_FALSE(_listener.isBackground());
    (void)_listener.close(); // the file is checked below, or the test is over
    EXPECT_TRUE(hasLines(fileText(file()), 52));

    ASSERT_EQ(0u, open("reopened"));
    logLines(1, 99);
    (void)_listener.close(); // the file is checked below, or the test is over
    EXPECT_TRUE(hasLines(fileText(file("reopened")), 1, 99)) << "a reopened file gets its lines";
}

TEST_F(LogFileListenerTest, DestroyingAnOpenListenerWritesItsQueueAndNoClosingLine)
{
    {
        LogFileListener listener;
        ASSERT_EQ(0u, listener.open(_folder.path().wstring(), L"destroyed"));
        ASSERT_EQ(0u, listener.startWriter());
        listener.onLog(LogVerbosity::Debug2, timeOf(2026, 1), L"Test::line", L"queued");
    }
    const std::string text = fileText(file("destroyed"));
    EXPECT_NE(std::string::npos, text.find("|Test::line|queued\r\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("Log file closed")) << text;
}

TEST_F(LogFileListenerTest, AnotherInstancesQueueMutexDoesNotBlockThisOne)
{
    const k::UniqueHandle release(k::createEvent(true, false));
    const k::UniqueHandle held(k::createEvent(true, false));
    std::thread other([&] {
        const k::UniqueHandle mutex(k::createMutex(true, L"message queue mutex"));
        (void)k::setEvent(held.get()); // the test's own event is open
        // Signalled by the test; no time limit, no failure.
        (void)k::waitForSingleObject(release.get(), platform::INFINITE);
        (void)k::releaseMutex(mutex.get()); // the test owns it here
    });
    (void)k::waitForSingleObject(held.get(),
                                 platform::INFINITE); // signalled by the test; no time limit, no failure

    ASSERT_EQ(0u, open());
    ASSERT_EQ(0u, _listener.startWriter());
    logLines(10);
    (void)_listener.stopWriter(); // what it leaves is checked below
    EXPECT_TRUE(hasLines(fileText(file()), 10));

    (void)k::setEvent(release.get()); // the test's own event is open
    other.join();
    (void)_listener.close(); // the file is checked below, or the test is over
}

TEST(LogFileWriteThreadTest, AFailedWaitEndsTheWriter)
{
    struct Case {
        std::uint32_t error;
        std::uint32_t exitCode;
    };
    const Case cases[] = {
        {0, LogFileWriteThread::kWaitFailedExit},
        {platform::ERROR_INVALID_HANDLE, platform::ERROR_INVALID_HANDLE},
        {platform::ERROR_CANCELLED, 0},
    };
    for (const Case& c : cases) {
        ThreadImpl<ScriptedWriter> writer;
        ScriptedWriter& adapter = *static_cast<ScriptedWriter*>(writer.getAdapter());
        adapter.script = [&] {
            if (adapter.waits > 1)
                return platform::WAIT_OBJECT_0; // a spinning writer would come back here: let it go
            k::setLastError(c.error);
            return platform::WAIT_FAILED;
        };
        std::ofstream stream;
        ASSERT_EQ(0u, writer.create("Background Log Writer", &stream));
        waitUntilEnded(writer);
        EXPECT_EQ(1, adapter.waits.load()) << "error " << c.error;
        EXPECT_EQ(c.exitCode, writer.getExitCode()) << "error " << c.error;
    }
}

TEST(LogFileWriteThreadTest, ANewWriterWritesTheLinesTheLastOneLeftQueued)
{
    ormid::testing::TemporaryFolder folder;
    std::ofstream stream(folder.path() / "left.log", std::ios::binary);
    ThreadImpl<ScriptedWriter> writer;
    ScriptedWriter& adapter = *static_cast<ScriptedWriter*>(writer.getAdapter());

    // The first writer's wait fails while a line is queued: it ends and leaves the line.
    const HeldWait failing(adapter, platform::WAIT_FAILED, platform::ERROR_INVALID_HANDLE);
    ASSERT_EQ(0u, writer.create("Background Log Writer", &stream));
    failing.untilWaiting();
    ASSERT_TRUE(adapter.enqueue("left\r\n"));
    failing.release();
    waitUntilEnded(writer);

    // The next writer wakes for it without a further line; its second wait comes after the drain.
    const k::UniqueHandle drained(k::createEvent(true, false));
    std::atomic<int> calls{0};
    adapter.script = [&] {
        if (calls++ > 0)
            (void)k::setEvent(drained.get()); // the test's own event is open
        return adapter.realWait();
    };
    ASSERT_EQ(0u, writer.create("Background Log Writer", &stream));
    EXPECT_EQ(platform::WAIT_OBJECT_0, k::waitForSingleObject(drained.get(), 10000)) << "the writer never woke";
    (void)writer.shutdown(2000); // the thread is not looked at again
    stream.close();
    EXPECT_EQ("left\r\n", fileText(folder.path() / "left.log"));
}

TEST(LogFileWriteThreadTest, QueueOperationsAreRefusedOnceStopping)
{
    ThreadImpl<ScriptedWriter> writer;
    ScriptedWriter& adapter = *static_cast<ScriptedWriter*>(writer.getAdapter());
    const HeldWait stopping(adapter, platform::WAIT_OBJECT_0);
    std::ofstream stream;
    ASSERT_EQ(0u, writer.create("Background Log Writer", &stream));
    stopping.untilWaiting();

    EXPECT_TRUE(adapter.enqueue("line\r\n"));
    std::size_t count = 0;
    EXPECT_EQ(0u, adapter.pendingCount(count));
    EXPECT_EQ(1u, count);
    adapter.notifyShutdown();
    EXPECT_FALSE(adapter.enqueue("lost\r\n"));
    EXPECT_EQ(platform::ERROR_CANCELLED, adapter.pendingCount(count));
    EXPECT_EQ(platform::ERROR_CANCELLED, adapter.writePending(count));
    stopping.release();
    waitUntilEnded(writer);
    EXPECT_EQ(0u, writer.getExitCode());
}
