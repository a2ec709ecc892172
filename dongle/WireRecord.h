#pragma once

// The bodies of the transmitter records of a transmitter-list reply, as they travel: 26 bytes from
// dongles before firmware 0.0021, 30 bytes (with the transmitter's firmware revision) from newer
// ones and from a dongle in its bootloader.

#include "dongle/WireStream.h"

#include <cstdint>

struct WireRecord26 {
    std::uint8_t associated = 0; // 0: an empty slot
    std::uint8_t rssi = 0;
    std::uint16_t serialNumber = 0;
    std::uint16_t family = 0;
    std::uint16_t configBits = 0;
    std::uint8_t paused = 0;
    float frequency = 0.0f;
    float dutyCycle = 0.0f;
    std::uint16_t onRepeats = 0;
    std::uint16_t offRepeats = 0;
    std::uint16_t onWidth = 0;
    std::uint16_t offWidth = 0;
    std::uint8_t batteryVoltage = 0;

    static constexpr std::size_t kSize = 26;
};

struct WireRecord30 : WireRecord26 {
    float firmwareRevision = 0.0f;

    static constexpr std::size_t kSize = 30;
};

// Read a body field by field; fields for which too few bytes are left keep their zero values.
WireRecord26 readWireRecord26(ormid::wire::WireReader& reader);
WireRecord30 readWireRecord30(ormid::wire::WireReader& reader);

// Append a body field by field, in the order the readers take them (what a dongle sends).
void appendWireRecord(ormid::wire::Bytes& bytes, const WireRecord26& body);
void appendWireRecord(ormid::wire::Bytes& bytes, const WireRecord30& body);
