#pragma once

// The rule that keeps the windows the programs place on the screen: a window's frame (its client
// area with the title bar and borders around it) is moved, never resized, so that it lies inside the
// available geometry (the screen less its panels) of the screen it is on. Plain functions over
// rectangles and margins, which take the layout's (device-independent) pixels or the screen's device
// pixels alike, and the mapping between the two; the windows themselves are placed by
// WindowPlacement.h. UI thread only.
// Beside it the size rule: a window the user may resize that is larger than that area is made to
// fit it, frame included (fittedClientSize).

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

namespace ormid::platform::qt {

// Where a frame at `frame` goes so that it lies inside `available`, moved the least distance: its
// top-left corner when it already lies inside. A frame wider or taller than the area keeps its
// left or top edge on the area's, so that its title bar stays within reach. An empty area moves
// nothing.
QPoint fittedPosition(const QRect& frame, const QRect& available);

// The same for a window given by its client area and the margins of its frame: where the client
// area's top-left corner goes so that the whole frame, `client` grown by `margins`, lies inside
// `available`.
QPoint fittedClientPosition(const QRect& client, const QMargins& margins, const QRect& available);

// Whether `frame` lies wholly inside `available`.
bool fitsInside(const QRect& frame, const QRect& available);

// How a screen maps the layout's pixels to its device pixels, as Qt places windows: a point goes to
// origin + (point - origin) x factor, a size to size x factor, each figure rounded to the nearest
// pixel (halves away from zero); device pixels go back the same way by 1 / factor. At a fractional
// factor some device pixels are the image of no layout pixel: at 150 % the layout's 576 and 577
// become 864 and 866, and 865 is reached only in device pixels.
struct PixelMapping {
    qreal factor = 1;
    QPoint origin;

    QPoint toDevice(QPoint layout) const;
    QRect toDevice(const QRect& layout) const;
    QPoint toLayout(QPoint device) const;
};

// The mapping of a screen; none (factor 1) without a screen.
PixelMapping pixelMappingOf(const QScreen* screen);

// The available geometry in device pixels of the screen a frame in device pixels belongs to (as
// availableGeometryFor).
QRect deviceAvailableGeometryFor(const QRect& deviceFrame);

// The available geometry of the screen a window at `frame` belongs to: the screen holding its
// centre, else the one it overlaps most, else the primary screen; empty without a screen.
QRect availableGeometryFor(const QRect& frame);

// The size of a window's client area that makes its whole frame, `client` grown by `margins`, fit
// inside `available`: in each direction where the frame is longer than the area the client area is
// shrunk to what the area leaves beside the margins, never below `minimum`; in the other direction
// it keeps its length. An empty area changes nothing.
// At a device pixel ratio other than 1 the figures are device pixels divided by the ratio and
// rounded, each up to half a device-independent pixel off; the room left is then made small
// enough that the frame fits in device pixels whatever the rounding (two pixels less).
QSize fittedClientSize(const QSize& client, const QMargins& margins, const QRect& available,
                       const QSize& minimum = QSize(), qreal devicePixelRatio = 1.0);

} // namespace ormid::platform::qt
