#pragma once

// Checks of top-level windows by what the window manager reports of them (X11Session.h), for the
// tests of the programs' windows on a virtual desktop. Every figure is in device pixels.

#include "support/qt/X11Session.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <optional>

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

} // namespace ormid::testing
