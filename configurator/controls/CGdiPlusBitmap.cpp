/*
 * Holds a decoded image and loads one from a PNG resource, keeping the resource bytes alongside
 * the image.
 */
#include "configurator/controls/CGdiPlusBitmap.h"

#include "platform/qt/ResourceImages.h"

QSize CGdiPlusBitmap::size() const
{
    if (_bitmap.isNull())
        return {};
    // Divided by the device pixel ratio: a 200x100 image at ratio 2 reports 100x50.
    return (QSizeF(_bitmap.size()) / _bitmap.devicePixelRatio()).toSize();
}

void CGdiPlusBitmap::release()
{
    _bitmap = QImage();
}

bool CGdiPlusBitmapResource::Load(int id)
{
    // Both are cleared first, so a failed load leaves nothing held.
    release();
    _data.clear();
    const std::optional<QByteArray> bytes = platform::qt::resourceData(platform::qt::ResourceType::Png, id);
    if (!bytes || bytes->isEmpty())
        return false;
    QImage image;
    if (!image.loadFromData(*bytes, "PNG"))
        return false;
    // The bytes are kept only once decoding has succeeded.
    _data = *bytes;
    _bitmap = std::move(image);
    return true;
}
