#pragma once

// The value fields of the transmitter properties form (ids 1703-1709) and their texts. A field shows
// "---" unless its conditions hold:
//
//   1703 serial number     record valid: "Simulated" for -1, else the number
//   1704 radio signal      not simulated: "%d dBm" of (reading - 16) / 1.8 - 120 in [-120, 0]
//   1705 model             valid, Korrin radio: "ZQ<family>-<cells><size>" (ZQ400-2D)
//   1706 battery config    valid: "<cells> <size> Cells"
//   1707 revision          not simulated, link connected with a dongle of firmware 0.0021 or later
//                          (or in its bootloader), transmitter firmware 0.002 or later: "%1.4f"
//   1708 battery chemistry any record: the chemistry's name, "Unknown" for an id without entry
//   1709 battery voltage   not simulated: "%.1f vdc"
//
// Pure functions.

#include "dongle/TransmitterConfig.h"

#include <array>
#include <string>

namespace ormid::property_fields {

inline constexpr int kSerialNumber = 1703;
inline constexpr int kRadioSignal = 1704;
inline constexpr int kModel = 1705;
inline constexpr int kBatteryConfig = 1706;
inline constexpr int kRevision = 1707;
inline constexpr int kBatteryChemistry = 1708;
inline constexpr int kBatteryVoltage = 1709;
inline constexpr std::array<int, 7> kFieldIds{kSerialNumber, kRadioSignal,      kModel,         kBatteryConfig,
                                              kRevision,     kBatteryChemistry, kBatteryVoltage};

inline constexpr wchar_t kNoValue[] = L"---";

// What the revision field needs of the radio link.
struct LinkFacts {
    bool connected = false;
    float dongleFirmware = 0.0f;
    bool bootloaderDongle = false;
};

// The cell size of a family: "N", "AA", "C" or "D".
std::wstring cellSize(std::uint16_t family);
// The received signal in dBm, clamped to [-120, 0], truncated toward zero.
int signalDbm(std::uint8_t reading);
// The battery voltage in volts.
double batteryVolts(const TransmitterConfig& config);

// The text of a field for the selected record (null: nothing selected); "---" for an unknown id.
std::wstring fieldText(int id, const TransmitterConfig* selected, const LinkFacts& link);

} // namespace ormid::property_fields
