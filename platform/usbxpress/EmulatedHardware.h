#pragma once

// The description of emulated USB hardware: the dongles on the bus, in the order they are plugged
// in, each with its identification strings, firmware revision and bootloader state and the
// transmitters in its radio range; the driver; and how long the hardware takes to answer.
//
// A description is read from a small XML file:
//
//     <EmulatedHardware driverLoaded="true" libraryVersion="3.1.0.0" driverVersion="2.4.0.0">
//       <Timing write="0" dongleReply="5" listReply="40" saveReply="250" reenumeration="1000"/>
//       <Dongle serialNumber="10001" firmware="0.0025" bootloader="false"
//               vendorId="2F1A" productId="0DC3" description="..." linkName="...">
//         <Transmitter serialNumber="4101" model="100" chemistry="1" cells="2"
//                      frequency="17.578" dutyCycle="40" paused="false"
//                      onRepeats="1" offRepeats="0" onWidth="1" offWidth="0"
//                      batteryVoltage="182" rssi="201" firmware="0.0025" associated="true"/>
//       </Dongle>
//     </EmulatedHardware>
//
// Times are milliseconds. Every attribute but a dongle's and a transmitter's serialNumber may be
// left out. A transmitter's configuration bits are made of its radio (bit 0, the Korrin radio, unless
// korrin="false"), chemistry id (bits 10-11) and cell count (bits 12-15), or given whole as
// configBits (decimal or 0x hex). A file holds at most kMostDongles dongles, each with at most
// kMostTransmitters transmitters.

#include "platform/kernel/Clock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ormid::platform::usbxpress {

// The over-the-air fields of one transmitter, as its dongle reports them.
struct EmulatedTransmitter {
    bool associated = true; // false: an empty slot
    std::uint8_t rssi = 0;
    std::uint16_t serialNumber = 0;
    std::uint16_t family = 0;     // model code
    std::uint16_t configBits = 0; // the 16 bits that travel over the air
    bool paused = false;
    float frequency = 0.0f;
    float dutyCycle = 0.0f;
    std::uint16_t onRepeats = 1;
    std::uint16_t offRepeats = 0;
    std::uint16_t onWidth = 1;
    std::uint16_t offWidth = 0;
    std::uint8_t batteryVoltage = 0;
    float firmwareRevision = 0.0f;

    bool operator==(const EmulatedTransmitter&) const = default;
};

inline constexpr char kEmulatedVendorId[] = "2F1A";
inline constexpr char kEmulatedProductId[] = "0DC3";
inline constexpr char kEmulatedDescription[] = "Vexa USB Radio Dongle";

struct EmulatedDongleDescription {
    std::string serialNumber;
    float firmwareRevision = 0.0f;
    // In its bootloader a dongle enumerates with serial number "00000" and firmware revision -1.0.
    bool bootloader = false;
    std::string vendorId = kEmulatedVendorId;
    std::string productId = kEmulatedProductId;
    std::string description = kEmulatedDescription;
    std::string linkName; // empty: made from the vendor, product and serial number
    std::vector<EmulatedTransmitter> transmitters;
};

// How long the emulated hardware takes.
struct EmulatedTiming {
    using Duration = kernel::Clock::Duration;
    Duration write{0};                                   // a write's transfer; 0 completes it at once
    Duration dongleReply = std::chrono::milliseconds(5); // the dongle's own answers
    Duration listReply = std::chrono::milliseconds(40);  // the transmitter list
    Duration saveReply = std::chrono::milliseconds(250); // over the air to a transmitter and back
    Duration reenumeration = std::chrono::seconds(1);    // from a dongle's reset to its arrival
};

// A version as the library reports it: "a.b.c.d" gives high = a:b, low = c:d.
struct EmulatedVersion {
    std::uint32_t high = 0;
    std::uint32_t low = 0;
};

// A USB bus holds at most 127 devices, and a dongle lists at most 127 transmitters (its list reply
// counts them in a signed byte). A description with more is refused as soon as the reader meets the
// one too many, so that a huge file is not read to its end.
inline constexpr std::size_t kMostDongles = 127;
inline constexpr std::size_t kMostTransmitters = 127;

struct EmulatedHardware {
    bool driverLoaded = true;
    EmulatedVersion libraryVersion{(3u << 16) | 1u, 0};
    EmulatedVersion driverVersion{(2u << 16) | 4u, 0};
    EmulatedTiming timing;
    std::vector<EmulatedDongleDescription> dongles;
};

// Reads a description file; nothing, with the reason in `error`, when the file cannot be read or
// parsed or holds a value that is not allowed. The file's parser reaches no other file and no
// network and expands only a few entities, so a hostile file is refused like a malformed one.
std::optional<EmulatedHardware> readEmulatedHardware(const std::filesystem::path& file, std::wstring& error);

// The variable that names another description file.
inline constexpr char kEmulatedHardwareVariable[] = "ORMID_EMULATED_HARDWARE";
// The shipped description's file name; it lives beside the hardware table, in
// <machine-wide application data>/Ormid/Configurator, or directly in that folder.
inline constexpr char kEmulatedHardwareFileName[] = "emulated-hardware.xml";

// The description file in use: the variable's file when it is set and not empty, else the shipped
// one (the first of its two places that exists; the first place when neither does).
std::filesystem::path emulatedHardwareFile();

} // namespace ormid::platform::usbxpress
