// What the X server has, asked while the window manager runs the user's drag of a window's title
// bar: the held button, which no event brings the program meanwhile, and the program's move of the
// dragged window, which some managers drop without a report. Once the user lets go, the move is
// told apart from Qt's record and, asked for again, is carried out.

#include "platform/qt/WindowSystemState.h"

#include "platform/qt/WindowPlacement.h"
#include "support/qt/X11Session.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <optional>

namespace {

namespace qt = ormid::platform::qt;
using ormid::testing::geometryText;
using ormid::testing::ManagedWindow;
using ormid::testing::X11Session;

class WindowSystemStateOnDesktopTest : public ::testing::Test {
protected:
    // A window shown and framed, with room around it.
    std::optional<ManagedWindow> shown()
    {
        _window.resize(320, 240);
        _window.show();
        const std::optional<ManagedWindow> framed = _x.settled(_window);
        if (!framed)
            return std::nullopt;
        const QRect area = _x.workArea();
        qt::moveDeviceFrameTo(_window, area.topLeft() + QPoint(area.width() / 4, area.height() / 4));
        return _x.settled(_window);
    }

    // Where the middle of the window's title bar is.
    static QPoint gripOf(const ManagedWindow& window)
    {
        return {window.frame().center().x(), window.frame().top() + window.extents.top() / 2};
    }

    X11Session _x;
    QWidget _window;
};

TEST_F(WindowSystemStateOnDesktopTest, TheButtonIsHeldAllThroughTheWindowManagersDrag)
{
    const std::optional<ManagedWindow> before = shown();
    ASSERT_TRUE(before);
    EXPECT_FALSE(qt::pointerButtonsHeld());
    const QPoint grip = gripOf(*before);
    _x.press(grip);
    EXPECT_TRUE(qt::pointerButtonsHeld()) << "pressed on the title bar";
    _x.moveTo(grip + QPoint(60, 30));
    EXPECT_TRUE(qt::pointerButtonsHeld()) << "dragging";
    _x.release();
    EXPECT_FALSE(qt::pointerButtonsHeld()) << "let go";
}

TEST_F(WindowSystemStateOnDesktopTest, AMoveAskedDuringTheUsersDragIsToldApartAndMadeAgain)
{
    const std::optional<ManagedWindow> before = shown();
    ASSERT_TRUE(before);
    EXPECT_TRUE(qt::placedAsRecorded(_window)) << "shown where Qt has it";
    const QPoint grip = gripOf(*before);
    _x.press(grip);
    _x.moveTo(grip + QPoint(60, 30));
    // The program puts the window elsewhere while the user holds it still, then the user lets go:
    // some window managers drop the move without a report, others carry it out and take the window
    // back to where the drag left it.
    const QPoint target = before->frame().topLeft() + QPoint(-40, 50);
    qt::moveDeviceFrameTo(_window, target);
    _x.release();
    ASSERT_TRUE(_x.settled(_window));

    // Moved there again once the drag has ended, after the window system's place was taken into
    // Qt's record where the move did not take.
    if (!qt::placedAsRecorded(_window))
        qt::recordPlaceOnServer(_window);
    EXPECT_TRUE(qt::placedAsRecorded(_window));
    qt::moveDeviceFrameTo(_window, target);
    EXPECT_TRUE(X11Session::eventually([&] {
        const std::optional<ManagedWindow> now = _x.window(_window);
        return now && now->frame().topLeft() == target;
    })) << "frame " << (_x.window(_window) ? geometryText(_x.window(_window)->frame()) : "gone") << ", asked for "
        << target.x() << "," << target.y();
    EXPECT_TRUE(qt::placedAsRecorded(_window));
}

} // namespace
