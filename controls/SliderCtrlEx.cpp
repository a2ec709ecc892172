/*
 * Paints a QSlider without its focus state and adds an end-of-scroll callback on key and mouse
 * release. replace swaps it in for an existing trackbar through replaceSlider.
 */
#include "controls/SliderCtrlEx.h"

#include "controls/ControlReplacement.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>

void SliderCtrlEx::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Only the groove, the handle and, when ticks are set, the tick marks are drawn.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    option.state &= ~QStyle::State_HasFocus;
    painter.drawComplexControl(QStyle::CC_Slider, option);
}

void SliderCtrlEx::keyReleaseEvent(QKeyEvent* event)
{
    QSlider::keyReleaseEvent(event);
    // Only the keys that move the slider end a scroll; every other key is passed over.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // A held key repeats its press and release; the scroll ends with the last release.
        if (!event->isAutoRepeat() && onEndScroll)
            onEndScroll();
        break;
    default: break;
    }
}

void SliderCtrlEx::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the base call, which clears the down state on release. A drag's end stays with
    // sliderReleased, so only a release after a groove click reaches the callback here.
    const bool dragging = isSliderDown();
    QSlider::mouseReleaseEvent(event);
    if (!dragging && event->button() == Qt::LeftButton && onEndScroll)
        onEndScroll();
}

SliderCtrlEx* SliderCtrlEx::replace(QSlider* trackbar)
{
    if (!trackbar)
        return nullptr;
    auto* slider = new SliderCtrlEx(trackbar->parentWidget());
    replaceSlider(trackbar, slider);
    return slider;
}
