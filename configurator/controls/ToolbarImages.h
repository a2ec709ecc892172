#pragma once

// PNG images for toolbars and image lists, picked by display scale: a base resource id names the
// 100 % image and the next ids the images for the larger scales of scaleTable().

#include "configurator/controls/CommandToolBar.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <span>
#include <vector>

// The display scales, in percent, that images exist for, in the order of their resource ids.
std::span<const int> scaleTable();
// The position in the table of the first scale not below the given one; 0 when every scale is
// below it.
int scaleIndex(int scalePercent);

// The image drawn over an opaque background of the colour.
QImage flattenOnto(const QImage& image, const QColor& background);
// Cuts a strip into images of the given width (as many whole ones as it holds) and makes the pixels
// of the mask colour transparent.
std::vector<QPixmap> maskedImageList(const QImage& strip, int imageWidth, const QColor& mask);

// Loads the PNG resource base + the display scale's index over an opaque black background; false
// (leaving `bitmap` as it was) when that resource cannot be loaded.
bool loadScaledPng(int baseId, QPixmap& bitmap);

// Loads a PNG resource as a toolbar's image list: drawn over RGB(192, 192, 192), cut into images of
// the given width and the strip's height, that colour masked out. False when the resource cannot
// be loaded or holds no whole image.
bool loadToolbarImages(CommandToolBar& toolbar, int resourceId, int imageWidth, ToolbarImageList target);
