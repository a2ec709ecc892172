#include "configurator/controls/SliderCtrlEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace {

// Records the state the style is asked to draw a slider in.
class RecordingStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_Slider) {
            ++sliders;
            focused = (option->state & State_HasFocus) != 0;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    mutable int sliders = 0;
    mutable bool focused = false;
};

// Paints a focused slider of the type and tells whether the style was asked to show the focus.
template <typename Slider>
bool drawnWithFocus(RecordingStyle& style)
{
    Slider slider(Qt::Horizontal);
    slider.setStyle(&style);
    slider.resize(160, 30);
    slider.show();
    QApplication::setActiveWindow(&slider);
    slider.setFocus();
    EXPECT_TRUE(slider.hasFocus());
    style.sliders = 0;
    slider.grab();
    EXPECT_GT(style.sliders, 0);
    return style.focused;
}

TEST(SliderCtrlExTest, NeverDrawsTheFocus)
{
    RecordingStyle style;
    // A plain slider with the focus shows it; ours does not.
    EXPECT_TRUE(drawnWithFocus<QSlider>(style));
    EXPECT_FALSE(drawnWithFocus<SliderCtrlEx>(style));
}

} // namespace
