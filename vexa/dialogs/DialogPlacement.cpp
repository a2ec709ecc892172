#include "vexa/dialogs/DialogPlacement.h"

#include "foundation/ui/CenterOverWindow.h"

#include <QApplication>
#include <QWidget>

namespace ormid::vexa {

namespace {

// The program's main window: the visible top-level window that no other window owns, other than the
// dialog itself.
QWidget* mainWindowFor(const QWidget& dialog)
{
    if (QWidget* owner = dialog.parentWidget())
        return owner->window();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &dialog && top->isVisible() && !top->parentWidget() && top->property("mainWindow").toBool())
            return top;
    return nullptr;
}

} // namespace

void centerOverMainWindow(QWidget& dialog)
{
    const QWidget* main = mainWindowFor(dialog);
    if (main != &dialog)
        kem::windows::ui::centerOverWindow(dialog, main);
}

} // namespace ormid::vexa
