// The settings store when the program writing it dies: a writer process (tests/helpers) writes
// round after round of values, or saves round after round of settings as the program does at exit,
// and is killed with SIGKILL at some moment; the store then opens, SQLite finds it sound, and every
// value is whole and either the one being written or the one before it. A save is all or nothing:
// every setting holds the round before the save under way, or every one holds its own round.

#include "helpers/RegistryWriter.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/SqliteProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using ormid::platform::registry::RegistryStore;
namespace crash = ormid::testing::crash;

namespace {

// A writer process on a database file, its standard output read through a pipe.
class WriterProcess {
public:
    // `mode`: the writer's second argument, if any ("saves").
    explicit WriterProcess(const std::string& database, const char* mode = nullptr)
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        std::string program = ORMID_REGISTRY_WRITER;
        std::string argument = database;
        std::string modeArgument = mode ? mode : "";
        char* argv[] = {program.data(), argument.data(), mode ? modeArgument.data() : nullptr, nullptr};
        if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        _output = pipe[0];
    }
    ~WriterProcess()
    {
        kill();
        if (_output >= 0)
            ::close(_output);
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // Reads the writer's reports until `rounds` whole rounds are done; false when it ends first or
    // stays silent for ten seconds.
    bool awaitRounds(std::uint64_t rounds)
    {
        while (_reported < rounds) {
            pollfd ready{_output, POLLIN, 0};
            if (::poll(&ready, 1, 10000) != 1)
                return false;
            char reports[64];
            const ssize_t got = ::read(_output, reports, sizeof reports);
            if (got <= 0)
                return false;
            _reported += static_cast<std::uint64_t>(got);
        }
        return true;
    }

    // Kills the writer and reaps it; true when the kill ended it (not an exit of its own).
    bool kill()
    {
        if (_pid <= 0)
            return false;
        ::kill(_pid, SIGKILL);
        int status = 0;
        while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {}
        _pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    bool started() const { return _pid > 0 && _output >= 0; }
    // Whole rounds the writer reported before it was killed (it may have written more since).
    std::uint64_t reported() const { return _reported; }

private:
    pid_t _pid = -1;
    int _output = -1;
    std::uint64_t _reported = 0;
};

// Writes round `round` of every value.
void writeRound(RegistryStore& store, std::uint64_t round)
{
    RegistryStore::KeyId key = 0;
    bool created = false;
    ASSERT_EQ(0u, store.createKey(RegistryStore::kRootKey, crash::kKeyPath, L"", key, created));
    for (int value = 0; value < crash::kValues; ++value)
        ASSERT_EQ(0u, store.writeValue(key, crash::valueName(value), ormid::platform::registry::REG_BINARY,
                                       crash::valueData(round, value)));
}

// The round of every value, in order; nothing for a value that is missing or not whole.
std::vector<std::optional<std::uint64_t>> storedRounds(RegistryStore& store)
{
    std::vector<std::optional<std::uint64_t>> rounds;
    RegistryStore::KeyId key = 0;
    EXPECT_EQ(0u, store.findKey(RegistryStore::kRootKey, crash::kKeyPath, key));
    for (int value = 0; value < crash::kValues; ++value) {
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        const bool read = store.readValue(key, crash::valueName(value), type, data) == 0;
        rounds.push_back(read ? crash::roundOf(data, value) : std::nullopt);
    }
    return rounds;
}

// The round every setting of the saves holds, in order; nothing for one that is missing or not a
// whole int.
std::vector<std::optional<std::uint64_t>> savedRounds(RegistryStore& store)
{
    std::vector<std::optional<std::uint64_t>> rounds;
    for (int setting = 0; setting < crash::kSettings; ++setting) {
        const std::vector<std::wstring> path{L"Software", L"Ormid", L"CrashTest", L"Config", crash::groupName(setting)};
        RegistryStore::KeyId key = 0;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        std::optional<std::uint64_t> round;
        if (store.findKey(RegistryStore::kRootKey, path, key) == 0 &&
            store.readValue(key, crash::settingName(setting), type, data) == 0 &&
            type == ormid::platform::registry::REG_SZ) {
            const std::wstring text = ormid::platform::registry::stringFromData(data);
            const std::string digits(text.begin() + std::min<std::size_t>(2, text.size()), text.end());
            std::uint64_t value = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (text.starts_with(L"1|") && error == std::errc() && end == digits.data() + digits.size())
                round = value;
        }
        rounds.push_back(round);
    }
    return rounds;
}

// The stored bytes of the first setting of the saves, in hexadecimal, read behind the store's back.
std::string firstSettingBytes(const std::string& path)
{
    return ormid::testing::firstAnswer(path, "SELECT hex(v.data) FROM registry_values v JOIN registry_keys k "
                                             "ON v.key = k.id WHERE k.fold = 'GROUP0' AND v.fold = 'SETTING0'");
}

std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    return text;
}

} // namespace

TEST(RegistryCrashTest, AWriterKilledAtAnyMomentLeavesASoundStoreOfWholeValues)
{
    ormid::testing::TemporaryFolder folder;
    const std::string path = (folder.path() / "registry.db").string();
    {
        std::unique_ptr<RegistryStore> store;
        ASSERT_EQ(0u, RegistryStore::open(path, store));
        writeRound(*store, 0);
    }

    // Each writer is killed a little later than the one before: after one whole round, two, ...
    for (std::uint64_t kill = 1; kill <= 6; ++kill) {
        SCOPED_TRACE(kill);
        WriterProcess writer(path);
        ASSERT_TRUE(writer.started());
        ASSERT_TRUE(writer.awaitRounds(kill)) << "the writer does not write";
        ASSERT_TRUE(writer.kill()) << "the writer ended before it was killed";

        std::unique_ptr<RegistryStore> store;
        ASSERT_EQ(0u, RegistryStore::open(path, store)) << "the store opens after the crash";
        EXPECT_EQ("ok", ormid::testing::firstAnswer(path, "PRAGMA integrity_check"));
        const auto rounds = storedRounds(*store);
        for (int value = 0; value < crash::kValues; ++value)
            ASSERT_TRUE(rounds[value]) << "value " << value << " is missing or not whole";
        // The round under way when the writer died reached the first values; the others hold the
        // round before it. Every round the writer reported is in the store.
        const std::uint64_t newest = *rounds.front();
        EXPECT_GE(*rounds.back(), writer.reported()) << "a reported round was lost";
        for (int value = 1; value < crash::kValues; ++value) {
            EXPECT_LE(*rounds[value], *rounds[value - 1]) << "value " << value;
            EXPECT_GE(*rounds[value] + 1, newest) << "value " << value;
        }
    }
}

TEST(RegistryCrashTest, ASaveKilledAtAnyMomentLeavesEverySettingOldOrEveryOneNew)
{
    ormid::testing::TemporaryFolder folder;
    const std::string path = (folder.path() / "registry.db").string();

    // The kill comes once the writer reported that many whole saves: at once (mostly before the
    // next save writes anything), or once the next save has begun to show in the store.
    struct Kill {
        std::uint64_t saves;
        bool intoTheNextSave;
    };
    const Kill kills[] = {{1, false}, {1, true}, {2, false}, {2, true}, {3, false}, {3, true},
                          {1, true},  {2, true}, {1, false}, {4, true}, {2, false}, {3, true}};
    int allOld = 0;
    int allNew = 0;
    for (const Kill& kill : kills) {
        SCOPED_TRACE(testing::Message() << kill.saves << (kill.intoTheNextSave ? " into the next save" : " at once"));
        WriterProcess writer(path, "saves");
        ASSERT_TRUE(writer.started());
        ASSERT_TRUE(writer.awaitRounds(kill.saves)) << "the writer does not save";
        if (kill.intoTheNextSave) {
            const std::string reported =
                hexOf(ormid::platform::registry::stringData(L"1|" + std::to_wstring(writer.reported())));
            ASSERT_TRUE(ormid::testing::eventually([&] { return firstSettingBytes(path) != reported; }))
                << "the next save does not begin";
        }
        ASSERT_TRUE(writer.kill()) << "the writer ended before it was killed";

        std::unique_ptr<RegistryStore> store;
        ASSERT_EQ(0u, RegistryStore::open(path, store)) << "the store opens after the crash";
        EXPECT_EQ("ok", ormid::testing::firstAnswer(path, "PRAGMA integrity_check"));
        const auto rounds = savedRounds(*store);
        std::set<std::optional<std::uint64_t>> distinct(rounds.begin(), rounds.end());
        ASSERT_EQ(1u, distinct.size()) << "the settings hold " << distinct.size() << " different rounds";
        ASSERT_TRUE(rounds.front()) << "a setting is missing or not whole";
        ASSERT_GE(*rounds.front(), writer.reported()) << "a reported save was lost";
        ++(*rounds.front() == writer.reported() ? allOld : allNew);
    }
    std::printf("%zu kills during saves of %d settings: %d left every setting old, %d every one new\n",
                std::size(kills), crash::kSettings, allOld, allNew);
}
