#pragma once

// The KORRIN page's decisions, as pure functions: the texts of the transmitter list and of the
// labels, the battery facts of a record, the power slider's range and the administrator's power
// level, and the pulse widths in time. (The frequency list's items are FrequencySelector's.)

#include "dongle/KorrinConfig.h"
#include "dongle/VocabularyTables.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ormid::vexa {

// The list's only item while no transmitter is known.
inline constexpr wchar_t kNoneDetected[] = L"None Detected";

// The number at the start of a list item, as a wide-string to integer conversion reads it ("123*"
// gives 123, "None Detected" 0), kept to 16 bits.
std::uint16_t leadingSerial(std::wstring_view text);
// A transmitter's list item: "%u", with "*" appended while its shown record is edited.
std::wstring serialItemText(std::uint16_t serial, bool edited);

// Label 1303: "N/A" without transmitters; else the signal strength in dBm.
std::wstring signalText(bool anyTransmitter, std::uint8_t reading);
// Label 1302 for a selected record: "ZQ" and the family for a Korrin radio, the family alone for
// another radio, "Unknown" for an invalid record.
std::wstring modelText(const KorrinConfig& record);

// The battery facts of a selected record: an invalid record has chemistry "Unknown", 0 cells of
// size "N" and no voltage.
BatteryChemistry chemistryOf(const KorrinConfig& record);
struct BatteryConfig {
    int cellCount = 0;
    BatterySize size;
};
BatteryConfig batteryConfigOf(const KorrinConfig& record);
// Volts from the raw reading by the family's factor; a ZQ100 uses its one-cell factor only with
// one cell. 0 for families without a factor.
float batteryVoltageOf(const KorrinConfig& record);

// The power slider's range by the transmitter's firmware revision, the one rule of every path that
// sets it: up to 0.0021 10..90; above 0.0024 0..100; between them 1..100.
struct SliderRange {
    int low = 0;
    int high = 0;
    bool operator==(const SliderRange&) const = default;
};
SliderRange powerSliderRange(float firmware);

// The administrator's power level in percent for a slider position; -1 where the family and
// chemistry have no limits.
float powerLevel(std::uint16_t family, int chemistryId, int position);
// Label 3010: shown in administrator mode for firmware above 0.0024 when the level is above 0.
std::wstring powerLevelText(bool adminMode, const KorrinConfig& record, int position);
// The power estimate for a slider position and a battery voltage; 0 for position 0.
int powerEstimate(int position, float voltage);

// Labels 1323 and 1324: a pulse width of `position` half-periods of the channel's frequency, as
// "%d mSec" under a second, else "%.3f secs"; "0 secs" without a frequency.
std::wstring pulseWidthText(int position, float frequency);

// A record with chemistry Unknown asks the user for it, unless the dongle is in its bootloader.
bool needsChemistryQuestion(const KorrinConfig& record, bool bootloaderDongle);

} // namespace ormid::vexa
