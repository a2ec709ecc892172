/*
 * Holds a decoded image and reports its size in device-independent pixels; the resource form fills
 * it from loadScreenImage and keeps the resource's bytes, id and screen ratio alongside it.
 */
#include "controls/CGdiPlusBitmap.h"

#include "foundation/ui/ScreenImages.h"

QSize CGdiPlusBitmap::size() const
{
    if (_bitmap.isNull())
        return {};
    // Dividing by the image's own device pixel ratio gives the logical size: a 64×64 image at
    // ratio 2 reports 32×32.
    return (QSizeF(_bitmap.size()) / _bitmap.devicePixelRatio()).toSize();
}

void CGdiPlusBitmap::release() { _bitmap = QImage(); }

bool CGdiPlusBitmapResource::Load(int id, const QWidget* widget)
{
    // Clearing first means a failed load leaves the object empty.
    release();
    _data.clear();
    _id = 0;
    return hold(id, widget);
}

bool CGdiPlusBitmapResource::reload(const QWidget* widget) { return _id != 0 && hold(_id, widget); }

bool CGdiPlusBitmapResource::hold(int id, const QWidget* widget)
{
    kem::windows::ui::ScreenImage loaded = kem::windows::ui::loadScreenImage(id, widget);
    if (loaded.image.isNull())
        return false;
    _data = std::move(loaded.bytes);
    _bitmap = std::move(loaded.image);
    _id = id;
    _screenRatio = loaded.screenRatio;
    return true;
}
