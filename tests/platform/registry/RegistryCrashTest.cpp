// The settings store when the program writing it dies: a writer process (tests/helpers) writes
// round after round of values and is killed with SIGKILL at some moment; the store then opens,
// SQLite finds it sound, and every value is whole and either the one being written or the one
// before it.

#include "helpers/RegistryWriter.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/SqliteProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <poll.h>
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
    explicit WriterProcess(const std::string& database)
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        std::string program = ORMID_REGISTRY_WRITER;
        std::string argument = database;
        char* argv[] = {program.data(), argument.data(), nullptr};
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
