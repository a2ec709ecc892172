#include "platform/qt/WindowPlacement.h"

#include "support/qt/QtTestSupport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ormid::platform::qt;
using ormid::testing::pumpEvents;

// The offscreen platform frames every shown top-level window (its `windowFrameMargins`); these
// tests rely on it.
QMargins reportedMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }


// A shown main window and a dialog of it, not shown yet: the windows the programs place.
class PlacedWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.setGeometry(100, 100, 300, 200);
        main.show();
        pumpEvents();
        ASSERT_FALSE(reportedMargins(main).isNull()) << "the platform draws no frame: nothing would be tested";
        dialog = std::make_unique<QDialog>(&main);
        dialog->resize(200, 150);
    }

    QWidget main;
    std::unique_ptr<QDialog> dialog;
};

TEST_F(PlacedWindowsTest, FrameMarginsComeFromTheWindowItsParentOrTheMainWindow)
{
    const QMargins framed = reportedMargins(main);
    EXPECT_EQ(frameMarginsOf(main), framed);
    EXPECT_EQ(frameMarginsOf(*dialog), framed) << "not shown: its parent's";
    EXPECT_EQ(frameGeometryOf(*dialog), dialog->geometry().marginsAdded(framed));

    QWidget orphan;
    orphan.resize(100, 100);
    EXPECT_EQ(frameMarginsOf(orphan), QMargins()) << "no parent and no main window";
    markAsMainWindow(main);
    EXPECT_EQ(mainWindow(), &main);
    EXPECT_EQ(frameMarginsOf(orphan), framed) << "no parent: the main window's";

    QWidget frameless;
    frameless.setWindowFlag(Qt::FramelessWindowHint);
    frameless.show();
    EXPECT_EQ(frameMarginsOf(frameless), QMargins());

    main.hide();
    EXPECT_EQ(mainWindow(), nullptr) << "a hidden main window tells nothing";
}

TEST_F(PlacedWindowsTest, FramesGoWhereTheyArePutShownOrNot)
{
    moveFrameTo(*dialog, QPoint(150, 180));
    dialog->show();
    pumpEvents();
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(150, 180));
    EXPECT_EQ(dialog->size(), QSize(200, 150));

    moveFrameTo(*dialog, QPoint(20, 40));
    pumpEvents();
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(20, 40));
    EXPECT_EQ(dialog->size(), QSize(200, 150));

    // A window never resized still takes the size of its contents when shown.
    QDialog sized(&main);
    auto* layout = new QVBoxLayout(&sized);
    layout->addWidget(new QLabel(QStringLiteral("A line of text that sets the width")));
    moveFrameTo(sized, QPoint(60, 70));
    EXPECT_FALSE(sized.testAttribute(Qt::WA_Resized));
    sized.show();
    pumpEvents();
    EXPECT_EQ(sized.frameGeometry().topLeft(), QPoint(60, 70));
    EXPECT_EQ(sized.size(), sized.sizeHint());
}

TEST(WindowPlacementTest, WindowPlacedBeforeAnythingTellsItsFrameIsKeptOnTheScreenOnceFramed)
{
    // No parent and no main window: placed as if frameless, at the screen's bottom-right corner.
    const QRect area = available();
    QWidget window;
    window.resize(200, 150);
    ASSERT_EQ(frameMarginsOf(window), QMargins());
    moveFrameTo(window, area.bottomRight() - QPoint(199, 149));
    window.show();
    pumpEvents();
    ASSERT_NE(window.frameGeometry(), window.geometry()) << "the platform draws no frame";
    EXPECT_EQ(window.frameGeometry().bottomRight(), area.bottomRight());
    EXPECT_EQ(window.size(), QSize(200, 150));

    // Once only: a window the user moves partly off the screen stays there.
    window.move(area.right() - 50, 10);
    pumpEvents();
    EXPECT_EQ(window.pos(), QPoint(area.right() - 50, 10));
}

TEST_F(PlacedWindowsTest, WindowsKeepTheirWholeFrameOnTheScreen)
{
    const QRect area = available();
    const struct {
        const char* what;
        QPoint corner;
        bool shown;
    } cases[] = {
        {"past the bottom-right corner, not shown", area.bottomRight() - QPoint(150, 100), false},
        {"past the bottom-right corner, shown", area.bottomRight() - QPoint(150, 100), true},
        {"above the top, not shown", QPoint(50, area.top() - 30), false},
        {"left of the screen, shown", QPoint(area.left() - 60, 50), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog window(&main);
        window.setGeometry(QRect(c.corner, QSize(200, 150)));
        if (c.shown) {
            window.show();
            pumpEvents();
        }
        keepOnScreen(window);
        window.show();
        pumpEvents();
        EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().x() << ","
                                                           << window.frameGeometry().y();
        EXPECT_EQ(window.size(), QSize(200, 150));
    }
}

TEST_F(PlacedWindowsTest, CentredWindowsKeepTheirTitleBarOnTheScreen)
{
    const QRect area = available();
    centerOnScreen(*dialog, QGuiApplication::primaryScreen());
    dialog->show();
    pumpEvents();
    EXPECT_LE((dialog->frameGeometry().center() - area.center()).manhattanLength(), 1);

    // Taller than the screen: the frame's top on the screen's.
    QDialog tall(&main);
    tall.resize(200, area.height() + 50);
    centerOnScreen(tall, QGuiApplication::primaryScreen());
    tall.show();
    pumpEvents();
    EXPECT_EQ(tall.frameGeometry().top(), area.top());
    EXPECT_EQ(tall.height(), area.height() + 50);

    // Without a screen nothing moves.
    const QPoint before = tall.pos();
    centerOnScreen(tall, nullptr);
    EXPECT_EQ(tall.pos(), before);
}

TEST_F(PlacedWindowsTest, ResizableWindowsLargerThanTheScreenAreMadeToFitFixedOnesAreNot)
{
    const QRect area = available();
    const QSize taller(200, area.height() + 80);
    const struct {
        const char* what;
        QSize size;
        bool fixed;
        QSize minimum;
        bool resized;
    } cases[] = {
        {"resizable, taller than the screen", taller, false, {}, true},
        {"resizable, wider and taller", area.size() + QSize(100, 80), false, {}, true},
        {"resizable, fitting", QSize(200, 150), false, {}, false},
        {"resizable, its minimum taller than the screen", taller, false, {100, area.height() + 40}, true},
        {"fixed, taller than the screen", taller, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog window(&main);
        ormid::testing::sizeWindow(window, c.size, c.fixed);
        if (c.minimum.isValid())
            window.setMinimumSize(c.minimum);
        EXPECT_EQ(isResizable(window), !c.fixed);
        EXPECT_EQ(fitToScreen(window, QGuiApplication::primaryScreen()), c.resized);
        window.show();
        pumpEvents();
        const QRect frame = window.frameGeometry();
        if (!c.resized) {
            EXPECT_EQ(window.size(), c.size);
        } else if (c.minimum.isValid()) {
            EXPECT_EQ(window.height(), c.minimum.height()) << "never below its minimum";
            EXPECT_EQ(frame.top(), area.top()) << "its title bar on the screen";
        } else {
            EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                              << frame.height();
            EXPECT_EQ(frame.height(), area.height()) << "as tall as the screen, frame included";
            if (c.size.width() < area.width()) {
                EXPECT_EQ(frame.center().x(), main.frameGeometry().center().x()) << "centred over its parent";
            }
        }
    }
}

TEST_F(PlacedWindowsTest, AWindowPlacedBeforeItIsMadeToFitKeepsItsPlaceAsFarAsItFits)
{
    const QRect area = available();
    moveFrameTo(*dialog, QPoint(area.left() + 30, area.top() + 40));
    dialog->resize(200, area.height() + 80);
    EXPECT_TRUE(fitToScreen(*dialog, QGuiApplication::primaryScreen()));
    dialog->show();
    pumpEvents();
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(area.left() + 30, area.top()));
    EXPECT_EQ(dialog->frameGeometry().height(), area.height());
    EXPECT_FALSE(fitToScreen(*dialog, nullptr)) << "without a screen nothing changes";
}

TEST_F(PlacedWindowsTest, WindowsSizedAsTheyAreShownAreMadeToFitWhenShown)
{
    const QRect area = available();
    dialog->resize(200, area.height() + 100);
    fitToScreenWhenShown(*dialog);
    for (int show = 1; show <= 2; ++show) {
        SCOPED_TRACE(show);
        dialog->show();
        pumpEvents();
        EXPECT_TRUE(area.contains(dialog->frameGeometry()));
        EXPECT_EQ(dialog->frameGeometry().height(), area.height());
        dialog->hide();
        dialog->resize(200, area.height() + 100);
    }
}

} // namespace
