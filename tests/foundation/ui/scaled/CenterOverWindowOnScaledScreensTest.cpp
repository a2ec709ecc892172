// Dialogs centred over a window on screens that Qt scales (the suite's screen file): the window
// system has both frames in device pixels, which Qt's geometry in the layout's pixels gives only
// rounded; the dialog's frame lies on the other's centre to the device pixel wherever that stands and
// however the dialog comes by its size.

#include "foundation/ui/CenterOverWindow.h"
#include "platform/qt/WindowPlacement.h"

#include "support/qt/QtTestSupport.h"
#include "support/qt/ScaledScreensSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

namespace {

namespace qt = ormid::platform::qt;
using ormid::testing::deviceFrame;
using ormid::testing::pumpEvents;
using ormid::testing::screenNamed;

// How a dialog comes by its size: given it before it is centred, from its layout as it is shown
// (an About box; Qt has made its window at a size of its own by then), or in its own showEvent (a
// message box fitting itself to its text). The last two are centred by the program's rule for
// dialogs shown without a place.
enum class Sizing { Given, ByLayout, AsShown };

const char* nameOf(Sizing sizing)
{
    switch (sizing) {
    case Sizing::Given: return "given";
    case Sizing::ByLayout: return "by its layout";
    case Sizing::AsShown: return "as it is shown";
    }
    return "";
}

// Takes its size in its showEvent when given one.
class SizedAsShownDialog : public QDialog {
public:
    SizedAsShownDialog(QWidget* parent, QSize size) : QDialog(parent), _size(size) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        if (_size.isValid())
            setFixedSize(_size);
        QDialog::showEvent(event);
    }

private:
    QSize _size;
};

TEST(CenterOverWindowOnScaledScreensTest, TheDialogsFrameLiesOnTheOthersCentreToTheDevicePixel)
{
    kem::windows::ui::centerDialogsWhenShown();
    struct Restore {
        ~Restore() { qt::placeDialogsWhenShown(nullptr); }
    } restore;
    for (const char* name : {"1 laptop at 150 %", "4 QHD at 200 %"}) {
        const QScreen* screen = screenNamed(name);
        QWidget main;
        main.setGeometry(QRect(screen->geometry().topLeft() + QPoint(40, 40), QSize(585, 457)));
        main.show();
        pumpEvents();
        // Where the window system may put the main window (a user's drag), odd device pixels among
        // them, with dialogs of odd sizes.
        for (const QPoint corner : {QPoint(16, 16), QPoint(101, 51), QPoint(204, 78), QPoint(17, 9)}) {
            qt::moveDeviceFrameTo(main, screen->handle()->geometry().topLeft() + corner);
            pumpEvents();
            for (const QSize size :
                 {QSize(121, 77), QSize(475, 117), QSize(476, 118), QSize(477, 119), QSize(478, 120)})
                for (const Sizing sizing : {Sizing::Given, Sizing::ByLayout, Sizing::AsShown}) {
                    SCOPED_TRACE(testing::Message()
                                 << name << ", main at " << corner.x() << "," << corner.y() << ", dialog "
                                 << size.width() << "x" << size.height() << " " << nameOf(sizing));
                    SizedAsShownDialog dialog(&main, sizing == Sizing::AsShown ? size : QSize());
                    if (sizing == Sizing::Given) {
                        dialog.setFixedSize(size);
                        kem::windows::ui::centerOverWindow(dialog, &main);
                    } else if (sizing == Sizing::ByLayout) {
                        auto* layout = new QVBoxLayout(&dialog);
                        layout->setContentsMargins(QMargins());
                        layout->setSizeConstraint(QLayout::SetFixedSize);
                        auto* contents = new QWidget(&dialog);
                        contents->setFixedSize(size);
                        layout->addWidget(contents);
                    }
                    dialog.show();
                    pumpEvents();
                    const QRect under = deviceFrame(main);
                    const QRect frame = deviceFrame(dialog);
                    ASSERT_TRUE(under.contains(frame)) << "the dialog is smaller than the window it is centred over";
                    // Integer halves: a pixel off at most in each direction.
                    const QPoint offset = (frame.topLeft() - under.topLeft()) * 2 -
                                          QPoint(under.width() - frame.width(), under.height() - frame.height());
                    EXPECT_LE(std::abs(offset.x()), 2) << "frame " << frame.x() << "+" << frame.width() << " over "
                                                       << under.x() << "+" << under.width();
                    EXPECT_LE(std::abs(offset.y()), 2)
                        << "frame " << frame.y() << " over " << under.y() << "+" << under.height();
                }
        }
    }
}

} // namespace
