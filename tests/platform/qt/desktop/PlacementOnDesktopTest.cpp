// Window placement under a real window manager, at every scale of the desktop.

#include "platform/qt/WindowPlacement.h"

#include "support/qt/X11Session.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

namespace qt = ormid::platform::qt;
using ormid::testing::ManagedWindow;
using ormid::testing::X11Session;

class PlacementOnDesktopTest : public ::testing::Test {
protected:
    X11Session _x;
};

TEST_F(PlacementOnDesktopTest, TheFrameMarginsAreThoseTheWindowManagerDrew)
{
    QWidget window;
    window.resize(200, 150);
    window.show();
    const std::optional<ManagedWindow> shown = _x.settled(window);
    ASSERT_TRUE(shown);
    ASSERT_FALSE(shown->extents.isNull());
    const qreal scale = window.devicePixelRatioF();
    const QMargins margins = qt::frameMarginsOf(window);
    EXPECT_NEAR(margins.left() * scale, shown->extents.left(), scale);
    EXPECT_NEAR(margins.top() * scale, shown->extents.top(), scale);
    EXPECT_NEAR(margins.right() * scale, shown->extents.right(), scale);
    EXPECT_NEAR(margins.bottom() * scale, shown->extents.bottom(), scale);
}

} // namespace
