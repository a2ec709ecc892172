/*
 * Decides which lower-pane view a selected record gets and builds the simulated transmitter.
 * choosePane tests its cases in a fixed order, so earlier tests win: an invalid record never
 * reaches the simulated check, and a Mervale-only transmitter goes to the default view before its
 * firmware is looked at. virtualTransmitter asks a caller-given lookup for the hardware entry,
 * which programHardware answers from the ZQHWConfig table, and falls back to fixed defaults.
 */
#include "configurator/views/PaneChoice.h"

#include "foundation/system/FormatString.h"
#include "zq/ZQHWConfig.h"

#include <exception>

namespace ormid::pane_choice {

namespace {

constexpr std::uint16_t kDefaultVirtualFamily = 300;
constexpr float kVirtualDutyCycle = 50.0f;

bool onlyMervale(const TransmitterConfig& config)
{
    return (config.configBits & config_bits::kMervaleRadio) && !(config.configBits & config_bits::kKorrinRadio);
}

} // namespace

PaneDecision choosePane(const TransmitterConfig& selected, float zqFirmwareMinimum,
                        const device_list::ImageFacts& hardware)
{
    PaneDecision decision;
    if (!selected.isValid()) {
        decision.pane = PaneKind::InvalidDevice;
    } else if (selected.serialNumber == -1) {
        decision.pane = PaneKind::ZQDevice;
    } else if (onlyMervale(selected)) {
        decision.pane = PaneKind::Default;
    } else if (selected.firmwareRevision < zqFirmwareMinimum && selected.firmwareRevision != 0.0f) {
        decision.pane = PaneKind::Default;
        decision.firmwareRefused = true;
    } else if (hardware.hasEntry || device_list::knownOnceChemistryChosen(selected, hardware)) {
        // An Unknown chemistry is the user's to choose, even where the table has an entry for it.
        decision.pane = PaneKind::ZQDevice;
        // chooseChemistry is set only on this branch; the simulated transmitter reaches the ZQ
        // editor above without it.
        decision.chooseChemistry = selected.getBatteryChemistryId() == BatteryChemistry::Unknown.id;
    } else {
        decision.pane = PaneKind::InvalidDevice;
    }
    return decision;
}

PaneKind firstPane(const TransmitterConfig& selected)
{
    const bool korrin = selected.configBits & config_bits::kKorrinRadio;
    const bool mervale = selected.configBits & config_bits::kMervaleRadio;
    return korrin && !mervale ? PaneKind::ZQDevice : PaneKind::Default;
}

std::wstring firmwareRefusalDetails(float revision, float minimum)
{
    return kem::windows::system::formatString(
        L"Unsupported device firmware revision [%.4f].  Minumum supported revision [%.4f]", revision, minimum);
}

TransmitterConfig virtualTransmitter(int key, const std::function<std::optional<VirtualHardware>(int key)>& entryOf)
{
    std::optional<VirtualHardware> hardware;
    // Only std::exception is caught; with an invalid key the lookup is not called at all and the
    // defaults below apply.
    try {
        if (ZQHWConfig::isValidKey(key))
            hardware = entryOf(key);
    } catch (const std::exception&) {
        hardware.reset();
    }
    TransmitterConfig config;
    config.serialNumber = -1;
    if (hardware) {
        config.family = hardware->series;
        config.setBatteryChemistry(static_cast<std::uint16_t>(hardware->chemistry));
        config.setBatteryCount(static_cast<std::uint16_t>(hardware->cells));
    } else {
        config.family = kDefaultVirtualFamily;
        config.setBatteryChemistry(static_cast<std::uint16_t>(BatteryChemistry::Alkaline.id));
        config.setBatteryCount(3);
    }
    config.setDutyCycle(kVirtualDutyCycle);
    return config;
}

std::optional<VirtualHardware> programHardware(int key)
{
    const ZQHWConfig::Entry* entry = ZQHWConfig::get(key);
    if (!entry)
        return std::nullopt;
    return VirtualHardware{entry->series().code, entry->chemistry().id, entry->cells};
}

} // namespace ormid::pane_choice
