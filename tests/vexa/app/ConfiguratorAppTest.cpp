/*
 * Tests the program's application object: how the command line and the LAN group decide its admin
 * and debug modes, and how its log file is opened under TEMP or reported on the error stream when
 * it cannot be. Each test builds the object through the fixture's app(), which keeps the argument
 * storage alive for as long as the object. The fixture's destructor then tears it down in a fixed
 * order.
 */
#include "vexa/app/ConfiguratorApp.h"

#include "vexa/logic/LogSettings.h"

#include "foundation/logging/LogBeacon.h"
#include "platform/messaging/Queue.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace {

// The application object over a command line, with the LAN group given.
class ConfiguratorAppTest : public ::testing::Test {
protected:
    // Builds a new application over the given switches, replacing any earlier one in the same
    // test. The LAN group source returns the given group, captured by value, so the lambda does
    // not depend on this call's arguments.
    ormid::vexa::ConfiguratorApp& app(std::vector<std::string> words, std::wstring lanGroup = L"WORKGROUP")
    {
        // The words are stored before the pointers are taken: argv points into these strings, so
        // they must not change while the application lives.
        _words = std::move(words);
        // The program name takes argv[0], so an empty word list still gives argc 1.
        _words.insert(_words.begin(), "vexa");
        _argv.clear();
        for (std::string& word : _words)
            _argv.push_back(word.data());
        // The null terminator follows the C convention for argv but is not counted in argc.
        _argv.push_back(nullptr);
        _argc = static_cast<int>(_words.size());
        _app = std::make_unique<ormid::vexa::ConfiguratorApp>(_argc, _argv.data());
        _app->setLanGroupSource([lanGroup] { return lanGroup; });
        return *_app;
    }

    // Order matters: the application goes first, then the global beacon pointer is cleared, then
    // queued messages are dispatched so none from this test are left in the queue.
    ~ConfiguratorAppTest() override
    {
        _app.reset();
        kem::windows::logging::activeLogBeacon = nullptr;
        ormid::platform::messaging::dispatchPendingMessages();
    }

    ormid::testing::TemporaryFolder _folder;
    ormid::testing::ScopedEnvironment _environment;

private:
    std::vector<std::string> _words;
    std::vector<char*> _argv;
    int _argc = 0;
    std::unique_ptr<ormid::vexa::ConfiguratorApp> _app;
};

// Lists every entry directly inside the folder, without filtering by name or descending into
// subfolders.
std::vector<std::filesystem::path> logFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    return files;
}

} // namespace

TEST_F(ConfiguratorAppTest, ModesAreDecidedOnceFromTheSwitchesAndTheExactGroup)
{
    // Admin mode needs the group to equal QWN exactly; QWNA, which only begins with it, does not
    // qualify.
    EXPECT_TRUE(app({}, L"QWN").isAdminMode());
    EXPECT_FALSE(app({}, L"QWNA").isAdminMode());
    // -noadmin overrides a matching group, and a later -admin overrides -noadmin even under the
    // default WORKGROUP.
    EXPECT_FALSE(app({"-noadmin"}, L"QWN").isAdminMode());
    EXPECT_TRUE(app({"-noadmin", "-admin"}).isAdminMode());
    EXPECT_FALSE(app({"-showlog"}).isDebugMode());

    ormid::vexa::ConfiguratorApp& debug = app({"-debug"});
    EXPECT_TRUE(debug.isDebugMode());
    EXPECT_FALSE(debug.isAdminMode());
    // The mode was already decided, so pointing the source at QWN afterwards changes nothing.
    debug.setLanGroupSource([] { return std::wstring(L"QWN"); });
    EXPECT_FALSE(debug.isAdminMode()) << "kept for the run";
}

TEST_F(ConfiguratorAppTest, LogFileIsOpenedAtEveryStartUnderTheStartTimeWithoutTheApplicationVerbosities)
{
    // With TEMP pointing at the empty temporary folder, the single file found afterwards must be
    // the log.
    _environment.set("TEMP", _folder.path().string());
    ormid::vexa::ConfiguratorApp& vexaApp = app({});
    vexaApp.initializeLog();
    ASSERT_EQ(0u, vexaApp.logOpenResult());
    EXPECT_TRUE(vexaApp.writerStarted());
    EXPECT_EQ(0xF0FF, vexaApp.logFile().getFilter());
    const auto files = logFiles(_folder.path());
    ASSERT_EQ(1u, files.size());
    EXPECT_TRUE(
        std::regex_match(files[0].filename().string(), std::regex("Ormid-Configurator_DEBUG-[0-9]{8}_[0-9]{6}\\.log")))
        << files[0];

    (void)vexaApp.logFile().stopWriter();
    kem::windows::logging::pumpLogMessages();
    (void)vexaApp.logFile().stopWriter();
    std::ifstream in(files[0]);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("ConfiguratorApp::initializeLog|                       CONFIGURATION"));
    EXPECT_NE(std::string::npos, text.find("USBXpress Info"));
}

TEST_F(ConfiguratorAppTest, LogFileThatCannotBeOpenedIsReportedOnTheTraceOutput)
{
    // A subfolder that was never created makes the open fail.
    _environment.set("TEMP", (_folder.path() / "missing").string());
    std::wstringstream trace;
    // The error stream is captured only around initializeLog and restored before the checks, so
    // test output is not swallowed.
    std::wstreambuf* previous = std::wcerr.rdbuf(trace.rdbuf());
    ormid::vexa::ConfiguratorApp& vexaApp = app({});
    vexaApp.initializeLog();
    std::wcerr.rdbuf(previous);
    EXPECT_NE(0u, vexaApp.logOpenResult());
    EXPECT_FALSE(vexaApp.logFile().isOpen());
    EXPECT_FALSE(vexaApp.writerStarted());
    EXPECT_NE(std::wstring::npos, trace.str().find(L"cannot open the log file")) << trace.str();
}
