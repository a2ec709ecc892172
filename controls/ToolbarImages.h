#pragma once

// PNG images for toolbars and image lists, picked by display scale: a base resource id names the
// 100 % image and the next ids the images for the larger scales of scaleTable().
//
// Each image is chosen for the screen it is drawn on (foundation/ui/ScreenImages.h): on a 200 %
// screen the 200 % image, with a device pixel ratio of 2. Its device-independent size
// (deviceIndependentSize()) is the size to lay out with; its pixel size (width(), height()) is the
// screen's. UI thread only.

#include "controls/CommandToolBar.h"
#include "foundation/ui/ScreenImages.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <span>
#include <vector>

class QWidget;

// The display scales, in percent, that images exist for, in the order of their resource ids; and
// the position in the table of the first scale not below a given one (0 when every scale is below
// it).
using kem::windows::ui::scaleIndex;
using kem::windows::ui::scaleTable;

// The image drawn over an opaque background of the colour, with the image's device pixel ratio.
QImage flattenOnto(const QImage& image, const QColor& background);
// Cuts a strip into images of the given width in pixels (as many whole ones as it holds) and makes
// the pixels of the mask colour transparent. The images keep the strip's device pixel ratio.
std::vector<QPixmap> maskedImageList(const QImage& strip, int imageWidth, const QColor& mask);

// Loads the image of the set at baseId for the display scale over an opaque black background, as
// drawn for the widget's screen (the primary screen without a widget); false (leaving `bitmap` as
// it was) when that resource cannot be loaded. Lay out with bitmap.deviceIndependentSize().
[[nodiscard]] bool loadScaledPng(int baseId, QPixmap& bitmap, const QWidget* widget = nullptr);

// Loads a PNG resource as a toolbar's image list: drawn over RGB(192, 192, 192), cut into images of
// the given width (in the pixels of the resource named) and the strip's height, that colour masked
// out. The images are drawn for the toolbar's screen, and loaded again whenever the toolbar moves
// to a screen of another device pixel ratio. False when the resource cannot be loaded or holds no
// whole image.
[[nodiscard]] bool loadToolbarImages(CommandToolBar& toolbar, int resourceId, int imageWidth, ToolbarImageList target);
