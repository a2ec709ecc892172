#pragma once

// The program's dialogs and the ZQ editor as the running Configurator provides them to its frame
// and device list (ProgramDialogs). Each dialog takes what it needs of the running program (the
// radio link, the switches, the device list's items, the log file's state) from the application it
// is attached to.
//
// UI thread only. Attach the application before its frame exists; without a frame (before it is
// made or after it is gone) a dialog opens nothing and answers IDCANCEL.

#include "configurator/frame/MainFrame.h"
#include "configurator/host/ProgramDialogs.h"

class ConfiguratorApp;

class ConfiguratorProgramDialogs : public ProgramDialogs {
public:
    void attach(ConfiguratorApp& application) { _application = &application; }

    void showAbout(QWidget* owner) override;
    void showSystemInfo(QWidget* owner) override;
    void showPreferences(QWidget* owner) override;
    int runVexaConfig(QWidget* owner) override;
    int runDeviceConfig(QWidget* owner, TransmitterConfig& config) override;
    int runVirtualConfig(QWidget* owner, TransmitterConfig& config) override;
    PaneView* createZQDeviceView(ViewHost& host, QWidget* parent) override;

private:
    ConfiguratorFrame* frame() const;

    ConfiguratorApp* _application = nullptr;
};
