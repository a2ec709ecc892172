#pragma once

// Toolbar decorations: a toolbar that paints a logo at its right end over a filled background, and
// one whose button images come from PNG resources. UI thread only.

#include "controls/CGdiPlusBitmap.h"
#include "controls/ToolbarImages.h"
#include "foundation/ui/PixelRatioWatcher.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QToolButton>

#include <algorithm>

// Paints its background in the dark shadow colour (or another colour role of the palette) and the
// logo at its natural size 10 pixels from the right end, centred vertically on the buttons. The
// buttons come first: the logo is left out while a button (or the toolbar's overflow button) would
// reach within 10 pixels of it. The style's own toolbar panel is not drawn, so the fill shows. The
// owner loads the logo; the toolbar loads it again for the screen it is drawn on.
template <typename T>
class TLogoToolBar : public T {
public:
    using T::T;

    static constexpr int kLogoMargin = 10;

    CGdiPlusBitmapResource& logo() { return _logo; }
    const CGdiPlusBitmapResource& logo() const { return _logo; }

    QPalette::ColorRole fillRole() const { return _fillRole; }
    void setFillRole(QPalette::ColorRole role)
    {
        _fillRole = role;
        this->update();
    }

    // Where the logo is drawn: its top-left corner.
    QPoint logoPosition() const
    {
        const QRect client = this->rect();
        const QSize size = _logo.size();
        const qreal centre = buttonsCentre();
        return QPoint(client.x() + client.width() - size.width() - kLogoMargin, qRound(centre - size.height() / 2.0));
    }

    // Whether the logo is drawn: it is loaded and no button comes within the margin of it.
    bool logoShown() const { return !_logo.empty() && logoPosition().x() >= buttonsRight() + kLogoMargin; }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = T::event(event);
        // The buttons were laid out again: whether the logo fits may have changed.
        if (event->type() == QEvent::LayoutRequest)
            this->update();
        return handled;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(this->rect(), this->palette().color(_fillRole));
        if (logoShown())
            painter.drawImage(logoPosition(), _logo.bitmap());
    }

private:
    // The toolbar's own widgets that are shown: its buttons, separators and overflow button.
    template <typename Visit>
    void forShownChildren(Visit visit) const
    {
        for (const QWidget* child : this->template findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden() && !child->isWindow())
                visit(child);
    }

    // The vertical centre of the first shown button; of the toolbar when it shows none.
    qreal buttonsCentre() const
    {
        for (const QToolButton* button : this->template findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (!button->isHidden())
                return button->geometry().y() + button->geometry().height() / 2.0;
        return this->rect().y() + this->rect().height() / 2.0;
    }

    // The right end of the shown buttons; the toolbar's left end when it shows none.
    int buttonsRight() const
    {
        int right = this->rect().x();
        forShownChildren(
            [&right](const QWidget* child) { right = std::max(right, child->geometry().x() + child->width()); });
        return right;
    }

    void followPixelRatio(qreal ratio)
    {
        if (_logo.empty() || qFuzzyCompare(_logo.screenRatio(), ratio))
            return;
        if (_logo.reload(this))
            this->update();
    }

    CGdiPlusBitmapResource _logo;
    QPalette::ColorRole _fillRole = QPalette::Shadow;
    kem::windows::ui::PixelRatioWatcher _ratioWatcher{this, [this](qreal ratio) { followPixelRatio(ratio); }};
};

// Button images from PNG resources (T is a CommandToolBar).
template <typename T>
class TTrueColorToolBar : public T {
public:
    using T::T;

    // Loads an image list from a PNG resource; see loadToolbarImages.
    [[nodiscard]] bool loadImages(int resourceId, int imageWidth, ToolbarImageList target)
    {
        return loadToolbarImages(*this, resourceId, imageWidth, target);
    }
};
