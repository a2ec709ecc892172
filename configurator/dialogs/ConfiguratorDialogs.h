#pragma once

// The Configurator's dialogs as the program opens them: one call per dialog, modal, taking only
// what the dialog needs. The program's ProgramDialogs implementation calls these. UI thread only.
//
//     configurator_dialogs::showAboutDialog(mainWindow, {link, switches, deviceList});
//     if (configurator_dialogs::runDeviceConfigDialog(mainWindow, link, record) == IDOK) ...
//
// Results: IDOK or IDCANCEL.

#include "configurator/dialogs/SystemInfoFacts.h"
#include "configurator/host/ViewHost.h"
#include "foundation/config/ConfigMgr.h"

#include <functional>

class QWidget;
class TransmitterConfig;
class VexaInterface;

namespace ormid::configurator_dialogs {

// The About box; its System Info button opens the report with the same sources.
void showAboutDialog(QWidget* owner, const SystemInfoSources& sources);

// The system-information report. `sources.devices` gives the device list's items in list order.
void showSystemInfoDialog(QWidget* owner, const SystemInfoSources& sources);

// What the Preferences need of the program.
struct PreferencesContext {
    ProgramSwitches switches;
    // Whether the application's log file receives log lines now.
    std::function<bool()> logFileOpen;
    // Null: the program's settings.
    kem::windows::config::ConfigMgr* settings = nullptr;
};

// The "Preferences" sheet with its General and Debug pages.
int showPreferences(QWidget* owner, const PreferencesContext& context);

// Set Vexa Configuration: the connected dongle's serial number. IDOK after a save that succeeded
// (the dongle has been disconnected so that it comes back under its new number).
int runVexaConfigDialog(QWidget* owner, VexaInterface& link);

// Set Transmitter Configuration on a copy of `config`; the hardware table is the program's. IDOK
// after a save that succeeded.
int runDeviceConfigDialog(QWidget* owner, VexaInterface& link, const TransmitterConfig& config);

} // namespace ormid::configurator_dialogs
