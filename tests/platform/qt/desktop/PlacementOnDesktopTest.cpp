// The placement rule under a real window manager: a window the program places ends with the whole
// frame the manager drew around it inside the work area, and where it was put to the device pixel,
// at every scale of the desktop.

#include "platform/qt/WindowPlacement.h"

#include "platform/qt/ScreenFit.h"
#include "support/qt/DesktopChecks.h"
#include "support/qt/X11Session.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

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
    const std::optional<ManagedWindow> framedMain = _x.settled(main);
    ASSERT_TRUE(framedMain);
    const QRect workArea = _x.workArea();
    ASSERT_FALSE(workArea.isEmpty()) << "the window manager names no work area";
    // Corners at which the whole frame lies on the screen (a window manager may keep a window it
    // maps there), the frame taken as wide as the main window's margins make it.
    const QSize size(320, 240);
    const QSize client = ormid::testing::devicePixels(main, size);
    const int rightmost = workArea.right() + 1 - client.width() - framedMain->extents.left() -
                          framedMain->extents.right();
    // The last corner below that which a layout pixel reaches at 150 % and at 200 % (a multiple of 6).
    const int reachable = std::min(864, rightmost - 1) / 6 * 6;
    // Frames at odd device pixels: at 150 % no layout pixel reaches some of these corners, at 200 %
    // none of the odd ones.
    const QPoint corners[] = {{reachable, 101}, {reachable + 1, 102}, {3, 5}};
    for (const bool shownFirst : {true, false}) {
        for (const QPoint& corner : corners) {
            SCOPED_TRACE(testing::Message() << (shownFirst ? "shown, " : "not shown yet, ") << corner.x() << ","
                                            << corner.y());
            QWidget window(&main, Qt::Window);
            window.resize(size);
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

// Where Qt tells a window's widget its client area is, in device pixels, at every move from its
// first show on.
class ReportedPlaces : public QObject {
public:
    explicit ReportedPlaces(QWidget& window) : _window(window) { window.installEventFilter(this); }

    std::vector<QPoint> places;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &_window && event->type() == QEvent::Show)
            _shown = true;
        if (watched == &_window && event->type() == QEvent::Move && _shown) {
            const QRect frame = qt::deviceFrameGeometryOf(_window);
            places.push_back(frame.marginsRemoved(qt::deviceFrameMarginsOf(_window)).topLeft());
        }
        return false;
    }

private:
    QWidget& _window;
    bool _shown = false;
};

TEST_F(PlacementOnDesktopTest, WindowsPlacedBeforeTheirFirstShowComeUpWhereTheyWerePut)
{
    // Windows of the trace console's size (less where the screen is smaller), each placed and shown
    // from the event loop as the console is, the next once the window manager has mapped the one
    // before: each must come up with its client area where the placement put it and its frame
    // where the frame it was placed with goes, and Qt must never tell it it is anywhere else.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = QSize(586, 437).boundedTo(available.size() - QSize(80, 80));
    // Corners with room for a frame above and to the left, odd and even, so that the client areas
    // of some land on device pixels that no layout pixel reaches.
    const QPoint corners[] = {{30, 31}, {31, 32}, {32, 35}, {35, 33}};
    struct Case {
        const char* name;
        bool mainShown; // the frame is taken from the main window; else nothing tells it
        bool centred;   // centerOnScreen; else moveFrameTo a corner
    };
    const Case cases[] = {
        {"centred, the main window's frame", true, true},
        {"centred, no frame known", false, true},
        {"at a corner, the main window's frame", true, false},
        {"at a corner, no frame known", false, false},
    };
    constexpr int kWindows = 8; // per case: about every other one came up misplaced or misreported
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        if (c.mainShown) {
            main.resize(200, 150);
            qt::markAsMainWindow(main);
            main.show();
            ASSERT_TRUE(_x.settled(main));
        }
        std::vector<std::unique_ptr<QWidget>> windows;
        std::vector<std::unique_ptr<ReportedPlaces>> reported;
        std::vector<QRect> frames;   // where each frame was put, device pixels
        std::vector<QPoint> clients; // where each client area goes
        for (int i = 0; i < kWindows; ++i) {
            QWidget& window = *windows.emplace_back(std::make_unique<QWidget>());
            window.resize(size);
            reported.push_back(std::make_unique<ReportedPlaces>(window));
            const QPoint corner = available.topLeft() + corners[i % std::size(corners)];
            QTimer::singleShot(0, &window, [&, corner] {
                if (c.centred)
                    qt::centerOnScreen(window, QGuiApplication::primaryScreen());
                else
                    qt::moveFrameTo(window, corner);
                const QRect frame = qt::deviceFrameGeometryOf(window);
                const QMargins margins = qt::deviceFrameMarginsOf(window);
                frames.push_back(frame);
                clients.push_back(frame.topLeft() + QPoint(margins.left(), margins.top()));
                window.show();
            });
            const auto mapped = [&] {
                const std::optional<ManagedWindow> now = _x.window(window);
                return now && now->mapped;
            };
            ASSERT_TRUE(X11Session::eventually(mapped)) << "window " << i << " is not shown";
            if (!c.centred) {
                EXPECT_EQ(frames[i].topLeft(), qt::pixelMappingOf(window.screen()).toDevice(corner))
                    << "the frame goes to the device image of " << corner.x() << "," << corner.y();
            }
        }
        std::vector<const QWidget*> shownWindows;
        for (const auto& window : windows)
            shownWindows.push_back(window.get());
        const std::optional<std::vector<ManagedWindow>> shown = _x.settled(shownWindows);
        ASSERT_TRUE(shown);
        for (int i = 0; i < kWindows; ++i) {
            SCOPED_TRACE(testing::Message() << "window " << i);
            const ManagedWindow& managed = (*shown)[i];
            EXPECT_EQ(managed.client.topLeft(), clients[i])
                << "client " << geometryText(managed.client) << ", frame put at " << geometryText(frames[i]);
            if (c.mainShown) {
                EXPECT_EQ(managed.frame().topLeft(), frames[i].topLeft()) << "frame " << geometryText(managed.frame());
            }
            EXPECT_EQ(qt::deviceFrameGeometryOf(*windows[i]), managed.frame()) << "Qt's record";
            for (const QPoint place : reported[i]->places)
                EXPECT_EQ(place, clients[i]) << "Qt told the window it had moved";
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

TEST_F(PlacementOnDesktopTest, AWindowFramedUnlikeTheMainWindowEndsWhereItWasPutByItsOwnFrame)
{
    // A main window without a title bar, which the window manager leaves without a frame, and a
    // dialog of it with one, placed before it is shown by the main window's frame: as if frameless.
    QWidget main(nullptr, Qt::Window | Qt::CustomizeWindowHint);
    main.resize(200, 150);
    qt::markAsMainWindow(main);
    main.show();
    ASSERT_TRUE(X11Session::eventually([&] {
        const std::optional<ManagedWindow> now = _x.window(main);
        return now && now->mapped;
    }));
    QWidget dialog(&main, Qt::Dialog);
    dialog.resize(240, 120);
    ASSERT_TRUE(qt::deviceFrameMarginsOf(dialog).isNull()) << "framed alike: nothing would be tested";
    const QPoint corner = _x.workArea().topLeft() + QPoint(101, 83);
    qt::placeByFrame(dialog, [&] { qt::moveDeviceFrameTo(dialog, corner); });
    dialog.show();
    const std::optional<ManagedWindow> placed = _x.settled(dialog);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->frame().topLeft(), corner) << "frame " << geometryText(placed->frame());
}

} // namespace
