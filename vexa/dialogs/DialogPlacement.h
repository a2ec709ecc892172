#pragma once

// Where the Vexa program's dialogs open: centred over the program's main window. UI thread only.

class QWidget;

namespace ormid::vexa {

// Moves the dialog so that its centre is the main window's centre, without resizing it, as
// centerOverWindow (foundation/ui/CenterOverWindow.h) places it; nothing when there is no main
// window (or the dialog is it).
void centerOverMainWindow(QWidget& dialog);

} // namespace ormid::vexa
