#pragma once

// Places a dialog so that the centre of its frame lies on the centre of another window's frame,
// without resizing it, as far as the screen allows; and, for the whole program, every dialog shown
// without a place of its own over the window it belongs to. UI thread only.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace kem::windows::ui {

// The top-left corner of a window of `size` centred on `other` (right and bottom exclusive):
// ((left + right) / 2 - width / 2, (top + bottom) / 2 - height / 2), integer divisions.
QPoint centeredPosition(QSize size, const QRect& other);

// Moves `dialog`'s frame over the centre of `other`'s, then inside the available geometry of that
// screen (fittedPosition, platform/qt/ScreenFit.h), in the screen's device pixels; nothing when
// `other` is null. A dialog not yet
// framed takes the frame margins of its parent or of the main window and is centred again by its
// own frame once the window system frames it differently (WindowPlacement.h, placeByFrame).
void centerOverWindow(QWidget& dialog, const QWidget* other);

// From now on every dialog shown without a place of its own is centred as it is shown over the
// window it belongs to (its parent's window, else the program's main window) by centerOverWindow,
// or, belonging to none, in the middle of its screen, instead of where Qt would put it
// (WindowPlacement.h, placeDialogsWhenShown).
void centerDialogsWhenShown();

} // namespace kem::windows::ui
