#pragma once

// A trackbar that never draws a focus rectangle: it paints as the style paints a slider, with the
// focus state taken out of what the style is told.

#include <QSlider>

class SliderCtrlEx : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void paintEvent(QPaintEvent* event) override;
};
