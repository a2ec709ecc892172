/*
 * Paints a slider without its focus rectangle, and puts such a slider in the place of an existing
 * one.
 */
#include "configurator/controls/SliderCtrlEx.h"

#include "configurator/controls/ControlReplacement.h"

#include <QStyleOptionSlider>
#include <QStylePainter>

void SliderCtrlEx::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Groove and handle always; tick marks only when the slider has ticks.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    // Clearing the focus flag keeps the style from drawing the focus rectangle.
    option.state &= ~QStyle::State_HasFocus;
    painter.drawComplexControl(QStyle::CC_Slider, option);
}

SliderCtrlEx* SliderCtrlEx::replace(QSlider* trackbar)
{
    if (!trackbar)
        return nullptr;
    // Parented as the trackbar is, before replaceSlider moves its settings over and deletes the
    // trackbar.
    auto* slider = new SliderCtrlEx(trackbar->parentWidget());
    replaceSlider(trackbar, slider);
    return slider;
}
