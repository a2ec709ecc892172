#include "foundation/ui/CenterOverWindow.h"

#include "foundation/ui/ScreenFit.h"

#include <QWidget>

namespace kem::windows::ui {

QPoint centeredPosition(QSize size, const QRect& other)
{
    const int right = other.x() + other.width();
    const int bottom = other.y() + other.height();
    return {(other.x() + right) / 2 - size.width() / 2, (other.y() + bottom) / 2 - size.height() / 2};
}

void centerOverWindow(QWidget& dialog, const QWidget* other)
{
    if (!other)
        return;
    const QSize size = dialog.frameGeometry().size();
    const QRect centred(centeredPosition(size, other->frameGeometry()), size);
    dialog.move(fittedPosition(centred, availableGeometryFor(centred)));
}

} // namespace kem::windows::ui
