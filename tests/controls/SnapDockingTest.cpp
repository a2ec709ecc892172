#include "controls/SnapDocking.h"

#include "support/qt/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <memory>

namespace {

using ormid::testing::pumpEvents;

// ---- The geometry ----

const WindowRect kParent{100, 100, 500, 400};

// A 200 x 150 snapper with its top-left corner at (x, y).
WindowRect snapperAt(int x, int y) { return WindowRect{x, y, x + 200, y + 150}; }

TEST(SnapCheckTest, DocksOnlyWithinTheDistanceAndBesideTheSide)
{
    const struct {
        const char* what;
        WindowRect own;
        DockState expected;
    } cases[] = {
        {"8 px right of the right edge, top within the span", snapperAt(508, 200), {true, DockRight}},
        {"10 px is still within", snapperAt(510, 200), {true, DockRight}},
        {"11 px is too far", snapperAt(511, 200), {false, DockNone}},
        {"top at the span's start (parent top - 10)", snapperAt(505, 90), {true, DockRight}},
        {"bottom within the span although the top is above it", snapperAt(505, -40), {true, DockRight}},
        {"top just below the span's end (parent bottom - 10)", snapperAt(505, 391), {false, DockNone}},
        {"8 px left of the left edge", WindowRect{-108, 200, 92, 350}, {true, DockLeft}},
        {"just below the bottom edge", snapperAt(150, 404), {true, DockBottom}},
        {"just above the top edge", snapperAt(150, -53), {true, DockTop}},
        {"below, but its left and right outside the span", WindowRect{491, 404, 691, 554}, {false, DockNone}},
        // As near to the bottom as to the right edge: the right side is chosen and, not lying beside
        // it, the snapper stays undocked although it lies below the parent's span.
        {"right chosen over an equally near bottom", WindowRect{490, 410, 690, 560}, {false, DockNone}},
    };
    for (const auto& c : cases) {
        const SnapCheckResult result = snapCheck(kParent, c.own, 10, DockState{});
        EXPECT_EQ(result.state, c.expected) << c.what;
        EXPECT_EQ(result.statusChanged, c.expected.docked) << c.what;
    }
}

TEST(SnapCheckTest, SnapperAlongsideTheBottomCornerDoesNotDockSideways)
{
    // Its top is 5 px above the parent's bottom edge and its bottom below it: it lies beside the
    // right edge only where the rule does not look, and not below the parent either.
    const SnapCheckResult result = snapCheck(kParent, WindowRect{503, 395, 703, 600}, 10, DockState{});
    EXPECT_FALSE(result.state.docked);
    EXPECT_FALSE(result.statusChanged);
}

TEST(SnapCheckTest, EqualDistancesPreferRightThenLeftThenBottom)
{
    // A narrow parent and snapper, so that the left and right edges are equally near.
    const WindowRect narrowParent{100, 100, 110, 400};
    const SnapCheckResult sideways = snapCheck(narrowParent, WindowRect{104, 150, 106, 300}, 10, DockState{});
    EXPECT_EQ(sideways.state, (DockState{true, DockRight}));

    // A flat parent and snapper, so that the bottom and top edges are equally near.
    const WindowRect flatParent{100, 100, 400, 110};
    const SnapCheckResult vertical = snapCheck(flatParent, WindowRect{150, 104, 300, 106}, 10, DockState{});
    EXPECT_EQ(vertical.state, (DockState{true, DockBottom}));
}

TEST(SnapCheckTest, DockedSnapperUndocksBeyondTheDistanceAndOtherwiseKeepsItsSide)
{
    const DockState dockedRight{true, DockRight};

    const SnapCheckResult near = snapCheck(kParent, snapperAt(150, 404), 10, dockedRight);
    EXPECT_EQ(near.state, dockedRight); // near another edge: still docked where it was
    EXPECT_FALSE(near.statusChanged);

    const SnapCheckResult far = snapCheck(kParent, snapperAt(530, 200), 10, dockedRight);
    EXPECT_EQ(far.state, (DockState{false, DockNone}));
    EXPECT_TRUE(far.statusChanged);

    const SnapCheckResult stillFar = snapCheck(kParent, snapperAt(530, 200), 10, DockState{});
    EXPECT_FALSE(stillFar.statusChanged);
}

TEST(SnapCheckTest, PlacementPerSide)
{
    const WindowRect own = snapperAt(700, 700);
    const struct {
        int side;
        std::optional<QPoint> expected;
    } cases[] = {
        {DockLeft, QPoint(-100, 100)},  {DockRight, QPoint(500, 100)}, {DockTop, QPoint(100, -50)},
        {DockBottom, QPoint(100, 400)}, {DockNone, std::nullopt},      {3, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dockedPosition(c.side, kParent, own), c.expected) << c.side;
}

TEST(SnapCheckTest, PlacementStaysOnTheScreen)
{
    // A frame of 600 x 400 and a snapper of 300 x 380 on the screens the programs meet (1366 x 768
    // and 1920 x 1080 at 100, 150 and 200 %, in device-independent pixels).
    const auto frameAt = [](int x, int y) { return WindowRect{x, y, x + 600, y + 400}; };
    const WindowRect own{0, 0, 300, 380};
    const struct {
        const char* what;
        int side;
        WindowRect parent;
        QRect available;
        std::optional<QPoint> expected;
    } cases[] = {
        {"1366x768 at 100 %: room on the right", DockRight, frameAt(100, 100), {0, 0, 1366, 768}, QPoint(700, 100)},
        {"1366x768 at 150 %: no room on the right, the left side",
         DockRight,
         frameAt(310, 50),
         {0, 0, 910, 512},
         QPoint(10, 50)},
        {"1366x768 at 150 %: room on neither side, over the frame",
         DockRight,
         frameAt(100, 50),
         {0, 0, 910, 512},
         QPoint(610, 50)},
        {"1366x768 at 200 %: a frame as big as the screen", DockRight, frameAt(0, 0), {0, 0, 683, 384}, QPoint(383, 0)},
        {"1920x1080 at 100 %: a frame at the right edge",
         DockRight,
         frameAt(1300, 300),
         {0, 0, 1920, 1080},
         QPoint(1000, 300)},
        {"1920x1080 at 150 %: room on the right", DockRight, frameAt(0, 0), {0, 0, 1280, 720}, QPoint(600, 0)},
        {"1920x1080 at 200 %: over the frame, within the bottom",
         DockRight,
         frameAt(100, 300),
         {0, 0, 960, 540},
         QPoint(660, 160)},
        {"left without room: the right side", DockLeft, frameAt(0, 0), {0, 0, 1366, 768}, QPoint(600, 0)},
        {"below without room: above", DockBottom, frameAt(0, 400), {0, 0, 1920, 1080}, QPoint(0, 20)},
        {"a second screen", DockRight, frameAt(1366 + 1400, 0), {1366, 0, 1920, 1080}, QPoint(1366 + 1100, 0)},
        {"no screen: the side as it is", DockRight, frameAt(5000, 0), {}, QPoint(5600, 0)},
        {"not a side", DockNone, frameAt(0, 0), {0, 0, 1366, 768}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QPoint> placed = dockedPositionOnScreen(c.side, c.parent, own, c.available);
        EXPECT_EQ(placed, c.expected);
        if (placed && !c.available.isEmpty()) {
            EXPECT_TRUE(c.available.contains(QRect(*placed, QSize(own.width(), own.height()))));
        }
    }
}

TEST(SnapCheckTest, BorderMetrics)
{
    const struct {
        bool composition;
        std::optional<std::wstring> padded;
        int border, distance;
    } cases[] = {
        {false, std::nullopt, 5, 10}, {false, L"-60", 5, 10},
        {true, L"-60", 4, 14},        {true, L"-74", 4, 14}, // twips to pixels truncates
        {true, std::nullopt, 5, 15},  {true, L"", 0, 10},
    };
    for (const auto& c : cases) {
        const BorderMetrics metrics = borderMetrics(c.composition, c.padded);
        EXPECT_EQ(metrics.borderWidth, c.border);
        EXPECT_EQ(metrics.snapDistance, c.distance);
    }
}

// ---- The windows ----

class Frame : public TSnapFrameWnd<QWidget> {};

class Snapper : public TSnapWnd<QWidget> {
public:
    int notifications = 0;

protected:
    void dockNotified(bool, int) override { ++notifications; }
};


class SnapWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.setGeometry(100, 100, 400, 300);
        frame.show();
        docked.setGeometry(700, 100, 200, 150);
        docked.show();
        loose.setGeometry(700, 600, 200, 150);
        loose.show();
        pumpEvents();
        frame.addSnapper(&docked);
        frame.addSnapper(&loose);
    }

    Frame frame;
    Snapper docked;
    Snapper loose;
};

TEST_F(SnapWindowsTest, DockedSnapperFollowsItsParentAndTheOtherStays)
{
    ASSERT_EQ(docked.parentWnd.data(), &frame);
    ASSERT_EQ(frame.snapperCount(), 2u);

    // Docked by its owner at the right edge.
    docked.docked = 1;
    docked.side = DockRight;
    docked.postDockStatus();
    pumpEvents();
    EXPECT_EQ(windowRect(docked).left, windowRect(frame).right);
    EXPECT_EQ(windowRect(docked).top, windowRect(frame).top);
    ASSERT_TRUE(frame.snapperState(&docked));
    EXPECT_EQ(frame.snapperState(&docked)->docked, 1);
    EXPECT_EQ(frame.snapperState(&docked)->side, DockRight);
    EXPECT_EQ(frame.snapperState(&loose)->docked, 0);

    const QPoint loosePosition = loose.pos();
    const int looseNotifications = loose.notifications;
    frame.move(150, 180);
    pumpEvents();
    EXPECT_EQ(windowRect(docked).left, windowRect(frame).right);
    EXPECT_EQ(windowRect(docked).top, 180);
    EXPECT_EQ(loose.pos(), loosePosition);
    // Every snapper was told of the move and checked its position.
    EXPECT_GT(loose.notifications, looseNotifications);
    EXPECT_EQ(frame.snapperState(&docked)->docked, 1);
}

TEST_F(SnapWindowsTest, DockedSnapperWithoutRoomOnTheRightFollowsOnTheLeft)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    docked.docked = 1;
    docked.side = DockRight;
    docked.postDockStatus();
    pumpEvents();

    // The frame at the screen's right edge: no room on the right, the snapper goes left.
    frame.move(screen.right() + 1 - frame.width(), 120);
    pumpEvents();
    EXPECT_EQ(windowRect(docked).right, windowRect(frame).left);
    EXPECT_EQ(windowRect(docked).top, 120);
    EXPECT_EQ(docked.docked, 1);
    EXPECT_TRUE(screen.contains(docked.frameGeometry()));

    // Back with room on the right: it docks there again.
    frame.move(100, 100);
    pumpEvents();
    EXPECT_EQ(windowRect(docked).left, windowRect(frame).right);
    EXPECT_EQ(docked.docked, 1);
}

TEST_F(SnapWindowsTest, SnapperDockedBeforeItIsShownKeepsItsWholeFrameOnTheScreen)
{
    // A parent too wide to leave room at either side, and a snapper of it docked by its owner before
    // it is shown (as the pulse preview opens): it takes its parent's frame and is moved over the
    // parent, its whole frame on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    frame.setGeometry(screen.left() + 50, screen.top() + 40, screen.width() - 150, 300);
    pumpEvents();
    ASSERT_NE(frame.frameGeometry(), frame.geometry()) << "the platform draws no frame";
    Snapper opened;
    opened.setParent(&frame, Qt::Tool);
    opened.resize(200, 150);
    frame.addSnapper(&opened);
    opened.docked = 1;
    opened.side = DockRight;
    opened.postDockStatus();
    pumpEvents();
    ASSERT_TRUE(opened.isVisible());
    EXPECT_TRUE(screen.contains(opened.frameGeometry()));
    EXPECT_EQ(windowRect(opened).right, screen.right() + 1);
    EXPECT_EQ(windowRect(opened).top, windowRect(frame).top);
    EXPECT_EQ(opened.size(), QSize(200, 150));
}

TEST_F(SnapWindowsTest, DraggedSnapperDocksUndocksAndIsPlacedWhenTheDragEnds)
{
    // Dragged to 8 px right of the frame's right edge: docked there, not moved yet.
    loose.move(windowRect(frame).right + 8, 150);
    pumpEvents();
    EXPECT_EQ(loose.docked, 1);
    EXPECT_EQ(loose.side, DockRight);
    EXPECT_EQ(frame.snapperState(&loose)->docked, 1);
    EXPECT_EQ(loose.pos().x(), windowRect(frame).right + 8);

    loose.exitSizeMove();
    pumpEvents();
    EXPECT_EQ(loose.pos(), QPoint(windowRect(frame).right, windowRect(frame).top));

    // Dragged away: undocked, and the frame knows.
    loose.move(windowRect(frame).right + 40, 150);
    pumpEvents();
    EXPECT_EQ(loose.docked, 0);
    EXPECT_EQ(frame.snapperState(&loose)->docked, 0);
    EXPECT_EQ(frame.snapperState(&loose)->side, 0);
}

TEST_F(SnapWindowsTest, DestroyedSnapperLeavesItsParent)
{
    auto shortLived = std::make_unique<Snapper>();
    shortLived->setGeometry(900, 900, 100, 100);
    shortLived->show();
    frame.addSnapper(shortLived.get());
    ASSERT_EQ(frame.snapperCount(), 3u);
    shortLived.reset();
    pumpEvents();
    EXPECT_EQ(frame.snapperCount(), 2u);

    frame.addSnapper(nullptr);
    EXPECT_EQ(frame.snapperCount(), 2u);
}

} // namespace
