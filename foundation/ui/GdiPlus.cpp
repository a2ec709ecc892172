#include "foundation/ui/GdiPlus.h"

namespace kem::windows::gdiplus {

bool GdiPlusBitmapEx::load(const platform::qt::ResourceName& name)
{
    _bitmap.reset();
    QImage image = platform::qt::loadImageResource(platform::qt::ResourceType::Png, name);
    if (image.isNull())
        return false;
    _bitmap = std::make_unique<QImage>(std::move(image));
    return true;
}

} // namespace kem::windows::gdiplus
