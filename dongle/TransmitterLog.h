#pragma once

// The Debug3 block that describes a transmitter record in the log: for every record taken from a
// transmitter-list reply, and (shorter) for a record about to be saved to a transmitter.

#include "dongle/ProtocolLog.h"

#include <cstddef>
#include <cstdint>

// `bodySize` is the size of the record body it came from (26 bytes carry no firmware revision).
template <typename Record>
ormid::wire::LogLines polledTransmitterLog(std::uint16_t serialNumber, bool associated, const Record& config,
                                           std::size_t bodySize);

template <typename Record>
ormid::wire::LogLines savedTransmitterLog(std::uint16_t serialNumber, const Record& config);
