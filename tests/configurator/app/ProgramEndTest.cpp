// The Configurator program as a process: it ends through its exit when a signal asks it to (the
// settings saved, the log closed; status 0, or during a start-up question 1 as after its Cancel), a
// close while a save is pending is refused and the program ends after the save with the close and
// its answer, and without a display, or with one that does not answer, it says so in one line and
// ends with status 1.

#include "platform/qt/Display.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/X11Displays.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace registry = ormid::platform::registry;
using ormid::testing::ChildProcess;

const std::vector<std::wstring> kPollingKey{L"Software", L"Ormid", L"Configurator", L"Config", L"Vexa"};
const std::vector<std::wstring> kMessagingKey{L"Software", L"Ormid", L"Configurator", L"Config", L"Vexa",
                                              L"Messaging"};

// The program's files in a folder of the test's own: the settings store, the data folder with the
// shipped hardware table and schema, and the temporary folder that takes the debug log.
class ProgramEndTest : public ::testing::Test {
protected:
    ProgramEndTest()
    {
        const fs::path data = _folder.path() / "data" / "Ormid" / "Configurator";
        fs::create_directories(data);
        fs::create_directories(temp());
        for (const char* name : {"config.xml", "zq.xsd"})
            fs::copy_file(fs::path(ORMID_SOURCE_DIR) / "data" / name, data / name);
    }

    fs::path temp() const { return _folder.path() / "temp"; }
    std::string store() const { return (_folder.path() / "registry.db").string(); }

    ChildProcess::Environment environment() const
    {
        return {{"QT_QPA_PLATFORM", "offscreen"},
                {registry::kRegistryFileVariable, store()},
                {"ORMID_DATA_DIR", (_folder.path() / "data").string()},
                {"ORMID_EMULATED_HARDWARE", (fs::path(ORMID_SOURCE_DIR) / "data" / "emulated-hardware.xml").string()},
                {"TEMP", temp().string()},
                {"TMPDIR", temp().string()}};
    }

    // Stores a setting's text (its type digit, a bar and the value) under the key.
    void storeSetting(const std::vector<std::wstring>& key, const std::wstring& name, const std::wstring& text) const
    {
        std::unique_ptr<registry::RegistryStore> opened;
        ASSERT_EQ(0u, registry::RegistryStore::open(store(), opened));
        registry::RegistryStore::KeyId id = 0;
        bool created = false;
        ASSERT_EQ(0u, opened->createKey(registry::RegistryStore::kRootKey, key, L"", id, created));
        ASSERT_EQ(0u, opened->writeValue(id, name, registry::REG_SZ, registry::stringData(text)));
    }

    void emptyTemp() const
    {
        for (const auto& entry : fs::directory_iterator(temp()))
            fs::remove(entry.path());
    }

    // The stored automatic-polling text; empty when there is none.
    std::wstring storedPolling() const
    {
        std::unique_ptr<registry::RegistryStore> opened;
        if (registry::RegistryStore::open(store(), opened) != 0)
            return {};
        registry::RegistryStore::KeyId key = 0;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        if (opened->findKey(registry::RegistryStore::kRootKey, kPollingKey, key) != 0 ||
            opened->readValue(key, L"AutomaticPolling", type, data) != 0)
            return {};
        return registry::stringFromData(data);
    }

    ormid::testing::TemporaryFolder _folder;
};

TEST_F(ProgramEndTest, EndSignalsSaveTheSettingsAndCloseTheLog)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Automatic polling stored as off; an exit in debug mode stores it as on.
        storeSetting(kPollingKey, L"AutomaticPolling", L"0|0");
        emptyTemp();

        ChildProcess program(ORMID_CONFIGURATOR_PROGRAM, {"-debug"}, environment(), _folder.path() / "output.txt");
        // The debug log is opened in the temporary folder.
        ormid::testing::expectEndOnSignal(program, signal, temp());
        EXPECT_EQ(storedPolling(), L"0|1") << "the settings were not saved";
    }
}

// An end signal while a start-up question waits for its answer ends the program at once, as that
// question's Cancel does: start-up ends (status 1), the settings are saved and the log is closed.
TEST_F(ProgramEndTest, EndSignalsDuringAStartUpQuestionEndItAsItsCancel)
{
    const fs::path data = _folder.path() / "data" / "Ormid" / "Configurator";
    struct Case {
        const char* question;
        std::function<void()> prepare;
        // True once the question is asked or about to be.
        std::function<bool()> asked;
    };
    std::optional<fs::path> log;
    const Case cases[] = {
        {"XML configuration file has been altered.",
         [&] { std::ofstream(data / "config.xml", std::ios::app) << "<!-- altered -->\n"; },
         // The settings dump, logged on the UI thread just before the table is judged, reaches the
         // log file once that thread runs its events again: in the question's own event loop.
         [&] {
             log = ormid::testing::awaitLogFile(temp());
             return log && ormid::testing::eventually([&] {
                        return ormid::testing::fileText(*log).find("CONFIG SETTINGS") != std::string::npos;
                    });
         }},
        {"the settings file was damaged",
         [&] { std::ofstream(store()) << "no settings in here, and no database either, only some text to fill a header"; },
         // Kept aside at start-up, before the notice; the signal waits in its pipe until the
         // notice's event loop reads it.
         [&] {
             return ormid::testing::eventually([&] {
                 for (const auto& entry : fs::directory_iterator(_folder.path()))
                     if (entry.path().filename().string().starts_with("registry.db.damaged-"))
                         return true;
                 return false;
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        fs::remove(store());
        for (const auto& entry : fs::directory_iterator(temp()))
            fs::remove(entry.path());
        fs::copy_file(fs::path(ORMID_SOURCE_DIR) / "data" / "config.xml", data / "config.xml",
                      fs::copy_options::overwrite_existing);
        log.reset();
        c.prepare();

        ChildProcess program(ORMID_CONFIGURATOR_PROGRAM, {"-debug"}, environment(), _folder.path() / "output.txt");
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(c.asked()) << program.output();
        program.signal(SIGTERM);
        ASSERT_TRUE(program.awaitEnd()) << "the program did not end";
        EXPECT_EQ(program.endingSignal(), 0) << "ended by the signal itself";
        EXPECT_EQ(program.exitCode(), 1) << program.output();
        EXPECT_EQ(storedPolling(), L"0|1") << "the settings were not saved";
        if (log) {
            EXPECT_NE(ormid::testing::fileText(*log).rfind("Log file closed"), std::string::npos)
                << "the log has no closing line";
        }
    }
}

// The lines of the program's output that begin with one of the prefixes, in order.
std::vector<std::string> linesBeginningWith(const std::string& output, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
    return found;
}

// A user saves to transmitter 4101, which takes longer to answer than the save may wait, and closes
// the program while the save is pending (ORMID_CLOSE_DURING_SAVE answers each question as that
// user). The frame waits for the save, disabled, so the close is refused and nothing is asked; the
// save's failure is told while the frame is there, and the next close asks about the unsaved edits
// and ends the program after Discard. An end signal while the save is pending ends it as well.
// Either way the program ends by itself: status 0, settings saved, log closed.
TEST_F(ProgramEndTest, ACloseWhileASaveIsPendingEndsTheProgramAfterTheSave)
{
    const fs::path hardware = _folder.path() / "slow-save.xml";
    {
        std::string text = ormid::testing::fileText(fs::path(ORMID_SOURCE_DIR) / "data" / "emulated-hardware.xml");
        const std::string shipped = "saveReply=\"250\"";
        const std::size_t at = text.find(shipped);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, shipped.size(), "saveReply=\"600000\"");
        std::ofstream(hardware) << text;
    }
    struct Case {
        const char* how;
        const wchar_t* saveTimeout; // the link's wait for a save's reply
        int signal;                 // sent once the save is pending; 0: none
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"closed while the save is pending",
         L"1|1000",
         0,
         {"saving 4101", "asked: Failed to save configuration.", "asked: '4101' has changed."}},
        {"SIGTERM while the save is pending", L"1|600000", SIGTERM, {"saving 4101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Automatic polling off: one poll lists the transmitters at once.
        storeSetting(kPollingKey, L"AutomaticPolling", L"0|0");
        storeSetting(kMessagingKey, L"SaveTimeout", c.saveTimeout);
        emptyTemp();
        ChildProcess::Environment changes = environment();
        changes["ORMID_EMULATED_HARDWARE"] = hardware.string();
        changes["ORMID_CLOSE_DURING_SAVE"] = "4101";

        ChildProcess program(ORMID_CONFIGURATOR_PROGRAM, {"-debug"}, changes, _folder.path() / "output.txt");
        ASSERT_TRUE(program.started());
        const std::optional<fs::path> log = ormid::testing::awaitLogFile(temp());
        ASSERT_TRUE(log) << program.output();
        if (c.signal != 0) {
            ASSERT_TRUE(ormid::testing::eventually(
                [&] { return program.output().find("saving 4101\n") != std::string::npos; }))
                << program.output();
            program.signal(c.signal);
        }
        ASSERT_TRUE(program.awaitEnd()) << "the program did not end\n" << program.output();
        EXPECT_EQ(program.endingSignal(), 0) << "ended by the signal itself";
        EXPECT_EQ(program.exitCode(), 0) << program.output();
        EXPECT_EQ(linesBeginningWith(program.output(), {"saving ", "asked: "}), c.lines) << program.output();
        EXPECT_EQ(storedPolling(), L"0|1") << "the settings were not saved";
        EXPECT_NE(ormid::testing::fileText(*log).rfind("Log file closed"), std::string::npos)
            << "the log has no closing line";
    }
}

TEST(ProgramWithoutDisplay, SaysSoInOneLineAndEndsWithOne)
{
    ormid::testing::expectEndWithoutDisplay(ORMID_CONFIGURATOR_PROGRAM,
                                            ormid::platform::qt::noDisplayLine("Configurator", "scripts/run.sh"));
}

TEST(ProgramWithoutDisplay, ADisplayThatDoesNotAnswerIsNamedInOneLineAndEndsWithOne)
{
    ormid::testing::expectEndWithSilentDisplay(ORMID_CONFIGURATOR_PROGRAM, [](const std::string& display) {
        return ormid::platform::qt::silentDisplayLine("Configurator", "scripts/run.sh", {display});
    });
}

} // namespace
