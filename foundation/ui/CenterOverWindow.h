#pragma once

// Places a dialog so that its centre lies on another window's centre, without resizing it, as far
// as the screen allows. UI thread only.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kem::windows::ui {

// The top-left corner of a window of `size` centred on `other` (right and bottom exclusive):
// ((left + right) / 2 - width / 2, (top + bottom) / 2 - height / 2), integer divisions.
QPoint centeredPosition(QSize size, const QRect& other);

// Moves `dialog` over the centre of `other`, then inside the available geometry of that screen
// (fittedPosition); nothing when `other` is null.
void centerOverWindow(QWidget& dialog, const QWidget* other);

} // namespace kem::windows::ui
