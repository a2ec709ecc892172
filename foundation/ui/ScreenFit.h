#pragma once

// Keeps the windows the programs place on the screen: a window is moved, never resized, so that it
// lies inside the available geometry (the screen less its panels) of the screen it is on. UI
// thread only.

#include <QPoint>
#include <QRect>

class QWidget;

namespace kem::windows::ui {

// Where a window of `window` goes so that it lies inside `available`, moved the least distance:
// its top-left corner when it already lies inside. A window wider or taller than the area keeps
// its left or top edge on the area's, so that its title bar stays within reach. An empty area
// moves nothing.
QPoint fittedPosition(const QRect& window, const QRect& available);

// Whether `window` lies wholly inside `available`.
bool fitsInside(const QRect& window, const QRect& available);

// The available geometry of the screen a window at `window` belongs to: the screen holding its
// centre, else the one it overlaps most, else the primary screen; empty without a screen.
QRect availableGeometryFor(const QRect& window);

// Moves a top-level window (its frame) inside the available geometry of its screen.
void keepOnScreen(QWidget& window);

} // namespace kem::windows::ui
