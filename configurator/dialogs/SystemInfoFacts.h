#pragma once

// Reads the facts of the system-information report from the running system: the program's version
// resource, the switches, the hardware table, the operating system, the primary screen and display
// scale, the USB library, the radio link, the polling setting and the device list. UI thread only.

#include "configurator/dialogs/SystemInfoReport.h"
#include "configurator/host/ViewHost.h"
#include "foundation/config/ConfigMgr.h"
#include "zq/ZQHWConfig.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class VexaInterface;

namespace ormid::configurator_dialogs {

// The device list's items in list order, asked for when the report is built.
using DeviceListSource = std::function<std::vector<ListedDevice>()>;

// Where the report's facts come from besides the system itself.
struct SystemInfoSources {
    VexaInterface& link;
    ProgramSwitches switches;
    DeviceListSource devices;
    // Null: the program's hardware table and settings.
    const ZQHWConfig::Table* hardware = nullptr;
    kem::windows::config::ConfigMgr* settings = nullptr;
};

SystemInfoFacts gatherSystemInfoFacts(const SystemInfoSources& sources);

// The file of the code that holds the USB library's device count (the program itself when the
// library is built in); nothing when it cannot be told.
std::optional<std::wstring> usbLibraryPath();

} // namespace ormid::configurator_dialogs
