/*
 * Works out where a window's frame must go to lie inside the available geometry of its screen, and
 * moves it there. availableGeometryFor picks the screen, fittedPosition clamps each axis
 * separately with fittedEdge, and keepOnScreen joins the two for a live widget.
 */
#include "foundation/ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kem::windows::ui {
namespace {

// The co-ordinate of a window's edge on one axis, moved into [low, high] of the area; the low edge
// wins when the window is longer than the area.
int fittedEdge(int start, int length, int low, int areaLength)
{
    // Example: a 300-wide window at x 900 in an area from 0 that is 1024 wide gives highest 724,
    // so x becomes 724. A 1200-wide window gives highest -176, and max puts it at 0, the low edge.
    const int highest = low + areaLength - length;
    return std::max(low, std::min(start, highest));
}

long long overlapArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    // The product is taken in long long so that a large overlap cannot overflow int.
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

} // namespace

QPoint fittedPosition(const QRect& window, const QRect& available)
{
    if (available.isEmpty())
        return window.topLeft();
    return {fittedEdge(window.x(), window.width(), available.x(), available.width()),
            fittedEdge(window.y(), window.height(), available.y(), available.height())};
}

bool fitsInside(const QRect& window, const QRect& available) { return available.contains(window); }

QRect availableGeometryFor(const QRect& window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        if (screen->geometry().contains(window.center()))
            return screen->availableGeometry();
    // When no screen holds the centre, the largest positive overlap wins, and the first screen
    // wins a tie. With no overlap at all, the primary screen is used.
    const QScreen* best = nullptr;
    long long bestArea = 0;
    for (const QScreen* screen : screens) {
        const long long area = overlapArea(screen->geometry(), window);
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

void keepOnScreen(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QPoint position = fittedPosition(frame, availableGeometryFor(frame));
    if (position != frame.topLeft())
        window.move(position);
}

} // namespace kem::windows::ui
