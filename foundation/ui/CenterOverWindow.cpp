#include "foundation/ui/CenterOverWindow.h"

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
    dialog.move(centeredPosition(dialog.frameGeometry().size(), other->frameGeometry()));
}

} // namespace kem::windows::ui
