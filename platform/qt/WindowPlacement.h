#pragma once

// Places top-level windows by their frame: the client area with the title bar and borders that the
// window manager draws around it. The window system tells a window's frame only once the window is
// shown and decorated (on X11 some time after it is mapped); until then a window takes the frame
// margins of its parent's window or, without one, of the program's main window, so that a window
// placed before it is decorated still ends with its whole frame where it was put. A window placed
// while nothing tells its frame (the main window itself, before it is first shown) is kept on the
// screen once more when the window system frames it.
//
// Qt gives geometry in the layout's pixels, each figure rounded from the screen's device pixels, and
// at a fractional scale reaches only some device pixels through them (ScreenFit.h, PixelMapping).
// Frames that must meet to the pixel are therefore taken and placed in device pixels, as the window
// system has them: the device* functions.
//
// Dialogs that the program does not place itself are placed, as they are shown, by the program's
// rule in place of Qt's (placeDialogsWhenShown). UI thread only.

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <functional>

class QByteArray;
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

// The same margins in the screen's device pixels.
QMargins deviceFrameMarginsOf(const QWidget& window);

// A window's frame rectangle: its client area grown by frameMarginsOf.
QRect frameGeometryOf(const QWidget& window);

// The same in device pixels: the client area as the window system has it (before the window
// exists, its geometry as its screen maps it; before the window system shows it, at the size the
// widget has then) grown by deviceFrameMarginsOf.
QRect deviceFrameGeometryOf(const QWidget& window);

// Moves a window, never resizing it, so that its frame's top-left corner is `frameTopLeft`, which
// goes to its device pixels as the window's screen maps it. Without frame margins to go by, the
// window is moved inside its screen (keepOnScreen) at the first show, move or resize after the
// window system has framed it.
void moveFrameTo(QWidget& window, QPoint frameTopLeft);

// The same for a corner in device pixels, reached exactly whether or not a layout pixel maps to it
// (a window not yet shown is put there when it is shown, unless it has been moved since). Returns the
// top-left corner of the client area in the layout's pixels that the window then reports
// (QWidget::geometry).
QPoint moveDeviceFrameTo(QWidget& window, QPoint deviceFrameTopLeft);

// Whether a window's native event (QWidget::nativeEvent) is the window system's report of its
// place or size, handled by Qt right after the event: Qt passes a report on as a move only when
// the window moved in the layout's pixels, not by a device pixel that they do not show.
bool isNativeGeometryChange(const QByteArray& eventType, const void* message);

// Makes a placement of a window by its frame (`placement`: moveFrameTo and what is built on it) now
// and, when the window system has not framed the window yet, once more when it has, if it frames it
// with margins other than those the window was placed with (its parent's or the main window's, or
// none): a window manager may frame a dialog unlike the main window. Any other placement of the
// window in between cancels the second. Either way the window is kept on the screen once framed.
void placeByFrame(QWidget& window, std::function<void()> placement);

// Moves a window's frame inside the available geometry of its screen (fittedPosition), in device
// pixels.
void keepOnScreen(QWidget& window);

// Moves a window's frame into the middle of the available geometry of `screen`, and inside it as far
// as it fits; nothing without a screen.
void centerOnScreen(QWidget& window, const QScreen* screen);

// Whether the user may change a window's size: its minimum size is below its maximum in either
// direction.
bool isResizable(const QWidget& window);

// Makes a resizable window whose frame is larger than the available geometry of `screen` fit it:
// shrinks it (fittedClientSize, never below its minimum size) and moves its frame inside the area,
// from where it stands when it has been placed or shown already, else from the middle of its
// parent's window (without a parent, of the area); in a direction in which it was shrunk its frame
// starts where the area does. A window that fits, a window of fixed size and a window without a
// screen stay as they are. True when the window was resized.
// Until the window system has framed the window, its frame is taken from a framed window of its
// kind (resizable or not), else as frameMarginsOf says: where a window manager draws resize handles
// around resizable windows only, a window fitted with a fixed window's frame may end larger than
// the area by those handles, less the allowance for rounding at scales other than 100 %.
bool fitToScreen(QWidget& window, const QScreen* screen);

// Fits a window to its screen (fitToScreen) whenever it is shown, before the window system maps
// it: for windows that take their size as they are shown (the file dialogs). The screen is that of
// its parent's window, else its own.
void fitToScreenWhenShown(QWidget& window);

// ---- dialogs ----

// The window a dialog is placed over: its parent's window, else the main window; null when there is
// neither or the dialog is that window itself.
QWidget* windowToPlaceOver(const QWidget& dialog);

// Places a dialog that is being shown without a place of its own over `over`, the window it belongs
// to (windowToPlaceOver); null when it belongs to none.
using DialogPlacer = void (*)(QWidget& dialog, const QWidget* over);

// From now on every dialog (a QDialog window) shown without having been placed by the program is
// placed by `placer` as it is shown, before the window system maps it, and again should it size
// itself as it is shown (a message box fits itself to its text), instead of by Qt: Qt centres
// the dialog's client area and guesses its frame from the windows shown already, which on X11 leaves
// a dialog about a title bar too high and, at the screen's left and top edges, its frame past them.
// As with Qt, a dialog placed so counts as not placed by the program: it is placed again at its next
// show unless the program moves it meanwhile. A later call replaces the placer; null leaves the
// dialogs to Qt again. Needs the Qt application.
void placeDialogsWhenShown(DialogPlacer placer);

// Marks a dialog that places itself as it is shown, in its own showEvent (a window docked to another
// goes to its side there): placeDialogsWhenShown leaves it where it puts itself.
void placesItselfWhenShown(QWidget& window);

// Runs `then` from the event loop once the window is on the screen: shown and, on X11, exposed,
// which under a window manager comes once the manager has framed and placed it (until then Qt
// records a window the manager places at the screen's corner). Right after its show where the window
// system shows a window at once (offscreen), at once when it is on the screen already; never when the
// window goes first.
void whenOnScreen(QWidget& window, std::function<void()> then);

} // namespace ormid::platform::qt
