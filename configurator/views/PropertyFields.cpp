/*
 * Computes the display texts of the properties form's value fields from the selected record and
 * the link state. fieldText dispatches on the field id and applies the guards real (not the
 * simulated record, serial -1) and valid; the numeric fields rest on signalDbm, batteryVolts and
 * cellSize.
 */
#include "configurator/views/PropertyFields.h"

#include "dongle/Units.h"
#include "foundation/system/FormatString.h"

#include <algorithm>

namespace ormid::property_fields {

using kem::windows::system::formatString;

namespace {

constexpr float kMinimumDongleFirmware = 0.0021f;
constexpr float kMinimumTransmitterFirmware = 0.002f;

// Millivolts per raw step (after the reading is multiplied by 16).
constexpr float kSingleCellZQ100 = 0.80566f;
constexpr float kSmallCells = 6.04315f;
constexpr float kLargeCells = 9.89835f;

bool real(const TransmitterConfig* config) { return config && config->serialNumber != -1; }
bool valid(const TransmitterConfig* config) { return config && config->isValid(); }

// Scale by family: ZQ100 with one cell uses the smallest step, other ZQ100 and any ZQ200 the
// small-cell step, and every other family the large-cell step.
float millivoltsPerStep(const TransmitterConfig& config)
{
    if (config.family == TransmitterModel::ZQ100.code)
        return config.getBatteryCount() == 1 ? kSingleCellZQ100 : kSmallCells;
    if (config.family == TransmitterModel::ZQ200.code)
        return kSmallCells;
    return kLargeCells;
}

bool revisionShown(const TransmitterConfig* config, const LinkFacts& link)
{
    return real(config) && link.connected && (link.dongleFirmware >= kMinimumDongleFirmware || link.bootloaderDongle) &&
           config->firmwareRevision >= kMinimumTransmitterFirmware;
}

std::wstring serialText(const TransmitterConfig& config)
{
    return config.serialNumber == -1 ? std::wstring(L"Simulated") : formatString(L"%d", config.serialNumber);
}

} // namespace

std::wstring cellSize(std::uint16_t family)
{
    if (family < 200)
        return BatterySize::N.name;
    if (family < 300)
        return BatterySize::AA.name;
    if (family < 400)
        return BatterySize::C.name;
    return BatterySize::D.name;
}

int signalDbm(std::uint8_t reading)
{
    // Example: reading 16 gives -120 dBm, reading 124 gives 108 / 1.8 - 120 = -60, and any reading
    // from 232 up clamps to 0; readings below 16 clamp to -120.
    const double dbm = (static_cast<double>(reading) - 16.0) / 1.8 - 120.0;
    return static_cast<int>(std::clamp(dbm, -120.0, 0.0));
}

double batteryVolts(const TransmitterConfig& config)
{
    // Example: family 400 with raw 10 gives 10 * 16 * 9.89835 = 1583.7 mV, which fieldText shows
    // as 1.6 vdc.
    const float millivolts = static_cast<float>(config.batteryVoltage * 16) * millivoltsPerStep(config);
    return fromVolts(toVolts(millivolts, VoltageUnit::Millivolts), VoltageUnit::Volts);
}

std::wstring fieldText(int id, const TransmitterConfig* selected, const LinkFacts& link)
{
    switch (id) {
    case kSerialNumber: return valid(selected) ? serialText(*selected) : kNoValue;
    case kRadioSignal: return real(selected) ? formatString(L"%d dBm", signalDbm(selected->rssi)) : kNoValue;
    case kModel:
        if (!valid(selected) || !(selected->configBits & config_bits::kKorrinRadio))
            return kNoValue;
        return formatString(L"%s%u-%d%s", L"ZQ", selected->family, selected->getBatteryCount(),
                            cellSize(selected->family));
    case kBatteryConfig:
        return valid(selected) ? formatString(L"%d %s Cells", selected->getBatteryCount(), cellSize(selected->family))
                               : kNoValue;
    case kRevision:
        return revisionShown(selected, link) ? formatString(L"%1.4f", selected->firmwareRevision) : kNoValue;
    // Unlike the other fields, the chemistry needs only a non-null record, so it also shows for an
    // invalid or simulated one.
    case kBatteryChemistry: return selected ? selected->getBatteryChemistry().name : kNoValue;
    case kBatteryVoltage: return real(selected) ? formatString(L"%.1f vdc", batteryVolts(*selected)) : kNoValue;
    default: return kNoValue;
    }
}

} // namespace ormid::property_fields
