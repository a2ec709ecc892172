/*
 * Measures how wide a window's client area must be to show its title whole. The font guess and the
 * frame's top margin feed the pure width rule, and the window overload caps that rule at its
 * screen's usable width.
 */
#include "platform/qt/TitleBar.h"

#include "platform/qt/WindowPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ormid::platform::qt {

QFont titleBarFont()
{
    const QFont themed = QApplication::font("QMdiSubWindowTitleBar");
    if (themed != QApplication::font())
        return themed;
    QFont bold = QApplication::font();
    bold.setBold(true);
    return bold;
}

int titleBarHeightOf(const QWidget& window) { return frameMarginsOf(window).top(); }

int leastClientWidthForTitle(const QString& title, const QFont& font, int titleBarHeight)
{
    const QFontMetrics metrics(font);
    const int barHeight = titleBarHeight > 0 ? titleBarHeight : 2 * metrics.height();
    // Example: a title 300 px wide under a 30 px bar needs 300 + 6 * 30 = 480 px; with no frame
    // yet and a 15 px font height, the bar counts as 30 px.
    return metrics.horizontalAdvance(title) + kTitleBarRoomInHeights * barHeight;
}

int leastClientWidthForTitle(const QWidget& window)
{
    const int least = leastClientWidthForTitle(window.windowTitle(), titleBarFont(), titleBarHeightOf(window));
    const QScreen* screen = window.screen();
    if (!screen)
        return least;
    const QMargins frame = frameMarginsOf(window);
    // Example: a least width of 2000 on a 1920 px wide screen with 4 px side margins gives 1912.
    return std::min(least, screen->availableGeometry().width() - frame.left() - frame.right());
}

} // namespace ormid::platform::qt
