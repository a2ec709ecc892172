#include "controls/SliderCtrlEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QTest>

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

TEST(SliderCtrlExTest, TellsWhenAScrollByKeysOrAGrooveClickIsOver)
{
    SliderCtrlEx slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(200, 30);
    int ends = 0;
    slider.onEndScroll = [&ends] { ++ends; };

    QTest::keyPress(&slider, Qt::Key_Right);
    EXPECT_EQ(slider.value(), 1);
    EXPECT_EQ(ends, 0); // still held
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&slider, &repeated);
    EXPECT_EQ(ends, 0); // a repeat of the held key
    QTest::keyRelease(&slider, Qt::Key_Right);
    EXPECT_EQ(ends, 1);
    for (const Qt::Key key :
         {Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
        QTest::keyClick(&slider, key);
    EXPECT_EQ(ends, 8);
    QTest::keyClick(&slider, Qt::Key_A); // no scroll
    EXPECT_EQ(ends, 8);

    // A click on the groove far from the thumb.
    slider.setValue(0);
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(190, 15));
    EXPECT_EQ(ends, 9);
}

} // namespace
