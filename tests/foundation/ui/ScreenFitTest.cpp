/*
 * Checks the screen-fitting helpers. fittedPosition picks the top-left that moves a window the
 * least distance into an available area, and fitsInside tests containment. availableGeometryFor
 * picks the available area of the screen a rectangle is on, and keepOnScreen moves a widget's
 * frame onto it. The table-driven tests use fixed rectangles, so they do not depend on the
 * machine's screens; only the last test reads the primary screen.
 */
#include "foundation/ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using kem::windows::ui::availableGeometryFor;
using kem::windows::ui::fitsInside;
using kem::windows::ui::fittedPosition;
using kem::windows::ui::keepOnScreen;

// The screens the programs meet, in device-independent pixels: 1366 x 768 and 1920 x 1080 at
// 100, 150 and 200 %.
struct Screen {
    const char* name;
    QRect available;
};
// Each size is the physical resolution divided by the scale and rounded down: 1366 at 150 % gives
// 910, and 768 gives 512.
const Screen kScreens[] = {
    {"1366x768 at 100 %", {0, 0, 1366, 768}},  {"1366x768 at 150 %", {0, 0, 910, 512}},
    {"1366x768 at 200 %", {0, 0, 683, 384}},   {"1920x1080 at 100 %", {0, 0, 1920, 1080}},
    {"1920x1080 at 150 %", {0, 0, 1280, 720}}, {"1920x1080 at 200 %", {0, 0, 960, 540}},
};

TEST(ScreenFitTest, WindowsMoveTheLeastDistanceIntoTheScreen)
{
    // Past the right edge, 800 + 300 = 1100 overshoots 910, so left becomes 910 - 300 = 610. On
    // the second screen the right edge is 1366 + 1280 = 2646, giving 2646 - 400 = 2246. An empty
    // available area leaves the position as it is.
    const struct {
        const char* what;
        QRect window;
        QRect available;
        QPoint expected;
    } cases[] = {
        {"inside: stays", {100, 100, 300, 200}, {0, 0, 910, 512}, {100, 100}},
        {"past the right edge", {800, 100, 300, 200}, {0, 0, 910, 512}, {610, 100}},
        {"past the bottom edge", {100, 400, 300, 200}, {0, 0, 910, 512}, {100, 312}},
        {"above and left of the screen", {-50, -20, 300, 200}, {0, 0, 910, 512}, {0, 0}},
        {"wider and taller than the screen: left and top edges", {200, 100, 700, 450}, {0, 0, 683, 384}, {0, 0}},
        {"touching the right edge exactly", {610, 0, 300, 200}, {0, 0, 910, 512}, {610, 0}},
        {"the screen below a top panel", {10, 0, 300, 200}, {0, 27, 1920, 1053}, {10, 27}},
        {"on a second screen", {3000, 50, 400, 300}, {1366, 0, 1280, 720}, {2246, 50}},
        {"no screen: unchanged", {-500, -500, 300, 200}, {}, {-500, -500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fittedPosition(c.window, c.available), c.expected);
    }
}

TEST(ScreenFitTest, EveryWindowThatFitsEndsWhollyOnEachScreen)
{
    const QSize windows[] = {{300, 380}, {620, 430}, {683, 384}};
    const QPoint corners[] = {{-400, -300}, {0, 0}, {500, 300}, {1700, 900}, {5000, 5000}};
    for (const Screen& screen : kScreens) {
        for (const QSize& size : windows) {
            for (const QPoint& corner : corners) {
                SCOPED_TRACE(testing::Message() << screen.name << ", " << size.width() << "x" << size.height() << " at "
                                                << corner.x() << "," << corner.y());
                // The placed rectangle keeps its size; only its top-left comes from
                // fittedPosition.
                const QRect placed(fittedPosition(QRect(corner, size), screen.available), size);
                // Only the 620 by 430 window on the 683 by 384 screen fails this. It is too tall,
                // so only its top-left corner is checked.
                if (size.width() <= screen.available.width() && size.height() <= screen.available.height()) {
                    EXPECT_TRUE(fitsInside(placed, screen.available));
                } else {
                    // Too big: the title bar's corner is on the screen.
                    EXPECT_TRUE(screen.available.contains(placed.topLeft()));
                }
            }
        }
    }
}

TEST(ScreenFitTest, WindowsAreKeptOnTheScreenTheyAreOn)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(availableGeometryFor(QRect(10, 10, 100, 100)), available);
    EXPECT_EQ(availableGeometryFor(QRect(-5000, -5000, 10, 10)), available); // off every screen: the primary

    QWidget window;
    // The 200 by 150 window overhangs both the right and the bottom edge.
    window.setGeometry(available.right() - 50, available.bottom() - 40, 200, 150);
    keepOnScreen(window);
    // keepOnScreen puts the frame, not the client area, flush with the bottom-right corner, and
    // leaves the size alone.
    EXPECT_EQ(window.frameGeometry().bottomRight(), available.bottomRight());
    EXPECT_EQ(window.size(), QSize(200, 150));
}

} // namespace
