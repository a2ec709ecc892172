#include "platform/qt/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

#include <algorithm>
#include <cmath>

namespace ormid::platform::qt {
namespace {

// The co-ordinate of a window's edge on one axis, moved into [low, high] of the area; the low edge
// wins when the window is longer than the area.
int fittedEdge(int start, int length, int low, int areaLength)
{
    const int highest = low + areaLength - length;
    return std::max(low, std::min(start, highest));
}

long long overlapArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

QRect layoutGeometry(const QScreen& screen) { return screen.geometry(); }

QRect deviceGeometry(const QScreen& screen) { return screen.handle()->geometry(); }

// The screen a frame belongs to (see availableGeometryFor), the screens' geometry taken in the
// frame's pixels by `geometryOf`; null without a screen.
const QScreen* screenHolding(const QRect& frame, QRect (*geometryOf)(const QScreen&))
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        if (geometryOf(*screen).contains(frame.center()))
            return screen;
    const QScreen* best = nullptr;
    long long bestArea = 0;
    for (const QScreen* screen : screens) {
        const long long area = overlapArea(geometryOf(*screen), frame);
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

// A point scaled about the origin as Qt scales it (QPoint x qreal rounds each co-ordinate).
QPoint scaled(QPoint point, qreal factor, QPoint origin) { return (point - origin) * factor + origin; }

} // namespace

QPoint fittedPosition(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame.topLeft();
    return {fittedEdge(frame.x(), frame.width(), available.x(), available.width()),
            fittedEdge(frame.y(), frame.height(), available.y(), available.height())};
}

QPoint fittedClientPosition(const QRect& client, const QMargins& margins, const QRect& available)
{
    return fittedPosition(client.marginsAdded(margins), available) + QPoint(margins.left(), margins.top());
}

bool fitsInside(const QRect& frame, const QRect& available) { return available.contains(frame); }

QPoint PixelMapping::toDevice(QPoint layout) const { return scaled(layout, factor, origin); }

QRect PixelMapping::toDevice(const QRect& layout) const
{
    return QRect(toDevice(layout.topLeft()), layout.size() * factor);
}

QPoint PixelMapping::toLayout(QPoint device) const { return scaled(device, qreal(1) / factor, origin); }

PixelMapping pixelMappingOf(const QScreen* screen)
{
    if (!screen)
        return {};
    const QHighDpiScaling::ScaleAndOrigin mapping = QHighDpiScaling::scaleAndOrigin(screen);
    return {mapping.factor, mapping.origin};
}

QRect deviceAvailableGeometryFor(const QRect& deviceFrame)
{
    const QScreen* screen = screenHolding(deviceFrame, deviceGeometry);
    return screen ? screen->handle()->availableGeometry() : QRect();
}

QRect availableGeometryFor(const QRect& frame)
{
    const QScreen* screen = screenHolding(frame, layoutGeometry);
    return screen ? screen->availableGeometry() : QRect();
}

namespace {

// A window's length on one axis, shortened to the room the area leaves beside its frame when it is
// longer, but never below its minimum.
int fittedLength(int length, int margins, int areaLength, int minimum, int roundingSlack)
{
    const int room = areaLength - margins - roundingSlack;
    return length <= room ? length : std::min(length, std::max(minimum, room));
}

// What the rounding of device pixels may take on one axis, in device-independent pixels: the area
// and the two margins are each up to half a pixel off, the client area's device length up to half
// a device pixel.
int roundingSlack(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 0 || qFuzzyCompare(devicePixelRatio, 1.0))
        return 0;
    return static_cast<int>(std::ceil(1.5 + 0.5 / devicePixelRatio));
}

} // namespace

QSize fittedClientSize(const QSize& client, const QMargins& margins, const QRect& available, const QSize& minimum,
                       qreal devicePixelRatio)
{
    if (available.isEmpty())
        return client;
    const int slack = roundingSlack(devicePixelRatio);
    return {fittedLength(client.width(), margins.left() + margins.right(), available.width(),
                         std::max(0, minimum.width()), slack),
            fittedLength(client.height(), margins.top() + margins.bottom(), available.height(),
                         std::max(0, minimum.height()), slack)};
}

} // namespace ormid::platform::qt
