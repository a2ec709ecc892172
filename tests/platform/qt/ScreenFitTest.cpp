#include "platform/qt/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ormid::platform::qt::availableGeometryFor;
using ormid::platform::qt::fitsInside;
using ormid::platform::qt::fittedClientPosition;
using ormid::platform::qt::fittedPosition;
using ormid::platform::qt::PixelMapping;

// The frame a window manager draws, a 1-pixel border and a 20-pixel title bar in device pixels, in
// device-independent pixels at 100, 150 and 200 % as Qt reports it (rounded).
const QMargins kFrameAt100(1, 20, 1, 1);
const QMargins kFrameAt150(1, 13, 1, 1);
const QMargins kFrameAt200(1, 10, 1, 1);

// The screens the programs meet, in device-independent pixels: 1366 x 768 and 1920 x 1080 at
// 100, 150 and 200 %, with the frame at that scale.
struct Screen {
    const char* name;
    QRect available;
    QMargins frame;
};
const Screen kScreens[] = {
    {"1366x768 at 100 %", {0, 0, 1366, 768}, kFrameAt100},  {"1366x768 at 150 %", {0, 0, 910, 512}, kFrameAt150},
    {"1366x768 at 200 %", {0, 0, 683, 384}, kFrameAt200},   {"1920x1080 at 100 %", {0, 0, 1920, 1080}, kFrameAt100},
    {"1920x1080 at 150 %", {0, 0, 1280, 720}, kFrameAt150}, {"1920x1080 at 200 %", {0, 0, 960, 540}, kFrameAt200},
};

TEST(ScreenFitTest, WindowsMoveTheLeastDistanceIntoTheScreen)
{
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

TEST(ScreenFitTest, ClientAreasGoWhereTheirWholeFrameFits)
{
    const struct {
        const char* what;
        QRect client;
        QMargins frame;
        QRect available;
        QPoint expected;
    } cases[] = {
        // The pulse preview (462 x 361) at the right of a main window as wide as most of the screen:
        // no room on either side, so it is moved over the main window, title bar included.
        {"1366x768 at 150 %: the docked preview", {578, 13, 462, 361}, kFrameAt150, {0, 0, 910, 512}, {447, 13}},
        {"1920x1080 at 200 %: the docked preview", {769, 12, 462, 361}, kFrameAt200, {0, 0, 960, 540}, {497, 12}},
        {"1366x768 at 100 %: past the bottom-right corner",
         {1000, 500, 400, 300},
         kFrameAt100,
         {0, 0, 1366, 768},
         {965, 467}},
        {"1920x1080 at 150 %: the client area at the top edge, the title bar above it",
         {100, 0, 300, 200},
         kFrameAt150,
         {0, 0, 1280, 720},
         {100, 13}},
        {"1920x1080 at 100 %: below a top panel", {10, 27, 300, 200}, kFrameAt100, {0, 27, 1920, 1053}, {10, 47}},
        {"1366x768 at 200 %: taller than the screen with its frame, the title bar on the screen",
         {50, 50, 600, 380},
         kFrameAt200,
         {0, 0, 683, 384},
         {50, 10}},
        {"inside with its frame: stays", {100, 100, 300, 200}, kFrameAt100, {0, 0, 1366, 768}, {100, 100}},
        {"frameless: as the client area", {800, 100, 300, 200}, {}, {0, 0, 910, 512}, {610, 100}},
        {"no screen: unchanged", {-500, -500, 300, 200}, kFrameAt100, {}, {-500, -500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fittedClientPosition(c.client, c.frame, c.available), c.expected);
    }
}

TEST(ScreenFitTest, EveryWindowThatFitsEndsWhollyOnEachScreen)
{
    const QSize windows[] = {{300, 380}, {462, 361}, {620, 430}, {683, 384}};
    const QPoint corners[] = {{-400, -300}, {0, 0}, {500, 300}, {1700, 900}, {5000, 5000}};
    for (const Screen& screen : kScreens) {
        for (const QMargins& margins : {QMargins(), screen.frame}) {
            for (const QSize& size : windows) {
                for (const QPoint& corner : corners) {
                    SCOPED_TRACE(testing::Message() << screen.name << (margins.isNull() ? ", frameless, " : ", framed, ")
                                                    << size.width() << "x" << size.height() << " at " << corner.x()
                                                    << "," << corner.y());
                    const QPoint client = fittedClientPosition(QRect(corner, size), margins, screen.available);
                    const QRect frame = QRect(client, size).marginsAdded(margins);
                    if (frame.width() <= screen.available.width() && frame.height() <= screen.available.height()) {
                        EXPECT_TRUE(fitsInside(frame, screen.available));
                    } else {
                        // Too big: the title bar's corner is on the screen.
                        EXPECT_TRUE(screen.available.contains(frame.topLeft()));
                    }
                }
            }
        }
    }
}

TEST(ScreenFitTest, LayoutPixelsReachOnlySomeDevicePixelsAtFractionalScales)
{
    const struct {
        const char* what;
        PixelMapping mapping;
        QPoint device;   // where the window system has a corner
        QPoint reported; // what Qt reports for it
        QPoint reached;  // where Qt puts the reported corner
    } cases[] = {
        {"100 %: one to one", {1.0, {}}, {865, 5}, {865, 5}, {865, 5}},
        // The right edge of a frame 865 device pixels wide at the screen's left edge: reported as 577,
        // which goes back to 866, a pixel away.
        {"150 %: an odd pixel between two layout pixels", {1.5, {}}, {865, 136}, {577, 91}, {866, 137}},
        {"150 %: the pixels that are reached", {1.5, {}}, {864, 137}, {576, 91}, {864, 137}},
        {"150 %: the other odd pixels", {1.5, {}}, {863, 1}, {575, 1}, {863, 2}},
        // A frame at the odd device row 5 is reported at 3, which goes back to 6.
        {"200 %: odd pixels round up", {2.0, {}}, {5, 7}, {3, 4}, {6, 8}},
        {"200 %: even pixels are exact", {2.0, {}}, {6, 8}, {3, 4}, {6, 8}},
        {"150 %: on a screen beside the first", {1.5, {1600, 0}}, {1751, 5}, {1701, 3}, {1752, 5}},
        {"200 %: on a third screen", {2.0, {3200, 0}}, {3301, 5}, {3251, 3}, {3302, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.mapping.toLayout(c.device), c.reported);
        EXPECT_EQ(c.mapping.toDevice(c.reported), c.reached);
    }
    EXPECT_EQ((PixelMapping{1.5, {}}).toDevice(QRect(1, 1, 463, 375)), QRect(2, 2, 695, 563)) << "sizes round too";
}

TEST(ScreenFitTest, WindowsBelongToTheScreenTheyAreOn)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(availableGeometryFor(QRect(10, 10, 100, 100)), available);
    EXPECT_EQ(availableGeometryFor(QRect(-5000, -5000, 10, 10)), available); // off every screen: the primary
}

TEST(ScreenFitTest, WindowsLargerThanTheScreenAreMadeToFitFrameIncluded)
{
    using ormid::platform::qt::fittedClientSize;
    const struct {
        const char* what;
        QSize client;
        QMargins frame;
        QRect available;
        QSize minimum;
        qreal ratio;
        QSize expected;
    } cases[] = {
        {"1366x768 at 100 %: wider and taller", {1400, 900}, kFrameAt100, {0, 0, 1366, 768}, {}, 1.0, {1364, 747}},
        {"1366x768 at 100 %: fits, stays", {586, 437}, kFrameAt100, {0, 0, 1366, 768}, {}, 1.0, {586, 437}},
        {"1366x768 at 100 %: exactly as tall as the area with its frame", {586, 747}, kFrameAt100, {0, 0, 1366, 768},
         {}, 1.0, {586, 747}},
        {"1366x768 at 150 %: the file dialog fits, stays", {624, 412}, kFrameAt150, {0, 0, 910, 512}, {}, 1.5,
         {624, 412}},
        {"1920x1080 at 150 %: both ways, two pixels kept for the rounding", {1300, 800}, kFrameAt150,
         {0, 0, 1280, 720}, {}, 1.5, {1276, 704}},
        {"1366x768 at 200 %: the console, taller only", {586, 449}, kFrameAt200, {0, 0, 683, 384}, {}, 2.0,
         {586, 371}},
        {"1366x768 at 200 %: the file dialog", {624, 424}, kFrameAt200, {0, 0, 683, 384}, {}, 2.0, {624, 371}},
        {"1366x768 at 200 %: never below the minimum", {600, 500}, kFrameAt200, {0, 0, 683, 384}, {300, 450}, 2.0,
         {600, 450}},
        {"1366x768 at 200 %: a minimum above its size grows nothing", {700, 300}, kFrameAt200, {0, 0, 683, 384},
         {800, 0}, 2.0, {700, 300}},
        {"1920x1080 at 100 %: below a top panel", {800, 1100}, kFrameAt100, {0, 27, 1920, 1053}, {}, 1.0, {800, 1032}},
        {"frameless", {1400, 900}, {}, {0, 0, 1366, 768}, {}, 1.0, {1366, 768}},
        {"no screen: unchanged", {1400, 900}, kFrameAt100, {}, {}, 1.0, {1400, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fittedClientSize(c.client, c.frame, c.available, c.minimum, c.ratio), c.expected);
    }
}

// Qt gives sizes, frames and screens in device-independent pixels, each rounded from the device
// pixels the window manager measures; a window made to fit must fit in device pixels.
TEST(ScreenFitTest, WindowsMadeToFitFitInDevicePixelsAtEveryScale)
{
    using ormid::platform::qt::fittedClientSize;
    const auto logical = [](int device, qreal ratio) { return static_cast<int>(std::lround(device / ratio)); };
    const QSize screens[] = {{1366, 768}, {1920, 1080}, {1280, 800}, {1600, 900}};
    // Frames in device pixels: a window manager's for a resizable window, for a fixed one, a thick one.
    const QMargins frames[] = {{1, 20, 1, 5}, {1, 20, 1, 1}, {4, 27, 4, 4}};
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        for (const QSize& screen : screens) {
            for (const QMargins& frame : frames) {
                SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height() << " at " << ratio * 100
                                                << " %, frame " << frame.left() << "," << frame.top() << ","
                                                << frame.right() << "," << frame.bottom());
                const QRect available(0, 0, logical(screen.width(), ratio), logical(screen.height(), ratio));
                const QMargins margins(logical(frame.left(), ratio), logical(frame.top(), ratio),
                                       logical(frame.right(), ratio), logical(frame.bottom(), ratio));
                const QSize fitted = fittedClientSize(available.size() + QSize(50, 50), margins, available, {}, ratio);
                const int width = static_cast<int>(std::lround(fitted.width() * ratio));
                const int height = static_cast<int>(std::lround(fitted.height() * ratio));
                EXPECT_LE(width + frame.left() + frame.right(), screen.width());
                EXPECT_LE(height + frame.top() + frame.bottom(), screen.height());
                // And no smaller than the rounding asks: four device-independent pixels at most.
                EXPECT_GE(width + frame.left() + frame.right(), screen.width() - 4 * ratio);
                EXPECT_GE(height + frame.top() + frame.bottom(), screen.height() - 4 * ratio);
            }
        }
    }
}

} // namespace
