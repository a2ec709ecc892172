#pragma once

// The pieces the Configurator's frame and device list open but do not own: the program's dialogs
// and the editor of the lower right pane. The program provides them; tests provide fakes that
// record what was asked and answer from a script.
//
// UI thread only. Dialog results are IDOK or IDCANCEL.

#include "platform/qt/CommandRouter.h"

class QWidget;
class TransmitterConfig;
class ViewHost;

// A view of the lower right pane: a widget that also takes commands on the frame's route (after the
// device list and the property form, before the frame).
class PaneView : public ormid::platform::qt::CommandTarget {
public:
    virtual QWidget* widget() = 0;
    // Once, after the view has been placed in the pane.
    virtual void initialUpdate() = 0;
};

class ProgramDialogs {
public:
    virtual ~ProgramDialogs() = default;

    // The About box (which offers System Info itself), modal.
    virtual void showAbout(QWidget* owner) = 0;
    // The system-information report, modal.
    virtual void showSystemInfo(QWidget* owner) = 0;
    // The "Preferences" sheet, modal.
    virtual void showPreferences(QWidget* owner) = 0;
    // Set Vexa Configuration: the dongle's serial number, saved through the radio link.
    virtual int runVexaConfig(QWidget* owner) = 0;
    // Set Transmitter Configuration on a transmitter's record (administrator).
    virtual int runDeviceConfig(QWidget* owner, TransmitterConfig& config) = 0;
    // The simulated transmitter's series, cell count and chemistry.
    virtual int runVirtualConfig(QWidget* owner, TransmitterConfig& config) = 0;

    // The ZQ editor for the lower right pane, a child of parent.
    virtual PaneView* createZQDeviceView(ViewHost& host, QWidget* parent) = 0;
};
