/*
 * Centres a dialog over whichever window platform::qt::windowToPlaceOver picks for it.
 */
#include "vexa/dialogs/DialogPlacement.h"

#include "foundation/ui/CenterOverWindow.h"
#include "platform/qt/WindowPlacement.h"

#include <QWidget>

namespace ormid::vexa {

void centerOverMainWindow(QWidget& dialog)
{
    kem::windows::ui::centerOverWindow(dialog, platform::qt::windowToPlaceOver(dialog));
}

} // namespace ormid::vexa
