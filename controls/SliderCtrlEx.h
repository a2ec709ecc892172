#pragma once

// A trackbar that never draws a focus rectangle: it paints as the style paints a slider, with the
// focus state taken out of what the style is told. It also tells when a scroll is over: the
// release of a key that moves it, or of the mouse button after a click on the groove (the end of
// a drag is QSlider::sliderReleased).

#include <QSlider>

#include <functional>

class SliderCtrlEx : public QSlider {
public:
    using QSlider::QSlider;

    // Puts a slider in the place of a dialog's trackbar, with its settings and position; the
    // trackbar is deleted. Null when the trackbar is null.
    static SliderCtrlEx* replace(QSlider* trackbar);

    // Called when a scroll by the keyboard or by a click on the groove is over.
    std::function<void()> onEndScroll;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
