#pragma once

// Places a dialog so that the centre of its frame lies on the centre of another window's frame,
// without resizing it, as far as the screen allows. UI thread only.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kem::windows::ui {

// The top-left corner of a window of `size` centred on `other` (right and bottom exclusive):
// ((left + right) / 2 - width / 2, (top + bottom) / 2 - height / 2), integer divisions.
QPoint centeredPosition(QSize size, const QRect& other);

// Moves `dialog`'s frame over the centre of `other`'s, then inside the available geometry of that
// screen (fittedPosition, platform/qt/ScreenFit.h); nothing when `other` is null. A dialog not yet
// shown takes the frame margins of its parent or of the main window (WindowPlacement.h).
void centerOverWindow(QWidget& dialog, const QWidget* other);

} // namespace kem::windows::ui
