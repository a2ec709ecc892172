// Fuzz target: the hardware-table loader, as config.xml reaches it without its digest check (the
// user accepted an altered file). The input is the file. A table that loads is looked up for every
// configuration it lists, and its estimates are worked out across the power range.

#include "FuzzSupport.h"

#include "dongle/TransmitterConfig.h"
#include "platform/kernel/Errors.h"
#include "platform/xml/XmlLibrary.h"
#include "zq/ZQEstimates.h"
#include "zq/ZQHWConfig.h"

namespace {

void estimateEverything(const ZQHWConfig::Table& table)
{
    for (const std::uint16_t series : {100, 200, 300, 400}) {
        const ZQHWConfig::SeriesConfigs configs = table.configsForSeries(series);
        for (const BatteryChemistry& chemistry : configs.chemistries) {
            for (const int cells : configs.cells) {
                TransmitterConfig config;
                config.family = series;
                config.setBatteryChemistry(static_cast<std::uint16_t>(chemistry.id));
                config.setBatteryCount(static_cast<std::uint16_t>(cells));
                const ZQHWConfig::Entry* entry = table.get(config);
                for (const float power : {0.0f, 37.5f, 100.0f}) {
                    config.dutyCycle = power;
                    FUZZ_CHECK(!estimatedRangeText(&config, entry).empty());
                    FUZZ_CHECK(!estimatedLifeText(&config, entry).empty());
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The library stays up for the whole run instead of starting and ending with every input.
    static const ormid::platform::xml::XmlLibraryUse xml;
    const auto& file = ormid::fuzzing::scratchFile("config.xml");
    ormid::fuzzing::writeScratch(file, data, size);
    ZQHWConfig::Table table;
    std::vector<std::wstring> messages;
    const std::uint32_t result = table.initialize(file.string(), "", true, &messages);
    FUZZ_CHECK((result == ormid::platform::ERROR_SUCCESS) == table.loaded());
    if (result != ormid::platform::ERROR_SUCCESS) {
        FUZZ_CHECK(!messages.empty());
        return 0;
    }
    estimateEverything(table);
    return 0;
}
