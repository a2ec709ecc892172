// The writer of the settings store's crash tests: registry_writer <database file> [saves].
// - Without "saves" it writes round after round of the test's values (RegistryWriter.h), from
//   round 1 on, each value in its own transaction.
// - With "saves" it saves the settings as the program does at exit, round after round: every one of
//   the test's settings (crash::kSettings below crash::kSettingsRoot) holds the round's number.
// After each whole round it writes one byte to its standard output, until it is killed. Exits with
// 1 when the store cannot be opened or a write fails.

#include "helpers/RegistryWriter.h"

#include "foundation/config/ConfigMgr.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unistd.h>

using ormid::platform::registry::RegistryStore;
namespace crash = ormid::testing::crash;

namespace {

bool reportRound()
{
    const char done = 'r';
    return ::write(STDOUT_FILENO, &done, 1) == 1;
}

int writeValues(const char* database)
{
    std::unique_ptr<RegistryStore> store;
    if (RegistryStore::open(database, store) != 0)
        return 1;
    RegistryStore::KeyId key = 0;
    bool created = false;
    if (store->createKey(RegistryStore::kRootKey, crash::kKeyPath, L"", key, created) != 0)
        return 1;
    for (std::uint64_t round = 1;; ++round) {
        for (int value = 0; value < crash::kValues; ++value) {
            if (store->writeValue(key, crash::valueName(value), ormid::platform::registry::REG_BINARY,
                                  crash::valueData(round, value)) != 0)
                return 1;
        }
        if (!reportRound())
            return 1;
    }
}

int saveSettings(const char* database)
{
    if (::setenv(ormid::platform::registry::kRegistryFileVariable, database, 1) != 0)
        return 1;
    kem::windows::config::ConfigMgr settings;
    for (std::uint64_t round = 1;; ++round) {
        for (int setting = 0; setting < crash::kSettings; ++setting)
            settings.set(crash::settingKey(setting), static_cast<int>(round));
        if (settings.save(crash::kSettingsRoot) != 0 || !reportRound())
            return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2)
        return writeValues(argv[1]);
    if (argc == 3 && std::string_view(argv[2]) == "saves")
        return saveSettings(argv[1]);
    std::fprintf(stderr, "usage: registry_writer <database file> [saves]\n");
    return 2;
}
