/*
 * Holds the dialog's decisions as pure functions. deviceConfigOkEnabled combines the four control
 * conditions. buildDeviceRecord rewrites the configuration bits and, with KORRIN, sets the series,
 * channel, mode and a duty looked up in the hardware table by hardwareKey. deviceConfigLogLines
 * renders the record as a framed block of text lines.
 */
#include "configurator/dialogs/DeviceConfigRules.h"

#include "foundation/system/FormatString.h"

namespace ormid::configurator_dialogs {
namespace {

using kem::windows::system::formatString;

constexpr wchar_t kRule[] = L"------------------------------------------------------------";

// The duty of the hardware entry of `key` on `channelId`; 50 when there is none.
float dutyOfEntry(const ZQHWConfig::Table& table, int key, int channelId)
{
    // An unloaded table or an invalid key gives the default duty without a lookup.
    if (!table.loaded() || !ZQHWConfig::isValidKey(key))
        return kDefaultDuty;
    const ZQHWConfig::Entry* entry = table.get(key);
    if (!entry)
        return kDefaultDuty;
    // optimalPower maps channel ids to power values; a channel missing from the map also gives the
    // default duty.
    const auto optimal = entry->optimalPower.find(channelId);
    return optimal == entry->optimalPower.end() ? kDefaultDuty : static_cast<float>(optimal->second);
}

// The chemistry id of a record when it is one of the table's; 0 (Unknown) otherwise.
int knownChemistry(const TransmitterConfig& record)
{
    // A chemistry id the BatteryChemistry table does not know is reported as Unknown's id.
    const int id = config_bits::chemistry(record.configBits);
    return BatteryChemistry::find(id) ? id : BatteryChemistry::Unknown.id;
}

} // namespace

bool deviceConfigOkEnabled(const DeviceConfigControls& controls)
{
    // All four conditions must hold; a battery text of "16" or an empty one fails the range parse.
    return isDigitsOnly(controls.serialText) &&
           parseDigitsInRange(controls.batteryText, kMinBatteryCount, kMaxBatteryCount).has_value() &&
           controls.korrin && controls.seriesSelected;
}

int hardwareKey(std::uint16_t modelCode, int chemistryId, int batteryCount, int channelId)
{
    // Integer division drops the model code's last two digits. For model 1234, chemistry 2, 6
    // batteries and channel 3: 12, then 122, then 12206, then 122060, plus 3 gives 122063; with
    // channel -1 the key is 122060.
    const int key = ((10 * (modelCode / 100) + chemistryId) * 100 + batteryCount) * 10;
    return channelId >= 0 ? key + channelId : key;
}

DeviceRecord buildDeviceRecord(const TransmitterConfig& original, const DeviceConfigChoice& choice,
                               const ZQHWConfig::Table& table)
{
    DeviceRecord built{original, 0};
    TransmitterConfig& record = built.record;
    // The battery count is masked to four bits, which holds 1 to 15; every other bit is cleared,
    // chemistry included.
    record.configBits = ((static_cast<std::uint32_t>(choice.batteryCount) & 0xF) << config_bits::kBatteryCountShift) |
                        (choice.mervale ? config_bits::kMervaleRadio : 0) |
                        (choice.korrin ? config_bits::kKorrinRadio : 0);
    // Without KORRIN the hardware key stays 0 and the original series, frequency, mode and duty
    // are kept.
    if (!choice.korrin)
        return built;
    record.setFamily(choice.series);
    // The channel is set through its frequency; getChannel then reads back the channel id the
    // record derives from it.
    record.setFrequency(DeviceChannel::Korrin1.frequency);
    record.setPulseMode(TransmitMode::Constant.id);
    const int channelId = record.getChannel().id;
    // Chemistry comes from the original record, because the new record's chemistry bits were
    // cleared above.
    built.hardwareKey = hardwareKey(choice.series, knownChemistry(original), choice.batteryCount, channelId);
    record.setDutyCycle(dutyOfEntry(table, built.hardwareKey, channelId));
    return built;
}

std::vector<std::wstring> deviceConfigLogLines(unsigned serialNumber, const TransmitterConfig& record)
{
    const std::uint32_t bits = record.configBits;
    // A family with no model leaves the Series line blank.
    const TransmitterModel* model = findModelBySeries(record.family);
    // Each flag is shown as 0 or 1.
    const auto bit = [bits](std::uint32_t mask) { return (bits & mask) != 0 ? 1 : 0; };
    return {
        kRule,
        L"                 TRANSMITTER CONFIGURATION",
        kRule,
        formatString(L"Serial Number          : %u", serialNumber),
        formatString(L"    Battery Count      : %d", static_cast<int>(config_bits::batteryCount(bits))),
        formatString(L"    KORRIN            : %d", bit(config_bits::kKorrinRadio)),
        formatString(L"        Series         : %s", model ? model->name : std::wstring()),
        formatString(L"    Mervale           : %d", bit(config_bits::kMervaleRadio)),
        formatString(L"    High Pressure      : %d", bit(config_bits::kHighPressure)),
        formatString(L"    Pressure Switch    : %d", bit(config_bits::kPressureSwitch)),
        kRule,
    };
}

} // namespace ormid::configurator_dialogs
