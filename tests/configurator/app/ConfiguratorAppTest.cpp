/*
 * Tests the ConfiguratorApp object outside its start-up. The fixture points TEMP at a folder of
 * its own, sets a global log beacon, resets the logging settings and only then connects the
 * settings store's change signal to onConfigChange. As a result, only changes made by a test reach
 * the app. Tests drive the app through setLogging, setTraceOutput, onCommand, checkSettingsStore,
 * tellSettingsStore and ExitInstance. They read the outcome from what the scripted user was shown
 * (task dialogs, message boxes, opened documents) and from the files in the temporary folder.
 */
#include "configurator/app/ConfiguratorApp.h"

#include "../ShellTestSupport.h"
#include "configurator/common/ConfigKeys.h"
#include "configurator/frame/FrameCommands.h"
#include "controls/HelpDocument.h"
#include "foundation/logging/LogBeacon.h"
#include "platform/messaging/Queue.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/qt/TraceConsole.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace keys = ormid::configurator_keys;
namespace fs = std::filesystem;
using ormid::platform::qt::ScopedUserInteraction;
using ormid::platform::qt::ScriptedUserInteraction;

// The application object outside its start-up: its log file, trace console and commands, on the
// program's settings store in a registry of the test's own.
class ConfiguratorAppTest : public ::testing::Test {
protected:
    // _installed is built from _user, which is declared before it and so is already constructed;
    // the same declaration order lets _app use _dialogs and the argv members.
    ConfiguratorAppTest() : _installed(_user)
    {
        // With TEMP here, a log location of %TEMP% resolves into this test's folder, so logFiles
        // counts only logs this test made.
        _environment.set("TEMP", _temp.path().string());
        kem::windows::logging::activeLogBeacon = &_beacon;
        // These sets come before the connection below, so they reset the shared store without
        // notifying _app.
        settings().set(keys::kDebugLogLocation, std::wstring(keys::kTempFolder));
        settings().set(keys::kDebugLogging, false);
        _connection =
            settings().connect([this](const std::wstring& key, const kem::windows::config::ConfigValue& value) {
                _app.onConfigChange(key, value);
            });
    }
    ~ConfiguratorAppTest() override
    {
        // Disconnecting first keeps teardown's setting changes from reaching _app. The log is then
        // closed and the global beacon pointer cleared while _beacon still exists.
        _connection.disconnect();
        (void)_app.logFile().close();
        kem::windows::logging::activeLogBeacon = nullptr;
    }

    // ConfigMgr::instance is one store shared by every test, which is why the constructor rewrites
    // the keys the tests depend on.
    static kem::windows::config::ConfigMgr& settings() { return kem::windows::config::ConfigMgr::instance(); }

    // Sets Debug.Logging and delivers the change notice, as the UI thread's queue does.
    void setLogging(bool on)
    {
        settings().set(keys::kDebugLogging, on);
        // Without dispatching, the change notice would still be queued and the checks would see
        // the log as it was before the set.
        ormid::platform::messaging::dispatchPendingMessages();
    }

    std::size_t logFiles() const
    {
        // Each entry in the temporary folder counts, so every log file opened adds one.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(_temp.path()), fs::directory_iterator()));
    }

    ScriptedUserInteraction _user;
    ScopedUserInteraction _installed;
    ormid::shell_testing::ScopedRegistry _registry;
    ormid::testing::TemporaryFolder _temp;
    ormid::testing::ScopedEnvironment _environment;
    kem::windows::logging::LogBeacon _beacon;
    ormid::shell_testing::FakeProgramDialogs _dialogs;
    int _argc = 1;
    // Thirteen characters hold "configurator" and its terminating NUL.
    char _name[13] = "configurator";
    // argv ends with a null pointer, as a real main's argv does.
    char* _argv[2] = {_name, nullptr};
    ConfiguratorApp _app{_argc, _argv, _dialogs};
    // A scoped_connection also disconnects when destroyed; the destructor disconnects earlier so
    // that _app is never reached during teardown.
    boost::signals2::scoped_connection _connection;
};

TEST_F(ConfiguratorAppTest, TheLogFileFollowsTheLoggingSetting)
{
    setLogging(true);
    EXPECT_TRUE(_app.logFile().isOpen());
    EXPECT_TRUE(_app.logFile().isAttached());
    EXPECT_TRUE(_app.logFile().isBackground()) << "written by its own thread";
    EXPECT_EQ(logFiles(), 1u);
    // Setting the same value again must not open a second file.
    setLogging(true);
    EXPECT_EQ(logFiles(), 1u) << "already open: nothing more";
    setLogging(false);
    EXPECT_FALSE(_app.logFile().isOpen());
    EXPECT_FALSE(_app.logFile().isAttached());
    EXPECT_TRUE(_user.taskDialogs().empty());
}

TEST_F(ConfiguratorAppTest, ALogFileThatCannotBeOpenedLaterIsToldWithContinueOnly)
{
    // A subfolder that does not exist makes the open fail when logging turns on, which must
    // produce exactly one task dialog offering only Continue (id 201).
    settings().set(keys::kDebugLogLocation, (_temp.path() / "missing").wstring());
    setLogging(true);
    EXPECT_FALSE(_app.logFile().isOpen());
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    const auto& dialog = _user.taskDialogs()[0];
    EXPECT_EQ(dialog.mainInstruction, L"Failed to open local log file.");
    EXPECT_EQ(dialog.content, L"");
    EXPECT_EQ(dialog.expandedInformation, L"The system cannot find the path specified.\r\n");
    ASSERT_EQ(dialog.buttons.size(), 1u);
    EXPECT_EQ(dialog.buttons[0].id, 201);
    EXPECT_EQ(dialog.buttons[0].text, L"Continue\nNo log file will be created.");
}

TEST_F(ConfiguratorAppTest, TraceOutputToggles)
{
    EXPECT_FALSE(_app.traceOutputOpen());
    _app.setTraceOutput();
    EXPECT_TRUE(_app.traceOutputOpen());
    EXPECT_TRUE(ormid::platform::qt::console::exists());
    EXPECT_FALSE(ormid::platform::qt::console::cursorVisible());
    _app.setTraceOutput();
    EXPECT_FALSE(_app.traceOutputOpen());
    EXPECT_FALSE(ormid::platform::qt::console::exists());
}

TEST_F(ConfiguratorAppTest, ApplicationCommands)
{
    EXPECT_TRUE(_app.onCommand(ormid::frame_commands::kHelp));
    ASSERT_EQ(_user.openedDocuments().size(), 1u);
    // The user guide's path is passed with forward slashes only; the next check rejects any
    // backslash.
    EXPECT_TRUE(_user.openedDocuments()[0].ends_with(L"/UserGuide.pdf"));
    EXPECT_EQ(_user.openedDocuments()[0].find(L'\\'), std::wstring::npos);
    EXPECT_TRUE(_app.onCommand(ormid::frame_commands::kAppAbout));
    EXPECT_TRUE(_app.onCommand(ormid::frame_commands::kSystemInfo));
    // About and SystemInfo are handed to the program dialogs in the order they were asked for.
    EXPECT_EQ(_dialogs.asked, (std::vector<std::wstring>{L"About", L"SystemInfo"}));
    // kConnect is not one of the app's commands, so onCommand reports it as unhandled.
    EXPECT_FALSE(_app.onCommand(ormid::frame_commands::kConnect));
}

TEST_F(ConfiguratorAppTest, AUserGuideThatCannotBeOpenedIsToldWithTheFileLookedFor)
{
    // When the shell reports file not found, the message shown must be built by notOpenedText from
    // the exact path that was tried.
    _user.setShellOpenResult(ormid::platform::qt::ShellFileNotFound);
    EXPECT_TRUE(_app.onCommand(ormid::frame_commands::kHelp));
    ASSERT_EQ(_user.openedDocuments().size(), 1u);
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    EXPECT_EQ(_user.messageBoxes()[0].text, ormid::help_document::notOpenedText(_user.openedDocuments()[0]));
    EXPECT_NE(_user.messageBoxes()[0].text.find(L"/UserGuide.pdf"), std::wstring::npos);
}

// The settings file as the program meets it: told once at start-up when it was damaged, and at
// exit when the settings could not be saved.
TEST_F(ConfiguratorAppTest, ADamagedSettingsFileIsToldOnceNamingBothFiles)
{
    const fs::path file = _registry.folder() / "registry.db";
    // Plain text where the settings database should be makes the check treat the file as damaged.
    std::ofstream(file) << "no settings in here, and no database either, only some text to fill a header";
    _app.checkSettingsStore();
    _app.tellSettingsStore();
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    const std::wstring& text = _user.messageBoxes()[0].text;
    // The damaged file is kept aside under its own name plus ".damaged-"; the message names both
    // that file and the new one in its place.
    EXPECT_NE(text.find(file.wstring() + L".damaged-"), std::wstring::npos) << "the file kept aside";
    EXPECT_NE(text.find(L"in its place:\n" + file.wstring() + L"\n"), std::wstring::npos) << "the new file";

    // ExitInstance still returns kStartupFailed here, while the save to the new file succeeds, so
    // no second box appears.
    EXPECT_EQ(_app.ExitInstance(), ConfiguratorApp::kStartupFailed);
    EXPECT_EQ(_user.messageBoxes().size(), 1u) << "the new file keeps the settings";
    // A separate ConfigMgr loads the settings root back from the registry to prove the exit saved
    // them.
    kem::windows::config::ConfigMgr loaded;
    EXPECT_EQ(0u, loaded.load(keys::kSettingsRoot));
    EXPECT_TRUE(loaded.contains(keys::kDebugLogLocation)) << "saved in the new file";
}

TEST_F(ConfiguratorAppTest, AnExitSaveThatFailsIsTold)
{
    // The settings file was usable at the start; by the exit its folder has become a file.
    _app.checkSettingsStore();
    const fs::path blocker = _temp.path() / "file";
    std::ofstream(blocker) << "x";
    // The registry file is redirected after the check to a path under a regular file, so only the
    // exit's save can fail.
    _environment.set(ormid::platform::registry::kRegistryFileVariable, (blocker / "registry.db").string());
    (void)_app.ExitInstance();
    ASSERT_EQ(_user.messageBoxes().size(), 1u);
    const auto& box = _user.messageBoxes()[0];
    EXPECT_EQ(box.caption, L"Configurator");
    EXPECT_EQ(box.icon, ormid::platform::qt::MessageIcon::Warning);
    EXPECT_EQ(box.text, L"The settings could not be saved to\n" + (blocker / "registry.db").wstring() +
                            L"\n\nThe system cannot find the path specified.\n\nThe changes made to them are lost.");
}

TEST_F(ConfiguratorAppTest, ASettingsFileThatCannotBeMadeIsToldOnce)
{
    const fs::path blocker = _temp.path() / "file";
    std::ofstream(blocker) << "x";
    _environment.set(ormid::platform::registry::kRegistryFileVariable, (blocker / "registry.db").string());
    // Here the path is blocked before the check, so the failure is reported once by
    // tellSettingsStore and not again when ExitInstance fails to save.
    _app.checkSettingsStore();
    _app.tellSettingsStore();
    (void)_app.ExitInstance();
    ASSERT_EQ(_user.messageBoxes().size(), 1u) << "not again at exit";
    EXPECT_EQ(_user.messageBoxes()[0].text, L"The settings file cannot be opened or created:\n" +
                                                (blocker / "registry.db").wstring() +
                                                L"\n\nThe system cannot find the path specified.\n\n"
                                                L"Settings will not be kept when Configurator closes.");
}

} // namespace
