#pragma once

// Toolbar decorations: a toolbar that paints a logo at its right end over a filled background, and
// one whose button images come from PNG resources.

#include "configurator/controls/CGdiPlusBitmap.h"
#include "configurator/controls/ToolbarImages.h"

#include <QPainter>
#include <QPalette>

// Paints its background in the dark shadow colour (or another colour role of the palette) and the
// logo at its natural size 10 pixels from the right end and 3 from the top; the buttons paint
// themselves over it. The style's own toolbar panel is not drawn, so the fill shows. The owner
// loads the logo.
template <typename T>
class TLogoToolBar : public T {
public:
    using T::T;

    CGdiPlusBitmapResource& logo() { return _logo; }
    const CGdiPlusBitmapResource& logo() const { return _logo; }

    QPalette::ColorRole fillRole() const { return _fillRole; }
    void setFillRole(QPalette::ColorRole role)
    {
        _fillRole = role;
        this->update();
    }

    // Where the logo is drawn.
    QPoint logoPosition() const
    {
        const QRect client = this->rect();
        return QPoint(client.x() + client.width() - _logo.size().width() - 10, client.y() + 3);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(this->rect(), this->palette().color(_fillRole));
        if (!_logo.empty())
            painter.drawImage(logoPosition(), _logo.bitmap());
    }

private:
    CGdiPlusBitmapResource _logo;
    QPalette::ColorRole _fillRole = QPalette::Shadow;
};

// Button images from PNG resources (T is a CommandToolBar).
template <typename T>
class TTrueColorToolBar : public T {
public:
    using T::T;

    // Loads an image list from a PNG resource; see loadToolbarImages.
    bool loadImages(int resourceId, int imageWidth, ToolbarImageList target)
    {
        return loadToolbarImages(*this, resourceId, imageWidth, target);
    }
};
