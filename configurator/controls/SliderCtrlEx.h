#pragma once

// A trackbar that never draws a focus rectangle: it paints as the style paints a slider, with the
// focus state taken out of what the style is told.

#include <QSlider>

class SliderCtrlEx : public QSlider {
public:
    using QSlider::QSlider;

    // Puts a slider in the place of a dialog's trackbar, with its settings and position; the
    // trackbar is deleted. Null when the trackbar is null.
    static SliderCtrlEx* replace(QSlider* trackbar);

protected:
    void paintEvent(QPaintEvent* event) override;
};
