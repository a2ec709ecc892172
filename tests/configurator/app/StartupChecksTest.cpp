/*
 * Tests the start-up checks that run a hardware-table load and a profile-schema load, each given
 * as a callable that fills an error list. When a table load returns ERROR_CRC, the user is asked
 * in a task dialog whether to use the table anyway. On "Use anyway" the table is loaded again with
 * the digest check skipped. Every other failure, a cancelled answer or a throwing loader shows a
 * failure dialog listing all errors so far and returns false. EarlyProductData runs the first
 * loads on a worker thread and replays their outcomes when the checks ask for them. The tests also
 * load the shipped data and report a missing data folder.
 */
#include "configurator/app/StartupChecks.h"

#include "../ShellTestSupport.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/system/KnownFolders.h"
#include "platform/text/CodePage.h"
#include "support/TestSupport.h"
#include "zq/ZQHWConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

using namespace ormid::startup_checks;
using ormid::platform::qt::IDCANCEL;
using ormid::platform::qt::ScopedUserInteraction;
using ormid::platform::qt::ScriptedUserInteraction;
using ormid::platform::qt::TaskIcon;

// A hardware table whose loads answer in turn and record whether the digest was checked.
struct ScriptedTable {
    // results are handed out in call order, while messages are appended to the error list on every
    // call.
    ScriptedTable(std::vector<std::uint32_t> results, std::vector<std::wstring> messages = {})
        : results(std::move(results)), messages(std::move(messages))
    {}

    std::vector<std::uint32_t> results;
    std::vector<std::wstring> messages;
    std::vector<bool> skips;

    // The returned callable captures this, so the table must outlive every load made through it.
    TableLoad load()
    {
        return [this](bool skipDigest, std::vector<std::wstring>& errors) {
            skips.push_back(skipDigest);
            errors.insert(errors.end(), messages.begin(), messages.end());
            // The call count picks the result, so a load past the scripted results makes at()
            // throw out_of_range.
            const std::uint32_t result = results.at(skips.size() - 1);
            // A scripted 0xFFFFFFFF stands for a loader that throws; its messages have already
            // been added by then.
            if (result == 0xFFFFFFFF)
                throw std::invalid_argument("stoi");
            return result;
        };
    }
};

class StartupChecksTest : public ::testing::Test {
protected:
    StartupChecksTest() : _installed(_user) {}

    ScriptedUserInteraction _user;
    ScopedUserInteraction _installed;
    // One error list per test, so the errors of a table load are still there for the schema load
    // that follows.
    std::vector<std::wstring> _errors;
};

TEST_F(StartupChecksTest, AGoodTableAsksNothing)
{
    // Result 0 means a single load with the digest checked and no dialog.
    ScriptedTable table({0});
    EXPECT_TRUE(loadHardwareTable(table.load(), _errors));
    EXPECT_EQ(table.skips, std::vector<bool>{false});
    EXPECT_TRUE(_user.taskDialogs().empty());
}

TEST_F(StartupChecksTest, AlteredTableAsksAndUseAnywayLoadsItWithoutTheDigest)
{
    ScriptedTable table({ormid::platform::ERROR_CRC, 0}, {L"digest differs"});
    // 201 is the id of the first command link, "Use anyway", so the table is loaded a second time
    // with skipDigest true.
    _user.answerTaskDialog(201);
    EXPECT_TRUE(loadHardwareTable(table.load(), _errors));
    EXPECT_EQ(table.skips, (std::vector<bool>{false, true}));
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    const auto& dialog = _user.taskDialogs()[0];
    EXPECT_EQ(dialog.title, L"Configurator");
    EXPECT_EQ(dialog.mainInstruction, L"XML configuration file has been altered.");
    EXPECT_EQ(dialog.content, L"Click cancel to exit the program.");
    EXPECT_EQ(dialog.mainIcon, TaskIcon::Error);
    EXPECT_TRUE(dialog.useCommandLinks);
    ASSERT_EQ(dialog.buttons.size(), 2u);
    EXPECT_EQ(dialog.buttons[0].id, 201);
    EXPECT_EQ(dialog.buttons[0].text, L"Use anyway\nInformation displayed may be inaccurate.");
    EXPECT_EQ(dialog.buttons[1].id, 202);
    EXPECT_EQ(dialog.buttons[1].text, L"Cancel\nConfigurator will exit.");
    // The expanded information holds each error followed by a newline: one message here gives
    // "digest differs\n".
    EXPECT_EQ(dialog.expandedInformation, L"digest differs\n");
    // Only the two command links are offered, with no common buttons.
    EXPECT_EQ(dialog.commonButtons, 0u);
}

TEST_F(StartupChecksTest, AlteredTableWithCancelOrClosedDialogEndsStartUp)
{
    // Both the Cancel link, 202, and a dialog closed with IDCANCEL end start-up after one load.
    for (const int answer : {202, int(IDCANCEL)}) {
        SCOPED_TRACE(answer);
        ScriptedTable table({ormid::platform::ERROR_CRC});
        _user.answerTaskDialog(answer);
        EXPECT_FALSE(loadHardwareTable(table.load(), _errors));
        EXPECT_EQ(table.skips, std::vector<bool>{false}) << "not loaded again";
    }
    // The last case scripts no messages, so the dialog has no details.
    EXPECT_EQ(_user.taskDialogs().back().expandedInformation, L"") << "no details without errors";
}

TEST_F(StartupChecksTest, OtherFailuresEndStartUpWithTheErrors)
{
    // Each case lists the scripted load results, the dialog answers to queue and how many dialogs
    // must appear.
    const struct {
        const char* name;
        std::vector<std::uint32_t> results;
        std::vector<int> answers;
        std::size_t dialogs;
    } cases[] = {
        {"file missing", {2}, {}, 1},
        {"not a hardware table", {13}, {}, 1},
        {"a parse error", {1006}, {}, 1},
        {"the second load after Use anyway fails", {ormid::platform::ERROR_CRC, 1006}, {201}, 2},
        {"the loader throws", {0xFFFFFFFF}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a user of its own, so the dialog count covers only that case.
        ScriptedUserInteraction user;
        ScopedUserInteraction installed(user);
        for (const int answer : c.answers)
            user.answerTaskDialog(answer);
        ScriptedTable table(c.results, {L"Line 3, column 7, message bad"});
        // The list already holds "earlier", so the details must start with the heading, then the
        // earlier errors, then the load's messages.
        std::vector<std::wstring> errors{L"earlier"};
        EXPECT_FALSE(loadHardwareTable(table.load(), errors));
        // The case that answers "Use anyway" shows two dialogs: the altered-table question, then
        // the failure.
        ASSERT_EQ(user.taskDialogs().size(), c.dialogs);
        const auto& dialog = user.taskDialogs().back();
        EXPECT_EQ(dialog.mainInstruction, L"The application failed to initialize properly.");
        EXPECT_EQ(dialog.content, L"Click close to exit the program.");
        EXPECT_EQ(dialog.commonButtons, ormid::platform::qt::TaskClose);
        EXPECT_TRUE(dialog.buttons.empty());
        // rfind with position 0 only matches at the start, so this is a prefix test.
        EXPECT_EQ(dialog.expandedInformation.rfind(L"Invalid XML configuration file.\nearlier\n", 0), 0u);
        EXPECT_NE(dialog.expandedInformation.find(L"Line 3, column 7, message bad\n"), std::wstring::npos);
    }
}

TEST_F(StartupChecksTest, SchemaFailureEndsStartUpWithEveryErrorSoFar)
{
    _errors = {L"from the table"};
    // A schema load that returns 2 fails, and its dialog lists the heading, the table's error and
    // then its own.
    EXPECT_FALSE(loadProfileSchema(
        [](std::vector<std::wstring>& errors) {
            errors.push_back(L"no schema");
            return 2u;
        },
        _errors));
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    EXPECT_EQ(_user.taskDialogs()[0].mainInstruction, L"The application failed to initialize properly.");
    EXPECT_EQ(_user.taskDialogs()[0].expandedInformation,
              L"Error loading XML schema file.\nfrom the table\nno schema\n");
    // A schema load that returns 0 passes with the same list.
    EXPECT_TRUE(loadProfileSchema([](std::vector<std::wstring>&) { return 0u; }, _errors));
}

TEST_F(StartupChecksTest, TheShippedDataLoads)
{
    // XML support is started before the real config.xml from the source tree's data folder is
    // loaded.
    ormid::shell_testing::startXml();
    const std::wstring folder = std::filesystem::path(ORMID_SOURCE_DIR).append("data").wstring();
    std::vector<std::wstring> errors;
    EXPECT_TRUE(loadHardwareTable(programTableLoad(folder + L"/config.xml", L""), errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(_user.taskDialogs().empty());
}

} // namespace

namespace {

// EarlyProductData runs the first table load and the schema load on a worker thread. The reload
// with the digest skipped, asked for after the answer 201, runs on the calling thread. The errors
// reach _errors in the order first, second, schema. The dialog shows only "first", the one error
// known when it opened.
TEST_F(StartupChecksTest, EarlyLoadsAreJudgedInTheirPlace)
{
    std::thread::id tableThread, secondThread, schemaThread;
    int tableLoads = 0;
    EarlyProductData early(
        [&](bool skipDigest, std::vector<std::wstring>& errors) {
            (skipDigest ? secondThread : tableThread) = std::this_thread::get_id();
            ++tableLoads;
            errors.push_back(skipDigest ? L"second" : L"first");
            return skipDigest ? 0u : ormid::platform::ERROR_CRC;
        },
        [&](std::vector<std::wstring>& errors) {
            schemaThread = std::this_thread::get_id();
            errors.push_back(L"schema");
            return 0u;
        });
    _user.answerTaskDialog(201);
    EXPECT_TRUE(loadHardwareTable(early.tableLoad(), _errors));
    EXPECT_TRUE(loadProfileSchema(early.schemaLoad(), _errors));
    EXPECT_EQ(tableLoads, 2);
    EXPECT_NE(tableThread, std::this_thread::get_id()) << "the first load ran on the worker";
    EXPECT_EQ(schemaThread, tableThread);
    EXPECT_EQ(secondThread, std::this_thread::get_id()) << "the load the user asked for runs here";
    EXPECT_EQ(_errors, (std::vector<std::wstring>{L"first", L"second", L"schema"}));
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    EXPECT_EQ(_user.taskDialogs()[0].expandedInformation, L"first\n");
}

TEST_F(StartupChecksTest, AnEarlyLoadThatThrowsFailsInItsPlace)
{
    // The early table load throws and the schema load returns 2, so both checks must fail when
    // they are replayed.
    EarlyProductData early(
        [](bool, std::vector<std::wstring>&) -> std::uint32_t { throw std::invalid_argument("stoi"); },
        [](std::vector<std::wstring>&) { return 2u; });
    EXPECT_FALSE(loadHardwareTable(early.tableLoad(), _errors));
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    // The exception's text, "stoi", appears under the table heading as an error.
    EXPECT_EQ(_user.taskDialogs()[0].expandedInformation, L"Invalid XML configuration file.\nstoi\n");
    EXPECT_FALSE(loadProfileSchema(early.schemaLoad(), _errors));
    EXPECT_EQ(_user.taskDialogs().back().expandedInformation.rfind(L"Error loading XML schema file.\n", 0), 0u);
}

TEST_F(StartupChecksTest, AnEmptyDataFolderIsNamedWithTheMissingTable)
{
    ormid::shell_testing::startXml();
    ormid::testing::TemporaryFolder empty;
    ormid::testing::ScopedEnvironment environment;
    // The data directory variable points at an empty temporary folder for this test only.
    environment.set(ormid::platform::system::kDataDirVariable, empty.path().string());
    const std::filesystem::path folder = empty.path() / "Ormid" / "Configurator";
    // dataFolder is that path with Ormid/Configurator appended and a trailing separator, which is
    // what appending an empty part gives.
    EXPECT_EQ(std::filesystem::path(dataFolder()), folder / "");
    // A table of its own: the program's may be loaded already.
    ZQHWConfig::Table table;
    // dataFolder ends with a separator, so appending config.xml gives the file's full path, turned
    // into a narrow string for initialize.
    const std::string path = ormid::platform::text::wideToAnsi(dataFolder() + L"config.xml");
    const TableLoad load = [&](bool skipDigest, std::vector<std::wstring>& errors) {
        std::vector<std::wstring> messages;
        // A real table load fails on the missing file, and its messages are copied into the shared
        // error list.
        const std::uint32_t result = table.initialize(path, "", skipDigest, &messages);
        errors.insert(errors.end(), messages.begin(), messages.end());
        return result;
    };
    EXPECT_FALSE(loadHardwareTable(load, _errors));
    ASSERT_EQ(_user.taskDialogs().size(), 1u);
    const std::string config = (folder / "config.xml").string();
    const std::string searched = folder.string();
    // The details name the file that could not be loaded and the folder that was searched, and say
    // that the folder does not exist.
    EXPECT_EQ(_user.taskDialogs()[0].expandedInformation,
              L"Invalid XML configuration file.\nUnable to load '" + std::wstring(config.begin(), config.end()) +
                  L"'\nThe file 'config.xml' is not in the folder '" + std::wstring(searched.begin(), searched.end()) +
                  L"', which does not exist.\n");
}

} // namespace
