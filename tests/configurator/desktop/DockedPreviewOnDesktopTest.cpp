// The pulse preview docked to the real main frame, on the real ZQ editor and an emulated dongle,
// under a real window manager: opened where no side of the frame has room for it, the preview is
// kept whole on the screen, clear of the frame's title bar, and stays docked; wherever the frame then
// goes, by the user's drag of its title bar or by the program's moves, the preview's frame meets the
// frame's, level with it, as the window manager reports both. Dragged by the user back near its
// place, with pauses, the preview ends there once the user lets go.

#include "../frame/EmulatedFrameFixture.h"
#include "configurator/zq/ZQDeviceView.h"
#include "configurator/zq/ZQWaveDlg.h"
#include "platform/qt/WindowPlacement.h"
#include "support/qt/X11Session.h"

#include <QRadioButton>

namespace {

namespace qt = ormid::platform::qt;
using ormid::testing::geometryText;
using ormid::testing::ManagedWindow;
using ormid::testing::X11Session;

constexpr std::uint16_t kZQTransmitter = 4303;

class DockedPreviewOnDesktopTest : public ormid::shell_testing::EmulatedFrameFixture {
protected:
    DockedPreviewOnDesktopTest() : EmulatedFrameFixture(std::make_unique<ormid::shell_testing::DialogsWithEditor>()) {}

    // The frame in the middle of the screen, then the ZQ transmitter in Pulse mode: its preview.
    ZQWaveDlg* previewOpenedOverTheMiddle()
    {
        EXPECT_TRUE(waitFor([this] { return indexOf(kZQTransmitter) >= 0 && !_frame->polling(); }));
        EXPECT_TRUE(_x.settled(*_frame));
        qt::centerOnScreen(*_frame, _frame->screen());
        _frame->deviceView()->selectDevice(indexOf(kZQTransmitter));
        auto* editor = dynamic_cast<ZQDeviceView*>(_frame->lowerPane());
        if (!editor) {
            ADD_FAILURE() << "a ZQ transmitter is edited in the ZQ editor";
            return nullptr;
        }
        editor->pulseButton()->click();
        return editor->pulsePreview();
    }

    // The preview opened over the middle, and both windows once they stand still; nothing (a
    // failure) when either does not come.
    std::optional<std::pair<ManagedWindow, ManagedWindow>> openPreview(ZQWaveDlg*& preview)
    {
        preview = previewOpenedOverTheMiddle();
        if (!preview) {
            ADD_FAILURE() << "Pulse opens the preview";
            return std::nullopt;
        }
        auto both = settled(*preview);
        if (!both)
            ADD_FAILURE() << "the frame and the preview come to rest on the screen";
        return both;
    }

    // Whether the frame knows the preview as docked at `side`, as the preview itself does.
    bool dockedAt(const ZQWaveDlg& preview, int side) const
    {
        const auto state = _frame->snapperState(&preview);
        return preview.docked == 1 && preview.side == side && state && state->docked == 1 && state->side == side;
    }

    // Both windows once they stand still.
    std::optional<std::pair<ManagedWindow, ManagedWindow>> settled(const ZQWaveDlg& preview) const
    {
        const std::optional<ManagedWindow> frame = _x.settled(*_frame);
        const std::optional<ManagedWindow> shown = _x.settled(preview);
        if (!frame || !shown)
            return std::nullopt;
        return std::make_pair(*frame, *shown);
    }

    // Whether the preview's frame meets the frame's at its right edge, level with it, as the window
    // manager reports both.
    bool besideAtTheRight(const ZQWaveDlg& preview) const
    {
        const std::optional<ManagedWindow> frame = _x.window(*_frame);
        const std::optional<ManagedWindow> shown = _x.window(preview);
        return frame && shown && shown->frame().left() == frame->frame().right() + 1 &&
               shown->frame().top() == frame->frame().top();
    }

    X11Session _x;
};

// The figures of two frames, for a failure's message.
std::string figures(const ManagedWindow& frame, const ManagedWindow& preview)
{
    return "frame " + geometryText(frame.frame()) + ", preview " + geometryText(preview.frame());
}

// Whether a preview kept over the frame leaves the frame's title bar in view (from the frame's top to
// its client area's, the frame's whole width, its buttons at the right end, where a preview at the
// right side would lie): just below it where the preview fits there in the work area, clear of it
// where the preview fits above the frame, else as low as the work area lets it.
::testing::AssertionResult clearOfTheTitleBar(const ManagedWindow& frame, const ManagedWindow& preview,
                                              const QRect& area)
{
    const QRect titleBar(frame.frame().topLeft(), QSize(frame.frame().width(), frame.extents.top()));
    const QRect shown = preview.frame();
    bool clear = true;
    if (frame.client.top() + shown.height() <= area.bottom() + 1)
        clear = shown.top() == frame.client.top();
    else if (frame.frame().top() - shown.height() >= area.top())
        clear = !shown.intersects(titleBar);
    else
        clear = shown.bottom() == area.bottom();
    if (!clear)
        return ::testing::AssertionFailure() << figures(frame, preview) << ", work area " << geometryText(area);
    return ::testing::AssertionSuccess();
}

TEST_F(DockedPreviewOnDesktopTest, APreviewWithoutRoomStaysDockedClearOfTheTitleBarAndMeetsTheFrameWhereverItGoes)
{
    const QRect area = _x.workArea();
    ASSERT_FALSE(area.isEmpty()) << "the window manager names no work area";
    ZQWaveDlg* preview = nullptr;
    const auto opened = openPreview(preview);
    ASSERT_TRUE(opened);
    const QRect frame = opened->first.frame();
    const QRect shown = opened->second.frame();
    ASSERT_LT(frame.left() - area.left(), shown.width()) << "room on the left: nothing would be tested";
    ASSERT_LT(area.right() - frame.right(), shown.width()) << "room on the right: nothing would be tested";
    EXPECT_TRUE(area.contains(shown)) << "preview " << geometryText(shown) << " outside the work area "
                                      << geometryText(area);
    EXPECT_TRUE(clearOfTheTitleBar(opened->first, opened->second, area));
    EXPECT_TRUE(X11Session::eventually([&] { return dockedAt(*preview, DockRight); }))
        << "kept on the screen over the frame, the preview is still docked at its right";
    if (frame.width() + shown.width() > area.width() || frame.height() > area.height())
        GTEST_SKIP() << "the frame " << geometryText(frame) << " and the preview " << geometryText(shown)
                     << " never fit side by side in the work area " << geometryText(area);

    // The frame to each edge of the work area: first by the user's drag of its title bar, then by the
    // program, a device pixel at a time too (at 150 and 200 % the layout's pixels show only the
    // first of those two steps). The preview goes to the side where it fits.
    const QSize size = frame.size();
    const struct {
        const char* edge;
        QPoint corner; // where the frame's top-left corner goes
        bool dragged;
        int side; // the preview's side of the frame
    } moves[] = {
        {"left, dragged", {area.left(), frame.top()}, true, DockRight},
        {"a pixel off the left edge", {area.left() + 1, frame.top()}, false, DockRight},
        {"two pixels off the left edge", {area.left() + 2, frame.top()}, false, DockRight},
        {"top", area.topLeft(), false, DockRight},
        {"right", {area.right() + 1 - size.width(), area.top()}, false, DockLeft},
        {"bottom", {area.right() + 1 - size.width(), area.bottom() + 1 - size.height()}, false, DockLeft},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.edge);
        const std::optional<ManagedWindow> before = _x.window(*_frame);
        ASSERT_TRUE(before);
        if (move.dragged) {
            const QPoint grip(before->frame().center().x(), before->frame().top() + before->extents.top() / 2);
            _x.drag(grip, grip + move.corner - before->frame().topLeft());
        } else {
            qt::moveDeviceFrameTo(*_frame, move.corner);
        }
        const auto now = settled(*preview);
        ASSERT_TRUE(now);
        const QRect main = now->first.frame();
        const QRect beside = now->second.frame();
        EXPECT_EQ(main.topLeft(), move.corner) << "frame " << geometryText(main);
        const int gap = move.side == DockRight ? beside.left() - (main.right() + 1) : main.left() - (beside.right() + 1);
        EXPECT_EQ(gap, 0) << "frame " << geometryText(main) << ", preview " << geometryText(beside);
        EXPECT_EQ(beside.top(), main.top()) << "frame " << geometryText(main) << ", preview " << geometryText(beside);
        EXPECT_TRUE(area.contains(beside)) << "preview " << geometryText(beside) << " outside the work area "
                                           << geometryText(area);
        EXPECT_TRUE(dockedAt(*preview, DockRight)) << "the preview keeps its side";
    }
}

TEST_F(DockedPreviewOnDesktopTest, APreviewDraggedBackNearItsPlaceWithPausesEndsBesideTheFrame)
{
    const QRect area = _x.workArea();
    ASSERT_FALSE(area.isEmpty()) << "the window manager names no work area";
    ZQWaveDlg* preview = nullptr;
    const auto opened = openPreview(preview);
    ASSERT_TRUE(opened);
    if (area.width() - opened->first.frame().width() < opened->second.frame().width())
        GTEST_SKIP() << "no room beside the frame in the work area " << geometryText(area) << ": "
                     << figures(opened->first, opened->second);
    // The frame at the left edge of the work area, the preview at its right side.
    qt::moveDeviceFrameTo(*_frame, QPoint(area.left(), opened->first.frame().top()));
    const auto before = settled(*preview);
    ASSERT_TRUE(before);
    ASSERT_TRUE(besideAtTheRight(*preview)) << figures(before->first, before->second);

    // Pressed on its title bar, dragged away (undocked), held there, back 4 pixels right of its place
    // and 12 lower (docked again), held there too, each time longer than the moment the window has
    // to stand still before the program looks whether the drag has ended, then let go.
    const QRect dragged = before->second.frame();
    const QPoint grip(dragged.center().x(), dragged.top() + before->second.extents.top() / 2);
    constexpr int kPauseMs = 700;
    _x.press(grip);
    _x.moveTo(grip + QPoint(40, 0));
    QTest::qWait(kPauseMs);
    _x.moveTo(grip + QPoint(4, 12));
    QTest::qWait(kPauseMs);
    _x.release();

    // Beside the frame once the user has let go, and there to stay.
    EXPECT_TRUE(X11Session::eventually([&] { return besideAtTheRight(*preview); }));
    const auto after = settled(*preview);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->second.frame().left(), after->first.frame().right() + 1) << figures(after->first, after->second);
    EXPECT_EQ(after->second.frame().top(), after->first.frame().top()) << figures(after->first, after->second);
    EXPECT_TRUE(dockedAt(*preview, DockRight));
}

} // namespace
