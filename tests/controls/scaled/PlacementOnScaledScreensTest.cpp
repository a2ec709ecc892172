// Windows on screens that Qt scales, at 150 and 200 % (the suite's screen file): the window system
// has them in device pixels, which Qt's geometry in the layout's pixels gives only rounded. A
// docked snapper meets its parent to the device pixel wherever the window system puts the parent.

#include "controls/SnapDocking.h"

#include "support/qt/QtTestSupport.h"
#include "support/qt/ScaledScreensSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

namespace {

using ormid::testing::deviceFrame;
using ormid::testing::pumpEvents;
using ormid::testing::screenNamed;

class Frame : public TSnapFrameWnd<QWidget> {};
class Snapper : public TSnapWnd<QWidget> {};

TEST(PlacementOnScaledScreensTest, DockedSnapperMeetsItsParentToTheDevicePixel)
{
    for (const char* name : {"1 laptop at 150 %", "4 QHD at 200 %"}) {
        SCOPED_TRACE(name);
        const QScreen* screen = screenNamed(name);
        Frame frame;
        frame.setGeometry(QRect(screen->geometry().topLeft() + QPoint(20, 20), QSize(300, 200)));
        frame.show();
        Snapper snapper;
        snapper.setParent(&frame, Qt::Tool);
        snapper.resize(200, 150);
        pumpEvents();
        frame.addSnapper(&snapper);
        snapper.docked = 1;
        snapper.side = DockRight;
        snapper.postDockStatus();
        pumpEvents();
        // Where a user's drag leaves the parent, odd device pixels among them.
        for (const QPoint offset : {QPoint(101, 51), QPoint(204, 78), QPoint(305, 41), QPoint(9, 7)}) {
            SCOPED_TRACE(testing::Message() << "the parent at " << offset.x() << "," << offset.y());
            QPlatformWindow* platform = frame.windowHandle()->handle();
            platform->setGeometry(QRect(screen->handle()->geometry().topLeft() + offset, platform->geometry().size()));
            pumpEvents();
            const QRect parent = deviceFrame(frame);
            const QRect own = deviceFrame(snapper);
            EXPECT_EQ(own.left() - (parent.right() + 1), 0) << "the gap";
            EXPECT_EQ(own.top(), parent.top());
        }
    }
}

} // namespace
