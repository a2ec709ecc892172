/*
 * Applies the administrator dialog's rules for transmitter configuration. It maps a record's
 * battery count to a radio index, checks serial numbers, builds the record to save from the
 * transmitter's reported record, and lists the lines logged before the save.
 * transmitterConfigRecord writes the count `cellChoice + 1`, which reverses cellChoiceIndex's
 * `count - 1` for the offered counts.
 */
#include "vexa/logic/TransmitterConfigRules.h"

#include "dongle/TransmitterRecord.h"
#include "dongle/VocabularyTables.h"
#include "foundation/system/FormatString.h"

namespace ormid::vexa {

using kem::windows::system::formatString;

namespace {

constexpr float kConfiguredDuty = 10.0f;
constexpr unsigned kMaxSerial = 65535;

// Reduces a masked flag to 0 or 1 for the logged lines.
int bit(std::uint32_t bits, std::uint32_t mask) { return (bits & mask) ? 1 : 0; }

} // namespace

int cellChoiceIndex(const KorrinConfig& record)
{
    const int count = config_bits::batteryCount(record.configBits);
    // Example: a count of 3 gives radio index 2, while a count of 0 or 6 gives -1, so no radio
    // button is selected.
    return count >= 1 && count <= kMaxOfferedCells ? count - 1 : -1;
}

bool isValidTransmitterSerial(unsigned serialNumber) { return serialNumber >= 1 && serialNumber <= kMaxSerial; }

KorrinConfig transmitterConfigRecord(const KorrinConfig& reported, std::uint16_t family, int cellChoice)
{
    KorrinConfig record = reported;
    record.setFamily(family);
    // Example: cellChoice 2 puts the count 3 into the battery-count field. The mask drops any bits
    // beyond that field, and the OR adds only the Korrin radio flag, so every other configuration
    // bit of the reported record is cleared.
    record.configBits = ((static_cast<std::uint32_t>(cellChoice + 1) << config_bits::kBatteryCountShift) &
                         config_bits::kBatteryCountMask) |
                        config_bits::kKorrinRadio;
    // The duty cycle is always overwritten with 10, whatever the transmitter reported.
    record.dutyCycle = kConfiguredDuty;
    return record;
}

std::vector<std::wstring> transmitterConfigLines(unsigned serialNumber, const KorrinConfig& record)
{
    // An unknown family does not stop the log: the line shows an empty name.
    const VexaModel* model = VexaModel::find(record.family);
    const std::wstring rule(60, L'-');
    const std::uint32_t bits = record.configBits;
    return {rule,
            L"                 TRANSMITTER CONFIGURATION",
            rule,
            formatString(L"Serial Number          : %u", serialNumber),
            formatString(L"Family                 : %s", model ? model->name : std::wstring()),
            formatString(L"    KORRIN            : %d", bit(bits, config_bits::kKorrinRadio)),
            formatString(L"    Mervale           : %d", bit(bits, config_bits::kMervaleRadio)),
            formatString(L"    High Pressure      : %d", bit(bits, config_bits::kHighPressure)),
            formatString(L"    Pressure Switch    : %d", bit(bits, config_bits::kPressureSwitch)),
            formatString(L"    Battery Count      : %d", static_cast<int>(config_bits::batteryCount(bits))),
            rule};
}

} // namespace ormid::vexa
