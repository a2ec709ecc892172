#pragma once

// The decisions of the device configuration dialog, apart from its widgets: when OK may be
// pressed, which serial numbers are accepted, the transmitter record the dialog sends and the
// lines it logs about it. Pure functions; callable from any thread.

#include "controls/SerialNumberEdit.h"
#include "dongle/TransmitterConfig.h"
#include "zq/ZQHWConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ormid::configurator_dialogs {

// Serial numbers a transmitter or a dongle can be given, and how they are read.
using serial_numbers::isDigitsOnly;
using serial_numbers::kMaxSerialNumber;
using serial_numbers::kMinSerialNumber;
using serial_numbers::kSerialNumberRange;
using serial_numbers::parseDigitsInRange;
using serial_numbers::parseSerialNumber;
using serial_numbers::takeSerialNumber;
// Battery counts the configuration bits and the hardware table hold.
inline constexpr int kMinBatteryCount = 1;
inline constexpr int kMaxBatteryCount = 15;

// Duty (percent of the power range) when the hardware table has no optimal power for the record.
inline constexpr float kDefaultDuty = 50.0f;

// The state of the dialog's controls that decides whether OK is enabled.
struct DeviceConfigControls {
    std::wstring serialText;
    std::wstring batteryText;
    bool korrin = false;
    bool seriesSelected = false;
};

// OK is enabled when the serial text is digits only, the battery count is 1 to 15, KORRIN is
// checked and a series is selected.
bool deviceConfigOkEnabled(const DeviceConfigControls& controls);

// What the administrator chose.
struct DeviceConfigChoice {
    int batteryCount = 0;
    bool korrin = false;
    bool mervale = false;
    std::uint16_t series = 0; // model code of the selected series item
};

// The hardware key of a model, chemistry, battery count and channel (the channel digit is added only
// for a channel of table B: channelId >= 0).
int hardwareKey(std::uint16_t modelCode, int chemistryId, int batteryCount, int channelId);

struct DeviceRecord {
    TransmitterConfig record;
    int hardwareKey = 0; // the key the duty was looked up with (0 without KORRIN)
};

// The record to send, from the caller's record and the choice. The configuration bits become
// exactly battery count, Mervale and KORRIN (every other bit 0). With KORRIN: the series, channel
// KORRIN 1, constant transmission, and the duty of the hardware-table entry of the record's real
// key (the chemistry of the caller's record), or 50 when the table has no entry or the entry no
// optimal power on that channel. Without KORRIN the series, frequency, mode and duty are kept.
DeviceRecord buildDeviceRecord(const TransmitterConfig& original, const DeviceConfigChoice& choice,
                               const ZQHWConfig::Table& table);

// The lines logged before the save, each without a line end.
std::vector<std::wstring> deviceConfigLogLines(unsigned serialNumber, const TransmitterConfig& record);

} // namespace ormid::configurator_dialogs
