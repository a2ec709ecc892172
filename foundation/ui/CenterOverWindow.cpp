#include "foundation/ui/CenterOverWindow.h"

#include "platform/qt/ScreenFit.h"
#include "platform/qt/WindowPlacement.h"

#include <QWidget>

namespace kem::windows::ui {

namespace qt = ormid::platform::qt;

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
    const QSize size = qt::frameGeometryOf(dialog).size();
    const QRect centred(centeredPosition(size, qt::frameGeometryOf(*other)), size);
    qt::moveFrameTo(dialog, qt::fittedPosition(centred, qt::availableGeometryFor(centred)));
}

} // namespace kem::windows::ui
