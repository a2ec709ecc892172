#pragma once

// The system-information report: the program, the operating system, the display, the USB library,
// the dongle and the transmitters of the device list, as one text whose lines end in CR LF. The
// report is a pure function of the facts it reports; gatherSystemInfoFacts (SystemInfoFacts.h)
// reads them from the running system.

#include "dongle/TransmitterConfig.h"
#include "dongle/link/VexaNotification.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ormid::configurator_dialogs {

// The group of the device list that holds the transmitters (the other one holds pingers).
inline constexpr int kTransmittersGroup = 0;

// One item of the device list: its group and its record.
struct ListedDevice {
    int groupId = kTransmittersGroup;
    TransmitterConfig config;
};

struct SystemInfoFacts {
    // The file version: major, minor, release, build.
    std::array<std::uint16_t, 4> version{};
    bool adminMode = false;
    bool debugMode = false;
    // The hardware table's version; -1 until the table is loaded.
    double configRevision = -1.0;

    std::wstring osName;
    std::wstring processorArchitecture;
    std::wstring servicePack;
    int osBuildNumber = 0; // 0 when the version could not be read

    int screenWidth = 0; // the primary screen, in its own device pixels
    int screenHeight = 0;
    int scaleX = 100; // the scale in effect, percent
    int scaleY = 100;

    // Each version as two 32-bit words of two 16-bit numbers (high word first).
    std::uint32_t driverVersionHigh = 0;
    std::uint32_t driverVersionLow = 0;
    std::uint32_t libraryVersionHigh = 0;
    std::uint32_t libraryVersionLow = 0;
    // The USB library's file; nothing when it cannot be found.
    std::optional<std::wstring> libraryPath;
    // The link name of every device the library counts, by index.
    std::vector<std::wstring> usbDevices;

    bool connected = false;
    DCEInfo dongle; // the link's last dongle query
    bool automaticPolling = true;

    // The device list's items in list order.
    std::vector<ListedDevice> devices;
};

std::wstring systemInfoReport(const SystemInfoFacts& facts);

// ---- the parts of a transmitter's entry ----

// "ZQ" (with the KORRIN option), the model code, "-", the battery count and the cell size of the
// model ("N", "AA", "C", "D"): "ZQ400-12D".
std::wstring modelText(const TransmitterConfig& config);
// The battery voltage in volts from the record's raw reading and its model and battery count.
double batteryVolts(const TransmitterConfig& config);
// The transmitter's firmware revision as "%1.4f", or empty when the record or the dongle is too old
// to report one.
std::wstring firmwareText(const TransmitterConfig& config, const DCEInfo& dongle);

} // namespace ormid::configurator_dialogs
