// Fuzz target: the profile loader, with the shipped schema and a hardware table of the tests. The
// input is the profile file; it is loaded onto a ZQ300 of the table. A load that fails leaves the
// configuration as it was.

#include "FuzzSupport.h"

#include "dongle/TransmitterConfig.h"
#include "platform/kernel/Errors.h"
#include "zq/ZQHWConfig.h"
#include "zq/ZQProfileMgr.h"

namespace {

// The table and the manager, made once: the manager keeps its schema for every load.
ZQProfileMgr::Manager& manager()
{
    static ZQHWConfig::Table table;
    static ZQProfileMgr::Manager* const instance = [] {
        FUZZ_CHECK(table.initialize(ormid::fuzzing::sourceFile("tests/zq/data/table.xml").string(), "", true,
                                    nullptr) == ormid::platform::ERROR_SUCCESS);
        auto* made = new ZQProfileMgr::Manager(table);
        std::vector<std::wstring> messages;
        FUZZ_CHECK(made->initialize(&messages, ormid::fuzzing::sourceFile("data/zq.xsd").string()) ==
                   ormid::platform::ERROR_SUCCESS);
        return made;
    }();
    return *instance;
}

TransmitterConfig current()
{
    TransmitterConfig config;
    config.family = 300;
    config.setBatteryChemistry(1);
    config.setBatteryCount(3);
    config.dutyCycle = 12.0f;
    return config;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZQProfileMgr::Manager& profiles = manager();
    const auto& file = ormid::fuzzing::scratchFile("profile.xml");
    ormid::fuzzing::writeScratch(file, data, size);
    TransmitterConfig out = current();
    std::vector<std::wstring> messages;
    const std::uint32_t result = profiles.load(file.string(), current(), &out, false, &messages);
    if (result != ormid::platform::ERROR_SUCCESS && result != ormid::platform::ERROR_INVALID_HW_PROFILE) {
        FUZZ_CHECK(out.family == 300 && out.dutyCycle == 12.0f);
        FUZZ_CHECK(!messages.empty());
    } else {
        FUZZ_CHECK(out.dutyCycle >= 0.0f && out.dutyCycle <= 100.0f);
    }
    return 0;
}
