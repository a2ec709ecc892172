/*
 * Computes the KORRIN page's texts and numbers from a KorrinConfig record, a firmware revision or
 * a slider position, keeping no state. Record validity decides between real battery facts and the
 * Unknown and N fallbacks. The transmitter's firmware revision picks the power slider's range and,
 * by the same strict 0.0024 test, whether the administrator's power-level label appears. The
 * family and chemistry pick a row of the power-limits table.
 */
#include "vexa/logic/KorrinRules.h"

#include "dongle/Units.h"
#include "foundation/system/FormatString.h"

#include <cwchar>

namespace ormid::vexa {

using kem::windows::system::formatString;

namespace {

constexpr float kOneCellFactor = 0.80566f;
constexpr float kSmallFactor = 6.04315f;
constexpr float kLargeFactor = 9.89835f;

// Revisions at which the power slider's range changes.
constexpr float kOldFirmware = 0.0021f;
constexpr float kFullRangeFirmware = 0.0024f;

struct PowerLimits {
    std::uint16_t family;
    int chemistry;
    float lower;
    float upper;
};

constexpr PowerLimits kPowerLimits[] = {
    {100, 1, 20.0f, 70.0f}, {200, 1, 10.0f, 90.0f}, {300, 1, 10.0f, 90.0f}, {400, 1, 10.0f, 90.0f},
    {200, 2, 10.0f, 60.0f}, {300, 2, 10.0f, 60.0f}, {400, 2, 10.0f, 60.0f},
};

} // namespace

std::uint16_t leadingSerial(std::wstring_view text)
{
    // The copy gives wcstol the terminating null that a string_view need not have. No leading
    // digits gives 0, and values above 65535 wrap in the 16-bit cast.
    const std::wstring copy(text);
    return static_cast<std::uint16_t>(std::wcstol(copy.c_str(), nullptr, 10));
}

std::wstring serialItemText(std::uint16_t serial, bool edited)
{
    return formatString(edited ? L"%u*" : L"%u", static_cast<unsigned>(serial));
}

std::wstring signalText(bool anyTransmitter, std::uint8_t reading)
{
    if (!anyTransmitter)
        return L"N/A";
    return formatString(L"%d dBm", signalStrengthDbm(reading));
}

std::wstring modelText(const KorrinConfig& record)
{
    if (!record.isValid())
        return L"Unknown";
    const wchar_t* prefix = (record.configBits & config_bits::kKorrinRadio) ? L"ZQ" : L"";
    return formatString(L"%s%u", prefix, static_cast<unsigned>(record.family));
}

BatteryChemistry chemistryOf(const KorrinConfig& record)
{
    const BatteryChemistry* found =
        record.isValid() ? BatteryChemistry::find(config_bits::chemistry(record.configBits)) : nullptr;
    const BatteryChemistry& entry = found ? *found : BatteryChemistry::Unknown;
    BatteryChemistry copy;
    copy.id = entry.id;
    copy.name = entry.name;
    return copy;
}

BatteryConfig batteryConfigOf(const KorrinConfig& record)
{
    const BatterySize* size = &BatterySize::N;
    BatteryConfig config;
    if (record.isValid()) {
        config.cellCount = config_bits::batteryCount(record.configBits);
        size = &BatterySize::ofFamily(record.family);
    }
    config.size.id = size->id;
    config.size.name = size->name;
    return config;
}

float batteryVoltageOf(const KorrinConfig& record)
{
    float factor = 0.0f;
    switch (record.family) {
    case 100: factor = config_bits::batteryCount(record.configBits) == 1 ? kOneCellFactor : kSmallFactor; break;
    case 200: factor = kSmallFactor; break;
    case 300:
    case 400: factor = kLargeFactor; break;
    default: return 0.0f;
    }
    // The raw reading is shifted left by 4 (times 16), then scaled by the family's factor to
    // millivolts. A reading of 100 on family 200 gives 1600 × 6.04315 ≈ 9669 mV before conversion
    // to volts.
    const double millivolts = static_cast<double>(record.batteryVoltage << 4) * static_cast<double>(factor);
    return static_cast<float>(toVolts(millivolts, VoltageUnit::Millivolts));
}

SliderRange powerSliderRange(float firmware)
{
    // Boundaries go to the lower range: exactly 0.0021 gives 10..90, and exactly 0.0024 gives
    // 1..100.
    if (firmware <= kOldFirmware)
        return {10, 90};
    if (firmware > kFullRangeFirmware)
        return {0, 100};
    return {1, 100};
}

float powerLevel(std::uint16_t family, int chemistryId, int position)
{
    for (const PowerLimits& limits : kPowerLimits)
        if (limits.family == family && limits.chemistry == chemistryId)
            return limits.lower + (limits.upper - limits.lower) * static_cast<float>(position) / 100.0f;
    return -1.0f;
}

std::wstring powerLevelText(bool adminMode, const KorrinConfig& record, int position)
{
    // This is the same strict 0.0024 test powerSliderRange uses, so the label shows only with
    // firmware that gives the 0..100 range. A family and chemistry with no row give -1 and so an
    // empty text.
    if (!adminMode || !(record.firmwareRevision > kFullRangeFirmware))
        return {};
    const float level = powerLevel(record.family, config_bits::chemistry(record.configBits), position);
    return level > 0.0f ? formatString(L"%2.0f%%", level) : std::wstring();
}

int powerEstimate(int position, float voltage)
{
    // Position 0 returns before the division by position.
    if (position == 0)
        return 0;
    return static_cast<int>(static_cast<float>(0.1 / position * 0.5) * voltage);
}

std::wstring pulseWidthText(int position, float frequency)
{
    // The negated test also sends a NaN frequency here.
    if (!(frequency > 0.0f))
        return L"0 secs";
    // Position 10 at frequency 50 gives 0.1 s, shown as "100 mSec". Position 300 at frequency 100
    // gives 1.5 s, shown as "1.500 secs".
    const double seconds = static_cast<double>(position) / (2.0 * static_cast<double>(frequency));
    if (seconds < 1.0)
        return formatString(L"%d mSec", static_cast<int>(seconds * 1000.0));
    return formatString(L"%.3f secs", seconds);
}

bool needsChemistryQuestion(const KorrinConfig& record, bool bootloaderDongle)
{
    // The chemistry is read from the config bits even for an invalid record, unlike chemistryOf.
    return config_bits::chemistry(record.configBits) == BatteryChemistry::Unknown.id && !bootloaderDongle;
}

} // namespace ormid::vexa
