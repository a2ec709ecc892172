#include "foundation/ui/CenterOverWindow.h"

#include "platform/qt/ScreenFit.h"
#include "platform/qt/WindowPlacement.h"

#include <QPointer>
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
    qt::placeByFrame(dialog, [&dialog, over = QPointer<const QWidget>(other)] {
        if (!over)
            return;
        // In the screen's device pixels, as the window system has the frames: the layout's pixels,
        // each rounded, would put the dialog a few device pixels off the centre at fractional scales.
        const QSize size = qt::deviceFrameGeometryOf(dialog).size();
        const QRect centred(centeredPosition(size, qt::deviceFrameGeometryOf(*over)), size);
        qt::moveDeviceFrameTo(dialog, qt::fittedPosition(centred, qt::deviceAvailableGeometryFor(centred)));
    });
}

void centerDialogsWhenShown()
{
    qt::placeDialogsWhenShown([](QWidget& dialog, const QWidget* over) {
        if (over)
            centerOverWindow(dialog, over);
        else
            qt::centerOnScreen(dialog, dialog.screen());
    });
}

} // namespace kem::windows::ui
