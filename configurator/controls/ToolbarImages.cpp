/*
 * Turns PNG resources into toolbar images. A strip is flattened onto the mask grey, pixels of that
 * grey are made transparent, and the strip is cut into equal-width pixmaps handed to the toolbar.
 * Scaled images pick their resource id from the DPI scale through the scale table.
 */
#include "configurator/controls/ToolbarImages.h"

#include "configurator/controls/CGdiPlusBitmap.h"
#include "foundation/ui/DpiScaling.h"

#include <QPainter>

namespace {

constexpr int kScales[] = {100, 125, 133, 150, 175, 200, 225, 250, 300, 350, 400, 500};
const QColor kToolbarMask(192, 192, 192);

} // namespace

std::span<const int> scaleTable() { return kScales; }

int scaleIndex(int scalePercent)
{
    // The first scale at or above the asked one: 110 gives index 1 (125), 100 or less gives 0, and
    // anything above 500 also falls back to 0.
    for (std::size_t i = 0; i < std::size(kScales); ++i)
        if (kScales[i] >= scalePercent)
            return static_cast<int>(i);
    return 0;
}

QImage flattenOnto(const QImage& image, const QColor& background)
{
    // RGB32 drops alpha: transparent parts take the background colour and partly transparent ones
    // blend with it.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(background);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

std::vector<QPixmap> maskedImageList(const QImage& strip, int imageWidth, const QColor& mask)
{
    std::vector<QPixmap> images;
    if (imageWidth <= 0 || strip.isNull())
        return images;
    QImage masked = strip.convertToFormat(QImage::Format_ARGB32);
    // Only the colour channels are compared; a match becomes fully transparent black.
    const QRgb key = mask.rgb() & 0x00FFFFFF;
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == key)
                line[x] = 0;
    }
    // Whole images only: a 100-pixel strip at width 16 gives 6 images and the last 4 columns are
    // dropped.
    const int count = masked.width() / imageWidth;
    images.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        images.push_back(QPixmap::fromImage(masked.copy(i * imageWidth, 0, imageWidth, masked.height())));
    return images;
}

bool loadScaledPng(int baseId, QPixmap& bitmap)
{
    int scaleX = 100, scaleY = 100;
    kem::windows::ui::getDpiScale(scaleX, scaleY);
    CGdiPlusBitmapResource png;
    // Only the horizontal scale chooses the resource.
    if (!png.Load(baseId + scaleIndex(scaleX)))
        return false;
    // Flattened onto black, so the pixmap carries no transparency.
    bitmap = QPixmap::fromImage(flattenOnto(png.bitmap(), Qt::black));
    return true;
}

bool loadToolbarImages(CommandToolBar& toolbar, int resourceId, int imageWidth, ToolbarImageList target)
{
    CGdiPlusBitmapResource png;
    if (!png.Load(resourceId))
        return false;
    // Flattening onto the mask grey first makes transparent PNG pixels grey, so the masking turns
    // them transparent again.
    std::vector<QPixmap> images = maskedImageList(flattenOnto(png.bitmap(), kToolbarMask), imageWidth, kToolbarMask);
    // A strip narrower than one image yields no images and leaves the toolbar's list unchanged.
    if (images.empty())
        return false;
    toolbar.setImageList(target, std::move(images));
    return true;
}
