#pragma once

// The administrator's transmitter configuration, as pure functions: the cell counts offered, the
// serial numbers accepted, the record written to the transmitter and the lines logged for it.

#include "dongle/KorrinConfig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ormid::vexa {

// The dialog offers one to five cells, as radio buttons 0 to 4.
inline constexpr int kMaxOfferedCells = 5;

// The radio index of a record's cell count; -1 (no choice) for a count the dialog does not offer.
int cellChoiceIndex(const KorrinConfig& record);

// A transmitter's serial number is 1 to 65535.
bool isValidTransmitterSerial(unsigned serialNumber);

// The record saved: the transmitter's own record with the family chosen, the cell count of the
// radio index on the Korrin radio (every other configuration bit cleared) and a duty of 10.
KorrinConfig transmitterConfigRecord(const KorrinConfig& reported, std::uint16_t family, int cellChoice);

// The block logged before the save, rules included.
std::vector<std::wstring> transmitterConfigLines(unsigned serialNumber, const KorrinConfig& record);

} // namespace ormid::vexa
