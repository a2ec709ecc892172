/*
 * Tests the window-centring helpers. centeredPosition does the arithmetic, and centerOverWindow
 * moves a widget over another window without resizing it, clamped to the available area of the
 * primary screen. centerDialogsWhenShown hooks dialog showing so that unplaced dialogs come up
 * centred. Tests with shown windows need a platform that draws frames, and assert that first.
 */
#include "foundation/ui/CenterOverWindow.h"

#include "platform/qt/WindowPlacement.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kem::windows::ui::centerDialogsWhenShown;
using kem::windows::ui::centeredPosition;
using kem::windows::ui::centerOverWindow;

// Each half is taken by integer division on its own: the left edge plus half the window's width,
// minus half the size's width. For 101 over 400 that is 0 + 200 - 50 = 150, and for 401 over 10 it
// is 10 + 200 - 50 = 160.
TEST(CenterOverWindowTest, CentresOnTheOtherWindowWithIntegerDivisions)
{
    const struct {
        QSize size;
        QRect other;
        QPoint expected;
    } cases[] = {
        {{100, 50}, {0, 0, 400, 300}, {150, 125}},
        {{101, 51}, {0, 0, 400, 300}, {150, 125}},
        {{100, 50}, {10, 20, 401, 301}, {160, 145}},
        // Larger than the window: the corner goes left and above it.
        {{600, 400}, {100, 100, 200, 100}, {-100, -50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        EXPECT_EQ(centeredPosition(c.size, c.other), c.expected);
    }
}

TEST(CenterOverWindowTest, MovesWithoutResizingAndIgnoresAMissingWindow)
{
    QWidget main;
    main.setGeometry(200, 100, 600, 400);
    QWidget dialog;
    dialog.resize(200, 100);
    // The frame centres meet, and the size stays as it was.
    centerOverWindow(dialog, &main);
    EXPECT_EQ(dialog.frameGeometry().center(), main.frameGeometry().center());
    EXPECT_EQ(dialog.size(), QSize(200, 100));

    const QPoint before = dialog.pos();
    // A null window leaves the position untouched.
    centerOverWindow(dialog, nullptr);
    EXPECT_EQ(dialog.pos(), before);
}

TEST(CenterOverWindowTest, DialogStaysOnTheScreenOfTheWindow)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The right-edge case centres to x = right - 299 and is clamped to right + 1 - 400. The case
    // above the top centres to y = -200 and is clamped to the top. When the dialog is taller than
    // the screen, its top goes to the screen's top.
    const struct {
        const char* what;
        QRect main;
        QSize dialog;
        QPoint expected;
    } cases[] = {
        {"centred where it fits", {100, 100, 400, 300}, {200, 100}, {200, 200}},
        {"a window at the right edge: moved left",
         {available.right() - 199, 100, 200, 300},
         {400, 200},
         {available.right() + 1 - 400, 150}},
        {"a window above the top: moved down", {100, -250, 400, 300}, {300, 200}, {150, available.top()}},
        {"taller than the screen: its top on the screen's",
         {100, 100, 400, 300},
         {200, available.height() + 100},
         {200, available.top()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget main;
        main.setGeometry(c.main);
        QWidget dialog;
        dialog.resize(c.dialog);
        centerOverWindow(dialog, &main);
        EXPECT_EQ(dialog.pos(), c.expected);
        EXPECT_EQ(dialog.size(), c.dialog);
    }
}

TEST(CenterOverWindowTest, DialogKeepsItsWholeFrameOnTheScreen)
{
    // Dialogs of a shown main window, placed before they are shown: they take the main window's
    // frame.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* what;
        QRect main;
        QSize dialog;
        bool centred; // room around: the frames' centres meet
    } cases[] = {
        {"room around", {200, 200, 300, 200}, {200, 100}, true},
        {"a main window at the right edge", {available.right() - 299, 200, 300, 200}, {400, 150}, false},
        {"a main window at the bottom edge", {100, available.bottom() - 199, 300, 200}, {200, 300}, false},
        {"a main window at the top edge", {100, available.top() + 2, 300, 100}, {200, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget main;
        main.setGeometry(c.main);
        main.show();
        QCoreApplication::processEvents();
        // The frame checks below mean nothing if frame and client geometry coincide.
        ASSERT_NE(main.frameGeometry(), main.geometry()) << "the platform draws no frame";
        QWidget dialog(&main, Qt::Dialog);
        dialog.resize(c.dialog);
        centerOverWindow(dialog, &main);
        dialog.show();
        QCoreApplication::processEvents();
        // Placed before it is shown, the dialog still ends with its whole frame on the screen.
        EXPECT_TRUE(available.contains(dialog.frameGeometry()));
        EXPECT_EQ(dialog.size(), c.dialog);
        if (c.centred) {
            // A one-pixel difference is allowed for odd frame sizes.
            EXPECT_LE((dialog.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 1);
        }
    }
}

TEST(CenterOverWindowTest, DialogsShownWithoutAPlaceComeUpCentredOverTheirWindowWholeOnTheScreen)
{
    // As the programs have them: dialogs and message boxes shown over a shown main window, wherever
    // it stands, without being placed first; left to Qt again after the test.
    centerDialogsWhenShown();
    // The destructor removes the hook even when an assertion leaves the test early.
    const struct Restore {
        ~Restore() { ormid::platform::qt::placeDialogsWhenShown(nullptr); }
    } restore;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize mainSize(300, 200);
    const struct {
        const char* what;
        QPoint main; // the main window's client corner
    } cases[] = {
        {"in the middle", available.center() - QPoint(150, 100)},
        {"at the left edge", {available.left() + 2, 300}},
        {"at the right edge", {available.right() - 301, 300}},
        {"at the top edge", {400, available.top() + 2}},
        {"at the bottom edge", {400, available.bottom() - 201}},
    };
    for (const auto& c : cases) {
        QWidget main;
        main.setGeometry(QRect(c.main, mainSize));
        // Marking the window lets a dialog with no parent, like tall, be centred over it.
        ormid::platform::qt::markAsMainWindow(main);
        main.show();
        QCoreApplication::processEvents();
        ASSERT_NE(main.frameGeometry(), main.geometry()) << "the platform draws no frame";
        QDialog wide(&main);
        wide.setFixedSize(400, 120);
        QDialog tall; // of no window: over the main window
        tall.setFixedSize(120, 300);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Title"),
                        QStringLiteral("The help could not be opened.\n\nThe file looked for is UserGuide.pdf."),
                        QMessageBox::Ok, &main);
        for (QWidget* dialog :
             {static_cast<QWidget*>(&wide), static_cast<QWidget*>(&tall), static_cast<QWidget*>(&box)}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << dialog->width() << "x" << dialog->height());
            dialog->show();
            QCoreApplication::processEvents();
            const QRect frame = dialog->frameGeometry();
            const QRect under = main.frameGeometry();
            EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y();
            // Centred on each axis where the screen leaves room, else against the screen's edge.
            const QPoint centred = centeredPosition(frame.size(), under);
            // Each axis is clamped on its own, so a dialog can be centred on one axis and against
            // the screen's edge on the other.
            const QPoint expected(std::clamp(centred.x(), available.left(), available.right() + 1 - frame.width()),
                                  std::clamp(centred.y(), available.top(), available.bottom() + 1 - frame.height()));
            EXPECT_LE((frame.topLeft() - expected).manhattanLength(), 1)
                << frame.x() << "," << frame.y() << " for " << expected.x() << "," << expected.y();
            // Hidden before the next one is shown, so only one dialog is up at a time.
            dialog->hide();
        }
    }
}

} // namespace
