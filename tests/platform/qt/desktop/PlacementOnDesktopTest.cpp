// The placement rule under a real window manager: a window the program places ends with the whole
// frame the manager drew around it inside the work area, and where it was put to the device pixel,
// at every scale of the desktop.

#include "platform/qt/WindowPlacement.h"

#include "support/qt/X11Session.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

namespace qt = ormid::platform::qt;
using ormid::testing::geometryText;
using ormid::testing::ManagedWindow;
using ormid::testing::X11Session;

class PlacementOnDesktopTest : public ::testing::Test {
protected:
    X11Session _x;
};

TEST_F(PlacementOnDesktopTest, AWindowPutPastACornerIsKeptWholeOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect workArea = _x.workArea();
    ASSERT_FALSE(workArea.isEmpty()) << "the window manager names no work area";
    struct Case {
        const char* name;
        QPoint corner; // where the frame is first put, in the layout's pixels
    };
    const Case cases[] = {
        {"past the bottom right", available.bottomRight() - QPoint(100, 80)},
        {"past the top left", available.topLeft() - QPoint(50, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(320, 240);
        window.show();
        ASSERT_TRUE(_x.settled(window));
        qt::moveFrameTo(window, c.corner);
        qt::keepOnScreen(window);
        const std::optional<ManagedWindow> placed = _x.settled(window);
        ASSERT_TRUE(placed);
        EXPECT_TRUE(workArea.contains(placed->frame()))
            << "frame " << geometryText(placed->frame()) << " outside the work area " << geometryText(workArea);
    }
}

TEST_F(PlacementOnDesktopTest, AWindowGoesToTheDevicePixelItIsPutAtShownOrNot)
{
    // A shown main window, whose frame stands for that of a window not yet shown.
    QWidget main;
    main.resize(200, 150);
    qt::markAsMainWindow(main);
    main.show();
    ASSERT_TRUE(_x.settled(main));
    // Frames at odd device pixels: at 150 % no layout pixel reaches some of these corners, at 200 %
    // none of the odd ones.
    const QPoint corners[] = {{864, 101}, {865, 102}, {3, 5}};
    for (const bool shownFirst : {true, false}) {
        for (const QPoint& corner : corners) {
            SCOPED_TRACE(testing::Message() << (shownFirst ? "shown, " : "not shown yet, ") << corner.x() << ","
                                            << corner.y());
            QWidget window(&main, Qt::Window);
            window.resize(320, 240);
            if (shownFirst) {
                window.show();
                ASSERT_TRUE(_x.settled(window));
            }
            qt::moveDeviceFrameTo(window, corner);
            window.show();
            const std::optional<ManagedWindow> placed = _x.settled(window);
            ASSERT_TRUE(placed);
            EXPECT_EQ(placed->frame().topLeft(), corner) << "frame " << geometryText(placed->frame());
            EXPECT_EQ(qt::deviceFrameGeometryOf(window), placed->frame());
        }
    }
}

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
    EXPECT_EQ(qt::deviceFrameMarginsOf(window), shown->extents) << "to the device pixel";
}

} // namespace
