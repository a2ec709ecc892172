// The writer of the settings store's crash test: registry_writer <database file>. It writes round
// after round of the test's values (RegistryWriter.h), from round 1 on, and after each whole round
// writes one byte to its standard output, until it is killed. Exits with 1 when the store cannot be
// opened or a write fails.

#include "helpers/RegistryWriter.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

using ormid::platform::registry::RegistryStore;
namespace crash = ormid::testing::crash;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: registry_writer <database file>\n");
        return 2;
    }
    std::unique_ptr<RegistryStore> store;
    if (RegistryStore::open(argv[1], store) != 0)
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
        const char done = 'r';
        if (::write(STDOUT_FILENO, &done, 1) != 1)
            return 1;
    }
}
