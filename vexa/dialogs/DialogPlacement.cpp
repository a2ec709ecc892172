#include "vexa/dialogs/DialogPlacement.h"

#include "foundation/ui/CenterOverWindow.h"
#include "platform/qt/WindowPlacement.h"

#include <QWidget>

namespace ormid::vexa {

void centerOverMainWindow(QWidget& dialog)
{
    // The window that owns the dialog, else the program's main window.
    const QWidget* main = dialog.parentWidget() ? dialog.parentWidget()->window() : platform::qt::mainWindow();
    if (main != &dialog)
        kem::windows::ui::centerOverWindow(dialog, main);
}

} // namespace ormid::vexa
