#pragma once

// Places top-level windows by their frame: the client area with the title bar and borders that the
// window manager draws around it. The window system tells a window's frame only once the window is
// shown and decorated (on X11 some time after it is mapped); until then a window takes the frame
// margins of its parent's window or, without one, of the program's main window, so that a window
// placed before it is decorated still ends with its whole frame where it was put. A window placed
// while nothing tells its frame (the main window itself, before it is first shown) is kept on the
// screen once more when the window system frames it. UI thread only.

#include <QMargins>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

namespace ormid::platform::qt {

// Marks the program's main window, whose frame stands for that of windows not yet shown.
void markAsMainWindow(QWidget& window);

// The visible top-level window marked as the main window; null when there is none.
QWidget* mainWindow();

// The margins of a window's frame: those the window system reported for it, else those of its
// parent's window, else those of the main window; none for a frameless window or when nothing
// tells.
QMargins frameMarginsOf(const QWidget& window);

// A window's frame rectangle: its client area grown by frameMarginsOf.
QRect frameGeometryOf(const QWidget& window);

// Moves a window, never resizing it, so that its frame's top-left corner is `frameTopLeft`. Without
// frame margins to go by, the window is moved inside its screen (keepOnScreen) at the first show,
// move or resize after the window system has framed it.
void moveFrameTo(QWidget& window, QPoint frameTopLeft);

// Moves a window's frame inside the available geometry of its screen (fittedPosition).
void keepOnScreen(QWidget& window);

// Moves a window's frame into the middle of the available geometry of `screen`, and inside it as far
// as it fits; nothing without a screen.
void centerOnScreen(QWidget& window, const QScreen* screen);

} // namespace ormid::platform::qt
