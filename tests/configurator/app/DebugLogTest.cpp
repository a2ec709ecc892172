/*
 * Tests the debug_log helpers. logFolder resolves the Debug.LogLocation setting, logBaseName
 * builds the file name from a local time, and fileMask chooses the listener's filter. openDebugLog
 * checks the folder and file, then opens and attaches a LogFileListener and writes the banner. The
 * fixture's LogEnvironment is the system environment with a fixed clock and fixed banner facts.
 * Tests either replace its exists and writable probes to simulate filesystem states or use the
 * real filesystem under the temporary TEMP.
 */
#include "configurator/app/DebugLog.h"

#include "../ShellTestSupport.h"
#include "configurator/common/ConfigKeys.h"
#include "foundation/logging/LogBeacon.h"
#include "platform/kernel/Errors.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

using namespace ormid::debug_log;
namespace fs = std::filesystem;
using kem::windows::config::ConfigMgr;
namespace keys = ormid::configurator_keys;

// tm_mon counts from zero and tm_year from 1900, so logBaseName must undo both to produce the name
// expected by expectedFile and the name test.
std::tm noon()
{
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 12;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    return time;
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps the "\r\n" line ends that the checks below search for.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DebugLogTest : public ::testing::Test {
protected:
    DebugLogTest()
    {
        _environment.set("TEMP", _temp.path().string());
        kem::windows::logging::activeLogBeacon = &_beacon;
        _world = systemEnvironment();
        // A fixed clock and fixed banner facts make the log's file name and banner text
        // predictable.
        _world.localTime = noon;
        _world.bannerFacts = [] {
            ormid::configuration_log::BannerFacts facts;
            facts.osName = L"Test OS";
            facts.adminMode = true;
            return facts;
        };
    }
    ~DebugLogTest() override
    {
        (void)_file.close(); // the file is checked below, or the test is over
        kem::windows::logging::activeLogBeacon = nullptr;
    }

    // This name must agree with noon(): prefix, then date digits, an underscore and 140509 for
    // 14:05:09.
    fs::path expectedFile() const { return _temp.path() / "Ormid-Configurator_DEBUG-20261212_140509.log"; }

    ormid::testing::TemporaryFolder _temp;
    ormid::testing::ScopedEnvironment _environment;
    kem::windows::logging::LogBeacon _beacon;
    ConfigMgr _settings;
    kem::windows::logging::LogFileListener _file;
    LogEnvironment _world;
};

TEST_F(DebugLogTest, FolderIsTheSettingWithOnlyTempExpanded)
{
    const std::wstring temp = _temp.path().wstring();
    const struct {
        const char* name;
        std::optional<std::wstring> setting;
        std::wstring folder;
    } cases[] = {
        {"absent", std::nullopt, temp},
        {"empty", L"", temp},
        {"%TEMP%", L"%TEMP%", temp},
        {"%temp% in lower case", L"%temp%", temp},
        {"%TEMP% with a subfolder is taken literally", L"%TEMP%/logs", L"%TEMP%/logs"},
        {"another folder", L"/var/tmp", L"/var/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store per case, so that the "absent" case really has no Debug.LogLocation key.
        ConfigMgr settings;
        if (c.setting)
            settings.set(keys::kDebugLogLocation, *c.setting);
        // Only a setting that is exactly %TEMP%, in any case, is expanded; absent or empty falls
        // back to TEMP, and anything longer is used as written.
        EXPECT_EQ(logFolder(settings), c.folder);
    }
}

TEST_F(DebugLogTest, NameIsThePrefixAndTheLocalTime)
{
    EXPECT_EQ(logBaseName(noon()), L"Ormid-Configurator_DEBUG-20261212_140509");
}

TEST_F(DebugLogTest, OpensTheFileWithTheBannerAndAttachesIt)
{
    _settings.set(keys::kDebugLogLocation, std::wstring(L"%temp%"));
    // openDebugLog returns 0 on success and an error code otherwise.
    ASSERT_EQ(0u, openDebugLog(_file, _settings, true, _world));
    EXPECT_TRUE(_file.isAttached());
    // In debug mode the filter is 0xFFFF whatever Debug.LogFilter says.
    EXPECT_EQ(_file.getFilter(), 0xFFFF);
    // The listener writes on its own thread; pumping first makes the banner reach the file before
    // it is read.
    kem::windows::logging::pumpLogMessages();
    const std::string text = contents(expectedFile());
    // Each banner line is written with the "|ConfiguratorApp::openLog|" tag and ends in "\r\n".
    EXPECT_NE(text.find("|ConfiguratorApp::openLog|                       CONFIGURATION\r\n"), std::string::npos);
    EXPECT_NE(text.find("OS Name                       : Test OS"), std::string::npos);
    EXPECT_NE(text.find("Admin                         : Yes"), std::string::npos);
}

TEST_F(DebugLogTest, MaskOutsideDebugModeIsTheLogFilter)
{
    _settings.set(keys::kDebugLogFilter, 0x30);
    EXPECT_EQ(fileMask(_settings, false), 0x30);
    EXPECT_EQ(fileMask(_settings, true), 0xFFFF);
    ConfigMgr without;
    // Outside debug mode the Debug.LogFilter value is used, and an absent setting also gives
    // 0xFFFF.
    EXPECT_EQ(fileMask(without, false), 0xFFFF);
}

TEST_F(DebugLogTest, FolderThatCannotBeUsedIsReportedAndNothingIsOpened)
{
    const fs::path folder = _temp.path() / "logs";
    fs::create_directory(folder);
    const fs::path file = folder / "Ormid-Configurator_DEBUG-20261212_140509.log";
    const struct {
        const char* name;
        bool folderExists, folderWritable, fileExists, fileWritable;
        std::uint32_t result;
    } cases[] = {
        {"no such folder", false, false, false, false, ormid::platform::ERROR_PATH_NOT_FOUND},
        {"folder not writable", true, false, false, false, ormid::platform::ERROR_ACCESS_DENIED},
        {"a read-only file of the whole name", true, true, true, false, ormid::platform::ERROR_ACCESS_DENIED},
    };
    _settings.set(keys::kDebugLogLocation, folder.wstring());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogEnvironment world = _world;
        // The probes answer for the full log file path with the file flags and for any other path
        // with the folder flags.
        world.exists = [&](const std::wstring& path) { return path == file.wstring() ? c.fileExists : c.folderExists; };
        world.writable = [&](const std::wstring& path) {
            return path == file.wstring() ? c.fileWritable : c.folderWritable;
        };
        // No folder yields path not found; a folder that cannot be written, or a read-only file of
        // the same name, yields access denied.
        EXPECT_EQ(openDebugLog(_file, _settings, true, world), c.result);
        // The same _file is reused across cases, so each failure must leave it neither open nor
        // attached.
        EXPECT_FALSE(_file.isOpen());
        EXPECT_FALSE(_file.isAttached());
    }
}

TEST_F(DebugLogTest, MissingFolderOfTheRealFileSystemIsPathNotFound)
{
    // "%TEMP%/logs" is taken literally, so the real exists check finds no such folder.
    _settings.set(keys::kDebugLogLocation, std::wstring(L"%TEMP%/logs"));
    EXPECT_EQ(openDebugLog(_file, _settings, true, _world), ormid::platform::ERROR_PATH_NOT_FOUND);
}

TEST_F(DebugLogTest, UnwritableFolderOfTheRealFileSystemIsAccessDenied)
{
    // The superuser ignores the permission bits, so the access-denied result cannot appear under
    // it.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const fs::path folder = _temp.path() / "closed";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    _settings.set(keys::kDebugLogLocation, folder.wstring());
    EXPECT_EQ(openDebugLog(_file, _settings, true, _world), ormid::platform::ERROR_ACCESS_DENIED);
    // Restoring the permissions lets the temporary folder be removed afterwards.
    fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(DebugLogTest, AFailedOpenOfTheListenerIsPassedOn)
{
    // The "folder" is a file: the checks pass, the listener refuses it.
    const fs::path notAFolder = _temp.path() / "file";
    std::ofstream(notAFolder) << "x";
    _settings.set(keys::kDebugLogLocation, notAFolder.wstring());
    kem::windows::logging::LogFileListener direct;
    // Opening the listener directly yields its own error code, which openDebugLog must return
    // unchanged when its checks pass but the open fails.
    const std::uint32_t refused = direct.open(notAFolder.wstring(), L"probe");
    ASSERT_NE(refused, 0u);
    EXPECT_EQ(openDebugLog(_file, _settings, true, _world), refused);
    EXPECT_FALSE(_file.isAttached());
}

} // namespace
