#pragma once

// What the window system itself has, asked of it directly rather than read from Qt's record: the
// pointer's buttons, which the window manager keeps from the program while it runs the user's drag
// of a title bar (it has the pointer to itself, and no button event reaches the program), and
// where a window really is, which Qt's record only tells as far as the window manager carried out
// the program's last move (a manager drops, without a report, the moves that a program asks for
// while it runs such a drag). On the X server, over Qt's own connection; on a platform without one
// to ask (offscreen), Qt's record stands for the window system's. UI thread only.

class QWidget;

namespace ormid::platform::qt {

// Whether a button of the pointer is held down, as the X server has it, even while another program
// holds the pointer; offscreen, whether Qt last saw one held.
bool pointerButtonsHeld();

// Whether the X server has a top-level window's client area where Qt's record of the window puts it
// (deviceFrameGeometryOf goes by that record): false once the program moved the window and the
// window manager has not carried the move out, dropped or still to come. True for a window that is
// not on the server, and offscreen.
bool placedAsRecorded(const QWidget& window);

// Takes the place the X server has for a top-level window's client area into Qt's record, as Qt does
// when the window system reports a move, so that the record no longer holds a move the window manager
// dropped, and moving the window there again is asked for again. Nothing for a window that is not on
// the server, and offscreen.
void recordPlaceOnServer(QWidget& window);

} // namespace ormid::platform::qt
