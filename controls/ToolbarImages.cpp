/*
 * Turns PNG resources chosen for a widget's screen into opaque pixmaps or into toolbar image
 * lists. flattenOnto composites an image over a solid colour, and maskedImageList keys that colour
 * out again and cuts the strip into equal-width cells. toolbarImageList chains loading, flattening
 * and cutting. loadToolbarImages gives the toolbar both the first result and a lambda that repeats
 * the chain for another widget.
 */
#include "controls/ToolbarImages.h"

#include <QPainter>

namespace {

const QColor kToolbarMask(192, 192, 192);

// The toolbar images of a resource as drawn for the widget's screen: the width named for the
// resource becomes the width in the chosen image's pixels.
std::vector<QPixmap> toolbarImageList(int resourceId, int imageWidth, const QWidget* widget)
{
    const kem::windows::ui::ScreenImage png = kem::windows::ui::loadScreenImage(resourceId, widget);
    if (png.image.isNull())
        return {};
    // The width is given for the resource and scaled by the chosen image's ratio: 16 at ratio 2 is
    // 32 pixels, and at 1.5 it is 24.
    const int pixelWidth = qRound(imageWidth * png.image.devicePixelRatio());
    return maskedImageList(flattenOnto(png.image, kToolbarMask), pixelWidth, kToolbarMask);
}

} // namespace

QImage flattenOnto(const QImage& image, const QColor& background)
{
    // Drawn pixel for pixel, whatever the ratio, then given the image's ratio.
    QImage pixels = image;
    // At ratio 2 a 32x32 image would otherwise cover only 16x16 of flat.
    pixels.setDevicePixelRatio(1.0);
    QImage flat(image.size(), QImage::Format_RGB32);
    // Filling first lets transparent pixels take the background colour, which maskedImageList can
    // then key out.
    flat.fill(background);
    {
        // The painter is scoped so that it finishes before the ratio is set and the image is
        // returned.
        QPainter painter(&flat);
        painter.drawImage(0, 0, pixels);
    }
    flat.setDevicePixelRatio(image.devicePixelRatio());
    return flat;
}

std::vector<QPixmap> maskedImageList(const QImage& strip, int imageWidth, const QColor& mask)
{
    std::vector<QPixmap> images;
    if (imageWidth <= 0 || strip.isNull())
        return images;
    QImage masked = strip.convertToFormat(QImage::Format_ARGB32);
    // Only the RGB bits are compared, so alpha plays no part; a matching pixel becomes 0, which is
    // fully transparent.
    const QRgb key = mask.rgb() & 0x00FFFFFF;
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == key)
                line[x] = 0;
    }
    // Integer division drops a partial cell: a 100-pixel strip cut at 32 gives 3 images and loses
    // 4 columns, and a strip narrower than one cell gives none.
    const int count = masked.width() / imageWidth;
    images.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QImage image = masked.copy(i * imageWidth, 0, imageWidth, masked.height());
        image.setDevicePixelRatio(strip.devicePixelRatio());
        images.push_back(QPixmap::fromImage(image));
    }
    return images;
}

bool loadScaledPng(int baseId, QPixmap& bitmap, const QWidget* widget)
{
    const kem::windows::ui::ScreenImage png = kem::windows::ui::loadScreenImageOfSet(baseId, widget);
    if (png.image.isNull())
        return false;
    bitmap = QPixmap::fromImage(flattenOnto(png.image, Qt::black));
    return true;
}

bool loadToolbarImages(CommandToolBar& toolbar, int resourceId, int imageWidth, ToolbarImageList target)
{
    std::vector<QPixmap> images = toolbarImageList(resourceId, imageWidth, &toolbar);
    if (images.empty())
        return false;
    // The lambda captures the id and width by value, so it can rebuild the list for another widget
    // after this call has returned.
    toolbar.setImageList(target, std::move(images), [resourceId, imageWidth](const QWidget* widget) {
        return toolbarImageList(resourceId, imageWidth, widget);
    });
    return true;
}
