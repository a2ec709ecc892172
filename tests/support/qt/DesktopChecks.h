#pragma once

// Checks of top-level windows by what the window manager reports of them (X11Session.h), for the
// tests of the programs' windows on a virtual desktop. Every figure is in device pixels.

#include "support/qt/ModalSteps.h"
#include "support/qt/X11Session.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace ormid::testing {

// Whether a window, once the window manager has mapped, framed and placed it, lies with its whole
// frame inside the work area; the frame and the area are named on failure.
inline ::testing::AssertionResult wholeInWorkArea(const X11Session& x, const QWidget& window)
{
    const std::optional<ManagedWindow> shown = x.settled(window);
    if (!shown) {
        const std::optional<ManagedWindow> now = x.window(window);
        if (!now)
            return ::testing::AssertionFailure() << "the window is not on the X server";
        return ::testing::AssertionFailure() << "the window did not come to rest mapped and framed: "
                                             << (now->mapped ? "mapped" : "unmapped") << ", client "
                                             << geometryText(now->client) << ", frame extents "
                                             << (now->extents.isNull() ? "none" : geometryText(now->frame()));
    }
    const QRect area = x.workArea();
    if (!area.contains(shown->frame()))
        return ::testing::AssertionFailure() << "frame " << geometryText(shown->frame())
                                             << " is not inside the work area " << geometryText(area);
    return ::testing::AssertionSuccess();
}

// A size of device-independent pixels in the window's device pixels, as the window system rounds it.
inline QSize devicePixels(const QWidget& window, QSize size)
{
    const qreal ratio = window.devicePixelRatioF();
    return {static_cast<int>(std::lround(size.width() * ratio)), static_cast<int>(std::lround(size.height() * ratio))};
}

// A rectangle of device-independent pixels in the window's device pixels.
inline QRect devicePixels(const QWidget& window, const QRect& rect)
{
    const qreal ratio = window.devicePixelRatioF();
    return {QPoint(static_cast<int>(std::lround(rect.x() * ratio)), static_cast<int>(std::lround(rect.y() * ratio))),
            devicePixels(window, rect.size())};
}

// Whether a window that was to be made to fit the screen did so with the least shrinking: whole in
// the work area and, in each direction, as long as `wanted` (device-independent pixels) where that
// fits with its frame, else filling the work area: wholly at 100 %, else but for the four
// device-independent pixels that the rounding of device pixels may cost. A window manager may take
// a window that fills the work area for a maximized one (and draw no border around it): such a
// window is whole in the work area, at the size the program gave it.
inline ::testing::AssertionResult fittedToWorkArea(const X11Session& x, const QWidget& window, QSize wanted)
{
    if (::testing::AssertionResult whole = wholeInWorkArea(x, window); !whole)
        return whole;
    const std::optional<ManagedWindow> shown = x.window(window);
    if (!shown)
        return ::testing::AssertionFailure() << "the window left the X server";
    if (shown->maximized)
        return ::testing::AssertionSuccess();
    const QRect area = x.workArea();
    const QSize wantedPixels = devicePixels(window, wanted);
    const QSize margins(shown->extents.left() + shown->extents.right(), shown->extents.top() + shown->extents.bottom());
    const qreal ratio = window.devicePixelRatioF();
    const int rounding = qFuzzyCompare(ratio, 1.0) ? 0 : static_cast<int>(std::ceil(4 * ratio));
    const auto fits = [rounding](int want, int margin, int available, int client, int frame) {
        if (want + margin <= available)
            return std::abs(client - want) <= 1;
        return frame >= available - rounding;
    };
    if (!fits(wantedPixels.width(), margins.width(), area.width(), shown->client.width(), shown->frame().width()) ||
        !fits(wantedPixels.height(), margins.height(), area.height(), shown->client.height(), shown->frame().height()))
        return ::testing::AssertionFailure() << "frame " << geometryText(shown->frame()) << " of a window wanting "
                                             << wantedPixels.width() << "x" << wantedPixels.height()
                                             << " in the work area " << geometryText(area);
    return ::testing::AssertionSuccess();
}

// Whether a frame's span on one axis, [start, start + length), lies in the area's as far as it can:
// inside it, or, longer than the area, starting where the area does.
inline bool spanLiesIn(int start, int length, int areaStart, int areaLength)
{
    if (length > areaLength)
        return start == areaStart;
    return start >= areaStart && start + length <= areaStart + areaLength;
}

// Whether a dialog, once the window manager has mapped, framed and placed it, stands where centring
// over the window `over` puts it: the centre of its frame on the centre of the other's frame, moved
// the least distance into the work area (a frame longer than the area starting where the area
// does), within a pixel (the integer halves of the centring), at every scale. The
// position the program asked the window manager for must lie in the work area as well: a manager
// may move a frame asked for past the area's edge back into it, or may not.
inline ::testing::AssertionResult centredOver(const X11Session& x, const QWidget& dialog, const QWidget& over)
{
    const std::optional<ManagedWindow> other = x.settled(over);
    const std::optional<ManagedWindow> shown = x.settled(dialog);
    if (!other || !shown)
        return ::testing::AssertionFailure()
               << (other ? "the dialog" : "the window to centre over") << " did not come to rest mapped and framed";
    const QRect area = x.workArea();
    const QRect frame = shown->frame();
    const QRect under = other->frame();
    // Centred on one axis, then moved into the area.
    const auto fitted = [](int underStart, int underLength, int length, int areaStart, int areaLength) {
        if (length > areaLength)
            return double(areaStart);
        const double centred = underStart + (underLength - length) / 2.0;
        return std::max(double(areaStart), std::min(centred, double(areaStart + areaLength - length)));
    };
    const QPointF expected(fitted(under.x(), under.width(), frame.width(), area.x(), area.width()),
                           fitted(under.y(), under.height(), frame.height(), area.y(), area.height()));
    const double tolerance = 1.0;
    const auto text = [](double value) { return QString::number(value).toStdString(); };
    std::string faults;
    if (std::abs(frame.x() - expected.x()) > tolerance || std::abs(frame.y() - expected.y()) > tolerance)
        faults += "; centred over the frame " + geometryText(under) + " it would stand at " + text(expected.x()) + "," +
                  text(expected.y());
    if (!spanLiesIn(frame.x(), frame.width(), area.x(), area.width()) ||
        !spanLiesIn(frame.y(), frame.height(), area.y(), area.height()))
        faults += "; it is outside the work area";
    if (const std::optional<QPoint> asked = x.requestedFrameCorner(dialog, shown->extents))
        if (!spanLiesIn(asked->x(), frame.width(), area.x(), area.width()) ||
            !spanLiesIn(asked->y(), frame.height(), area.y(), area.height()))
            faults += "; the program asked for it at " + std::to_string(asked->x()) + "," + std::to_string(asked->y()) +
                      ", outside the work area";
    if (faults.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frame " << geometryText(frame) << " in the work area "
                                         << geometryText(area) << faults;
}

// What a test saw of a modal window before it closed it.
struct SeenModal {
    bool shown = false;
    ::testing::AssertionResult checked = ::testing::AssertionFailure() << "not seen";
};

// A step (ModalSteps.h) that takes the next modal window, checks it with `check` as the window
// manager shows it, then closes it as Escape would.
inline ModalSteps::Step checkAndClose(std::function<::testing::AssertionResult(QWidget&)> check, SeenModal& seen)
{
    return {[](QWidget&) { return true; }, [check = std::move(check), &seen](QWidget& window) {
                seen.shown = true;
                seen.checked = check(window);
                if (auto* dialog = qobject_cast<QDialog*>(&window))
                    dialog->reject();
            }};
}

} // namespace ormid::testing
