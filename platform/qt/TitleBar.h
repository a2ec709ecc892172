#pragma once

// How wide a window must be for the window manager to show its whole title rather than an elided one:
// the title's width in the font the title bar draws it in, and room for the title bar's buttons and
// padding measured in heights of the title bar, which the window system tells (the top margin of a
// frame), so that the rule holds at every scale. All figures are in the layout's pixels. UI thread
// only.

#include <QFont>
#include <QString>

class QWidget;

namespace ormid::platform::qt {

// The room beside the title, in heights of the title bar: the most buttons a common window manager's
// default layout draws on a title bar (window menu, shade, minimise, maximise, close), each at most
// as wide as the bar is high, and one more for the label's padding on both sides. (openbox's default
// theme, the most demanding met, shows a title whole from about five and a half heights beside it.)
inline constexpr int kTitleBarRoomInHeights = 6;

// The font a window's title is drawn in, as near as the program can tell: the window manager's font
// is unknown to it. A desktop whose theme names a title-bar font to the program (one session's theme
// gives the window manager's own as "QMdiSubWindowTitleBar") has it taken; without one,
// QApplication::font("QMdiSubWindowTitleBar") is merely the application's font, and window managers'
// default themes draw titles bold at about the application's size, so the application's font in
// bold stands for it (the wider guess of the two weights).
QFont titleBarFont();

// The height of a window's title bar: the top margin of its frame (frameMarginsOf: its own, else its
// parent's window's, else the main window's); 0 when nothing is framed yet.
int titleBarHeightOf(const QWidget& window);

// The least width of the client area of a window titled `title`: the title's width in `font` and
// kTitleBarRoomInHeights heights of its title bar. Without a height (0: nothing framed yet) twice the
// font's height stands for it, about what window managers' default themes draw.
int leastClientWidthForTitle(const QString& title, const QFont& font, int titleBarHeight);

// The same for a window, from its title, titleBarFont() and titleBarHeightOf(window); never more
// than its screen's available geometry holds beside the frame's side margins (a longer title cannot
// be shown whole anyway).
int leastClientWidthForTitle(const QWidget& window);

} // namespace ormid::platform::qt
