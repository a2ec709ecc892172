#include "controls/SnapDocking.h"

#include "support/qt/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <memory>
#include <vector>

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

TEST(SnapCheckTest, OnlyTheUsersDragUndocks)
{
    // Far from every edge: where the user dragged it, or where the program kept it on the screen.
    const WindowRect far = snapperAt(250, 150);
    const struct {
        const char* what;
        DockState current;
        MovedBy movedBy;
        DockState expected;
    } cases[] = {
        {"dragged away by the user", {true, DockRight}, MovedBy::User, {false, DockNone}},
        {"put there by the program", {true, DockRight}, MovedBy::Program, {true, DockRight}},
        {"put there, docked on the left", {true, DockLeft}, MovedBy::Program, {true, DockLeft}},
        {"undocked and put there", {false, DockNone}, MovedBy::Program, {false, DockNone}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SnapCheckResult result = snapCheck(kParent, far, 10, c.current, c.movedBy);
        EXPECT_EQ(result.state, c.expected);
        EXPECT_EQ(result.statusChanged, c.current != c.expected);
    }
    // The parent moved next to an undocked snapper: it docks as when dragged there.
    EXPECT_EQ(snapCheck(kParent, snapperAt(505, 200), 10, DockState{}, MovedBy::Program).state,
              (DockState{true, DockRight}));
}

TEST(SnapCheckTest, MovesToPlacedPositionsAreTheProgramsUntilTheUserMovesTheWindow)
{
    PlacedPositions placed;
    EXPECT_TRUE(placed.movedByUser({5, 5})) << "nothing placed yet";
    placed.placed({100, 50});
    placed.placed({120, 50});
    // The window system reports the placements in order, the older one after the newer was asked for.
    EXPECT_FALSE(placed.movedByUser({100, 50}));
    EXPECT_FALSE(placed.movedByUser({120, 50}));
    EXPECT_FALSE(placed.movedByUser({100, 50})) << "reported again";
    EXPECT_TRUE(placed.movedByUser({300, 80})) << "dragged";
    EXPECT_TRUE(placed.movedByUser({120, 50})) << "the user's drag, back over an old placement";
}

TEST(DragEndTest, TheDragEndsWithTheButtonsUpAndAPlacementThatDidNotTakeIsMadeAgain)
{
    using Step = DragEnd::Step;
    // Each look: whether the user moved the window just before, then what the window system has as
    // the window stands still: a button held, the window where the program last put it.
    struct Look {
        bool moved;
        bool buttonsHeld;
        bool placedAsRecorded;
        Step expected;
    };
    const struct {
        const char* what;
        std::vector<Look> looks;
    } cases[] = {
        {"no drag: nothing to do", {{false, false, true, Step::Idle}}},
        {"held still with the button down: the drag goes on however long",
         {{true, true, true, Step::Wait}, {false, true, true, Step::Wait}, {false, true, false, Step::Wait}}},
        {"let go: placed once, and it stands",
         {{true, true, true, Step::Wait}, {false, false, true, Step::Place}, {false, false, true, Step::Idle},
          {false, false, true, Step::Idle}}},
        {"let go: the placement dropped is made again",
         {{true, false, true, Step::Place}, {false, false, false, Step::Place}, {false, false, true, Step::Idle}}},
        {"a placement that never takes: given up after four",
         {{true, false, false, Step::Place}, {false, false, false, Step::Place}, {false, false, false, Step::Place},
          {false, false, false, Step::Place}, {false, false, false, Step::Idle}}},
        {"pressed again before it took: the new drag is waited for",
         {{true, false, true, Step::Place}, {false, true, false, Step::Wait}, {false, false, false, Step::Place},
          {false, false, true, Step::Idle}}},
        {"dragged again after placements: counted afresh",
         {{true, false, false, Step::Place}, {false, false, false, Step::Place}, {false, false, false, Step::Place},
          {true, false, false, Step::Place}, {false, false, false, Step::Place}, {false, false, true, Step::Idle}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DragEnd drag;
        for (std::size_t i = 0; i < c.looks.size(); ++i) {
            const Look& look = c.looks[i];
            if (look.moved)
                drag.moved();
            EXPECT_EQ(drag.stoodStill(look.buttonsHeld, look.placedAsRecorded), look.expected) << "look " << i;
        }
    }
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

TEST(SnapCheckTest, PlacementWithoutRoomLeavesTheParentsTitleBarFree)
{
    // A snapper without room beside its parent: kept on the screen over the parent, never over the
    // parent's title bar (30 high unless said) where it fits elsewhere, else over as little of it as
    // the screen allows.
    const auto frame = [](int x, int y, int width, int height) { return WindowRect{x, y, x + width, y + height}; };
    const WindowRect own = frame(0, 0, 300, 380);
    const struct {
        const char* what;
        int side;
        WindowRect parent;
        WindowRect own;
        QRect available;
        int titleBar;
        QPoint expected;
    } cases[] = {
        {"at the right side, just below the title bar", DockRight, frame(100, 50, 600, 400), own, {0, 0, 910, 512}, 30,
         {610, 80}},
        {"at the left side, just below the title bar", DockLeft, frame(100, 50, 600, 400), own, {0, 0, 910, 512}, 30,
         {0, 80}},
        {"lower, just below the title bar, still whole on the screen", DockRight, frame(100, 100, 600, 400), own,
         {0, 0, 910, 512}, 30, {610, 130}},
        {"1920x1080 at 150 %, device pixels: the frame in the middle", DockRight, frame(527, 136, 865, 807),
         frame(0, 0, 695, 563), {0, 0, 1920, 1080}, 20, {1225, 156}},
        {"no room below the title bar: above the frame", DockRight, frame(100, 400, 600, 100), own, {0, 0, 910, 512},
         30, {610, 20}},
        {"room neither below the title bar nor above the frame: as low as the screen lets it", DockRight,
         frame(100, 120, 600, 392), own, {0, 0, 910, 512}, 30, {610, 132}},
        {"taller than the screen: its top at the screen's", DockRight, frame(0, 10, 600, 400), own, {0, 0, 683, 360},
         30, {383, 0}},
        {"below without room, lifted by the bottom of the screen, below the title bar already", DockBottom,
         frame(0, 100, 600, 400), own, {0, 0, 1366, 600}, 30, {0, 220}},
        {"below without room, lifted over the title bar by the screen: as low as it lets it", DockBottom,
         frame(0, 100, 600, 200), own, {0, 0, 1366, 420}, 30, {0, 40}},
        {"no title bar: over the frame as the screen keeps it", DockRight, frame(100, 300, 600, 400), own,
         {0, 0, 960, 540}, 0, {660, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QPoint> placed = dockedPositionOnScreen(c.side, c.parent, c.own, c.available, c.titleBar);
        ASSERT_TRUE(placed);
        EXPECT_EQ(*placed, c.expected);
        // Where the snapper fits below the title bar or above the parent, the title bar stays clear.
        const QRect titleBar(c.parent.left, c.parent.top, c.parent.width(), c.titleBar);
        const bool fitsClear = c.parent.top + c.titleBar + c.own.height() <= c.available.bottom() + 1 ||
                               c.parent.top - c.own.height() >= c.available.top();
        if (c.titleBar > 0 && fitsClear) {
            EXPECT_FALSE(QRect(*placed, QSize(c.own.width(), c.own.height())).intersects(titleBar));
        }
    }
}

TEST(SnapCheckTest, PlacementInDevicePixelsMeetsTheParentAtEveryScale)
{
    // Frames as the window manager has them, in device pixels, at the odd positions where the
    // layout's rounded pixels put the snapper a pixel off: it meets the parent exactly.
    const auto frame = [](int x, int y, int width, int height) { return WindowRect{x, y, x + width, y + height}; };
    const struct {
        const char* what;
        int side;
        WindowRect parent;
        WindowRect own;
        QRect available;
        QPoint expected;
    } cases[] = {
        {"1920x1080 at 150 %: the frame at the left edge",
         DockRight,
         frame(0, 136, 865, 807),
         frame(1225, 136, 695, 563),
         {0, 0, 1920, 1080},
         {865, 136}},
        {"1920x1080 at 150 %: at the right edge, the left side",
         DockRight,
         frame(1055, 273, 865, 807),
         frame(0, 0, 695, 563),
         {0, 0, 1920, 1080},
         {360, 273}},
        {"1366x768 at 200 %: the frame at an odd row", DockRight, frame(1, 5, 741, 679), frame(0, 0, 617, 489),
         {0, 0, 1366, 768}, {742, 5}},
        {"1366x768 at 200 %: above an odd column", DockTop, frame(3, 501, 741, 267), frame(0, 0, 617, 489),
         {0, 0, 1366, 768}, {3, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dockedPositionOnScreen(c.side, c.parent, c.own, c.available), c.expected);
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
    // parent, its whole frame on the screen, just below the parent's title bar.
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
    EXPECT_EQ(windowRect(opened).top, frame.geometry().top());
    EXPECT_EQ(opened.size(), QSize(200, 150));
}

TEST_F(SnapWindowsTest, SnapperKeptOverItsParentStaysDockedAndGoesBesideItWhereThereIsRoom)
{
    // A parent too wide to leave room at either side: the snapper docked at its right is kept on
    // the screen over it, far from every edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    frame.setGeometry(screen.left() + 150, screen.top() + 40, screen.width() - 300, 300);
    pumpEvents();
    docked.docked = 1;
    docked.side = DockRight;
    docked.postDockStatus();
    pumpEvents();
    ASSERT_TRUE(screen.contains(docked.frameGeometry()));
    ASSERT_GT(windowRect(frame).right - windowRect(docked).left, 10) << "not over the parent: nothing would be tested";
    EXPECT_EQ(docked.docked, 1) << "the program's placement does not undock it";
    EXPECT_EQ(frame.snapperState(&docked)->docked, 1);

    // The parent at the screen's left edge leaves room on the right.
    frame.move(screen.left(), screen.top() + 60);
    pumpEvents();
    EXPECT_EQ(windowRect(docked).left, windowRect(frame).right);
    EXPECT_EQ(windowRect(docked).top, windowRect(frame).top);
    EXPECT_EQ(docked.docked, 1);
    EXPECT_EQ(frame.snapperState(&docked)->docked, 1);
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

// The dialogs the program's dialog placer was asked to place; it puts each far from its parent.
std::vector<const QWidget*> placedDialogs;

void placeFarAway(QWidget& dialog, const QWidget*)
{
    placedDialogs.push_back(&dialog);
    ormid::platform::qt::moveFrameTo(dialog, QPoint(20, 20));
}

TEST_F(SnapWindowsTest, ADockedDialogShownGoesBesideItsParentNotWhereDialogsArePlaced)
{
    // The program places the dialogs it shows without a place of their own (a move the snapper
    // would take for the user's drag under a window manager); a snapper places itself.
    ormid::platform::qt::placeDialogsWhenShown(placeFarAway);
    struct Restore {
        ~Restore() { ormid::platform::qt::placeDialogsWhenShown(nullptr); }
    } restore;
    placedDialogs.clear();
    QDialog plain(&frame);
    plain.resize(100, 80);
    plain.show();
    pumpEvents();
    ASSERT_EQ(placedDialogs, std::vector<const QWidget*>{&plain}) << "the placer places a plain dialog";

    TSnapWnd<QDialog> preview(&frame);
    preview.setWindowFlag(Qt::Tool);
    preview.resize(200, 150);
    frame.addSnapper(&preview);
    preview.docked = 1;
    preview.side = DockRight;
    // Shown by its owner as it is (it goes to its side as it is shown), then docked by its owner
    // (it is placed, then shown).
    for (const char* how : {"shown", "docked by its owner"}) {
        SCOPED_TRACE(how);
        if (preview.isVisible()) {
            preview.hide();
            frame.move(140, 120);
            pumpEvents();
            preview.postDockStatus();
        } else {
            preview.show();
        }
        pumpEvents();
        ASSERT_TRUE(preview.isVisible());
        EXPECT_EQ(placedDialogs.size(), 1u) << "the snapper was placed as a dialog";
        EXPECT_EQ(windowRect(preview).left, windowRect(frame).right);
        EXPECT_EQ(windowRect(preview).top, windowRect(frame).top);
        EXPECT_EQ(preview.docked, 1);
    }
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
