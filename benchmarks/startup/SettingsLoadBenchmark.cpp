// Configurator's start with a large settings store: the check of the store's file, then the load of
// every stored setting and the declared defaults, as the program's start does them. The store holds
// the benchmark's settings (10,000 or 100,000) in one key below the settings root.

#include "configurator/common/ConfigKeys.h"
#include "foundation/config/ConfigMgr.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace reg = ormid::platform::registry;
using reg::RegistryStore;

// The store's file in a scratch folder of the benchmark's own, named by the environment as the
// program's store; removed afterwards.
class ScratchStore {
public:
    ScratchStore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ormid-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            _folder = pattern;
        _file = _folder / "registry.db";
        ::setenv(reg::kRegistryFileVariable, _file.c_str(), 1);
    }
    ~ScratchStore()
    {
        ::unsetenv(reg::kRegistryFileVariable);
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    // Writes `count` int settings "Stored.Setting<i>" below the settings root, in one transaction.
    bool fill(int count) const
    {
        std::unique_ptr<RegistryStore> store;
        if (_folder.empty() || RegistryStore::open(_file.string(), store))
            return false;
        const std::vector<std::wstring> path{L"Software", L"Ormid", L"Configurator", L"Config", L"Stored"};
        RegistryStore::KeyId key = 0;
        bool created = false;
        RegistryStore::Batch batch(*store);
        if (batch.result() || store->createKey(RegistryStore::kRootKey, path, L"", key, created))
            return false;
        for (int i = 0; i < count; ++i) {
            const std::wstring text = L"1|" + std::to_wstring(i);
            if (store->writeValue(key, L"Setting" + std::to_wstring(i), reg::REG_SZ, reg::stringData(text)))
                return false;
        }
        return batch.commit() == 0;
    }

private:
    std::filesystem::path _folder;
    std::filesystem::path _file;
};

void BM_StartWithStoredSettings(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ScratchStore scratch;
    if (!scratch.fill(count)) {
        state.SkipWithError("cannot write the settings");
        return;
    }
    kem::windows::config::ConfigMgr settings;
    for (auto _ : state) {
        const reg::StoreCheck check = reg::checkCurrentUserStore();
        ormid::configurator_keys::loadConfiguration(settings, false);
        if (check.outcome != reg::StoreCheck::Outcome::Ready ||
            !settings.contains(L"Stored.Setting" + std::to_wstring(count - 1))) {
            state.SkipWithError("the stored settings were not loaded");
            break;
        }
    }
    state.counters["settings"] = static_cast<double>(count);
}

BENCHMARK(BM_StartWithStoredSettings)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
