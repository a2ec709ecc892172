#include "foundation/ui/CenterOverWindow.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using kem::windows::ui::centeredPosition;
using kem::windows::ui::centerOverWindow;

TEST(CenterOverWindowTest, CentresOnTheOtherWindowWithIntegerDivisions)
{
    const struct {
        QSize size;
        QRect other;
        QPoint expected;
    } cases[] = {
        {{100, 50}, {0, 0, 400, 300}, {150, 125}},
        {{101, 51}, {0, 0, 400, 300}, {150, 125}},
        {{100, 50}, {10, 20, 401, 301}, {160, 145}},
        // Larger than the window: the corner goes left and above it.
        {{600, 400}, {100, 100, 200, 100}, {-100, -50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        EXPECT_EQ(centeredPosition(c.size, c.other), c.expected);
    }
}

TEST(CenterOverWindowTest, MovesWithoutResizingAndIgnoresAMissingWindow)
{
    QWidget main;
    main.setGeometry(200, 100, 600, 400);
    QWidget dialog;
    dialog.resize(200, 100);
    centerOverWindow(dialog, &main);
    EXPECT_EQ(dialog.frameGeometry().center(), main.frameGeometry().center());
    EXPECT_EQ(dialog.size(), QSize(200, 100));

    const QPoint before = dialog.pos();
    centerOverWindow(dialog, nullptr);
    EXPECT_EQ(dialog.pos(), before);
}

} // namespace
