#pragma once

// What the device list asks of the main frame beyond what every view asks (ViewHost): to put the
// view of a kind into the lower right pane, and to fire the frame's view-update signal.
//
// UI thread only.

#include "configurator/host/ViewHost.h"
#include "configurator/views/PaneChoice.h"

class DeviceListHost : public ViewHost {
public:
    // Puts a view of the kind into the lower right pane unless it holds one already.
    virtual void replaceRightPane(ormid::pane_choice::PaneKind kind) = 0;
    // Fires the view-update signal with the sender and the hint.
    virtual void updateAllViews(QWidget* sender, long hint) = 0;
};
