// Windows placed on screens of device pixel ratios 1, 1.5 and 2, framed by the platform (the
// screen file's `windowFrameMargins`): a docked snapper and a centred dialog end with their whole
// frame on the screen they were placed on.

#include "controls/SnapDocking.h"
#include "foundation/ui/CenterOverWindow.h"

#include "support/qt/QtTestSupport.h"
#include "support/qt/ScreensSupport.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

namespace {

using namespace ormid::testing;

class Frame : public TSnapFrameWnd<QWidget> {};
class Snapper : public TSnapWnd<QWidget> {};


// A main window on the screen of `ratio`, `width` wide, its frame's right edge `fromRight` pixels
// left of the screen's.
void showMainWindow(QWidget& main, qreal ratio, int width, int fromRight)
{
    const QRect available = screenWithRatio(ratio)->availableGeometry();
    main.setGeometry(available.right() - fromRight - width, available.top() + 40, width, 500);
    main.show();
    pumpEvents();
}

TEST(PlacementOnScreensTest, DockedSnapperKeepsItsWholeFrameOnItsScreen)
{
    for (const ScreenCase& c : kScreens) {
        for (const bool shownFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.ratio << (shownFirst ? ", shown before docking" : ", docked unshown"));
            const QRect available = screenWithRatio(c.ratio)->availableGeometry();
            Frame frame;
            showMainWindow(frame, c.ratio, available.width() - 300, 50);
            ASSERT_NE(frame.frameGeometry(), frame.geometry()) << "the platform draws no frame";
            Snapper preview;
            preview.setParent(&frame, Qt::Tool);
            preview.setGeometry(QRect(frame.geometry().topLeft(), QSize(462, 361)));
            if (shownFirst)
                preview.show();
            frame.addSnapper(&preview);
            preview.docked = 1;
            preview.side = DockRight;
            preview.postDockStatus();
            pumpEvents();
            EXPECT_TRUE(available.contains(preview.frameGeometry()));
            // Without room beside the frame, kept over it just below its title bar.
            namespace qt = ormid::platform::qt;
            EXPECT_EQ(qt::deviceFrameGeometryOf(preview).top(), qt::deviceFrameGeometryOf(frame).top() +
                                                                      qt::deviceFrameMarginsOf(frame).top());
            EXPECT_EQ(preview.size(), QSize(462, 361));
        }
    }
}

TEST(PlacementOnScreensTest, CentredDialogKeepsItsWholeFrameOnItsScreen)
{
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.ratio);
        const QRect available = screenWithRatio(c.ratio)->availableGeometry();
        QWidget main;
        showMainWindow(main, c.ratio, 300, 0);
        QWidget dialog(&main, Qt::Dialog);
        dialog.resize(500, 400);
        kem::windows::ui::centerOverWindow(dialog, &main);
        dialog.show();
        pumpEvents();
        EXPECT_TRUE(available.contains(dialog.frameGeometry()));
        EXPECT_EQ(dialog.frameGeometry().right(), available.right());
    }
}

} // namespace
