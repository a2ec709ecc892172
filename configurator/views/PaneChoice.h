#pragma once

// Which view fills the lower right pane for the selected transmitter, and the simulated
// transmitter the device list always holds.
//
// The pane: a record that is not valid shows "Invalid Device"; the simulated transmitter the ZQ
// editor; a transmitter with only the Mervale radio "No item selected"; a ZQ transmitter whose
// firmware is below the minimum (and not 0) "No item selected" after the user was told why;
// a ZQ transmitter whose hardware the table does not know "Invalid Device", unless it is known once
// its Unknown chemistry is chosen; any other the ZQ editor, after the user chose a chemistry when
// it is Unknown.
//
// Pure functions; UI thread or any.

#include "configurator/views/DeviceListModel.h"
#include "dongle/TransmitterConfig.h"

#include <functional>
#include <optional>
#include <string>

namespace ormid::pane_choice {

enum class PaneKind { Default, InvalidDevice, ZQDevice };

struct PaneDecision {
    PaneKind pane = PaneKind::Default;
    bool firmwareRefused = false; // tell the user the firmware is not supported
    bool chooseChemistry = false; // ask the user for the chemistry first
};

// `hardware` tells whether the table knows the record's hardware (device_list::hardwareFacts).
PaneDecision choosePane(const TransmitterConfig& selected, float zqFirmwareMinimum,
                        const device_list::ImageFacts& hardware);

// The pane of the first update (the simulated transmitter selected): the ZQ editor for a record
// with the Korrin radio and without the Mervale radio, else "No item selected".
PaneKind firstPane(const TransmitterConfig& selected);

// The details of the firmware refusal.
std::wstring firmwareRefusalDetails(float revision, float minimum);

// The simulated transmitter for the "ZQ.VirtualZQ" key: the model, chemistry and cells of its
// hardware entry, or a ZQ300 with three Alkaline cells when the key is not valid or names no entry
// (`entryOf` gives null, or throws). Duty cycle 50.
struct VirtualHardware {
    std::uint16_t series = 0;
    int chemistry = 0;
    int cells = 0;
};
TransmitterConfig virtualTransmitter(int key, const std::function<std::optional<VirtualHardware>(int key)>& entryOf);
// The program's hardware table as entryOf.
std::optional<VirtualHardware> programHardware(int key);

} // namespace ormid::pane_choice
