/*
 * Decodes a PNG resource for a widget's screen into the bitmap object's owned image.
 */
#include "foundation/ui/GdiPlus.h"

#include "foundation/ui/ScreenImages.h"

namespace kem::windows::gdiplus {

bool GdiPlusBitmapEx::load(const ormid::platform::qt::ResourceName& name, const QWidget* widget)
{
    // Cleared first, so a failed load holds nothing.
    _bitmap.reset();
    ui::ScreenImage loaded = ui::loadScreenImage(name, widget);
    if (loaded.image.isNull())
        return false;
    _bitmap = std::make_unique<QImage>(std::move(loaded.image));
    return true;
}

} // namespace kem::windows::gdiplus
