#pragma once

// The program's dialogs and the ZQ editor as the running Configurator provides them to its frame
// and device list (ProgramDialogs).
//
// TEMPORARY: the dialogs (About, System Info, Preferences, Set Vexa Configuration, Set Transmitter
// Configuration, the simulated transmitter) and the ZQ editor are built separately and are not in
// this program yet. Until they are merged, every dialog here only logs that it was asked for and
// answers IDCANCEL, and the lower pane's ZQ editor is a stand-in that shows the selected
// transmitter's name. All of these temporaries live in this one file and are replaced together.
//
// UI thread only.

#include "configurator/host/ProgramDialogs.h"

class ConfiguratorProgramDialogs : public ProgramDialogs {
public:
    void showAbout(QWidget* owner) override;
    void showSystemInfo(QWidget* owner) override;
    void showPreferences(QWidget* owner) override;
    int runVexaConfig(QWidget* owner) override;
    int runDeviceConfig(QWidget* owner, TransmitterConfig& config) override;
    int runVirtualConfig(QWidget* owner, TransmitterConfig& config) override;
    PaneView* createZQDeviceView(ViewHost& host, QWidget* parent) override;
};
