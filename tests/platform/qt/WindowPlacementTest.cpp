/*
 * Tests window placement measured by frames, run on a platform that frames shown windows.
 * moveFrameTo, keepOnScreen, centerOnScreen and fitToScreen place or size a window by its frame,
 * using frameMarginsOf: the margins of the window itself, else its parent, else the marked main
 * window. When a window has not been framed yet, these calls place it as if it were frameless and
 * correct it once it is framed. Other tests cover work that runs only when a window is shown:
 * fitting, dialog placers installed with placeDialogsWhenShown, placeByFrame and whenOnScreen.
 * pumpEvents lets each show and move take effect before anything is checked.
 */
#include "platform/qt/WindowPlacement.h"

#include "support/qt/QtTestSupport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace ormid::platform::qt;
using ormid::testing::pumpEvents;

// The offscreen platform frames every shown top-level window (its `windowFrameMargins`); these
// tests rely on it.
QMargins reportedMargins(const QWidget& window)
{
    // Each margin is the gap between frame and client on that side, so a client left of 104 in a
    // frame whose left is 100 gives 4. QRect's right and bottom are both inclusive, so the
    // differences come out exact.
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
        // Every expectation below compares framed and unframed geometry, so a platform without
        // frames is rejected here.
        ASSERT_FALSE(reportedMargins(main).isNull()) << "the platform draws no frame: nothing would be tested";
        // The dialog is parented to main but declared after it, so the unique_ptr deletes it
        // first; in the other order main would delete its child and the unique_ptr would delete it
        // again.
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
    // A dialog never shown has no frame of its own yet, so its parent's margins stand in for it.
    EXPECT_EQ(frameMarginsOf(*dialog), framed) << "not shown: its parent's";
    EXPECT_EQ(frameGeometryOf(*dialog), dialog->geometry().marginsAdded(framed));

    QWidget orphan;
    orphan.resize(100, 100);
    // A window with no parent and no marked main window gets zero margins and is placed as if
    // frameless.
    EXPECT_EQ(frameMarginsOf(orphan), QMargins()) << "no parent and no main window";
    markAsMainWindow(main);
    EXPECT_EQ(mainWindow(), &main);
    EXPECT_EQ(frameMarginsOf(orphan), framed) << "no parent: the main window's";

    QWidget frameless;
    frameless.setWindowFlag(Qt::FramelessWindowHint);
    frameless.show();
    EXPECT_EQ(frameMarginsOf(frameless), QMargins());

    main.hide();
    // mainWindow() reports the marked window only while it is shown.
    EXPECT_EQ(mainWindow(), nullptr) << "a hidden main window tells nothing";
}

TEST_F(PlacedWindowsTest, FramesGoWhereTheyArePutShownOrNot)
{
    // The frame's top-left is placed before the first show, using the margins borrowed from the
    // parent, and the client size stays the same.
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
    // moveFrameTo does not mark the window as resized, so showing it still gives it its layout's
    // sizeHint.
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
    // With zero margins the client is put so its bottom-right is the area's: for an area ending at
    // (1023, 767) it starts at (824, 618). Once framed, the frame is pulled back inside the
    // screen.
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
        // keepOnScreen is tried both before a window's first show and after it, when the window is
        // already framed.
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
    // Within one pixel of the area's centre, allowing for halving odd sizes.
    EXPECT_LE((dialog->frameGeometry().center() - area.center()).manhattanLength(), 1);

    // Taller than the screen: the frame's top on the screen's.
    QDialog tall(&main);
    tall.resize(200, area.height() + 50);
    centerOnScreen(tall, QGuiApplication::primaryScreen());
    tall.show();
    pumpEvents();
    // Too tall to fit, the frame's top is held at the area's top so the title bar can be reached,
    // and the height is left unchanged.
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
    // Every case that does not fit is eighty pixels taller than the available area.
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
        // A default QSize is invalid, so only the case that names a minimum sets one.
        if (c.minimum.isValid())
            window.setMinimumSize(c.minimum);
        EXPECT_EQ(isResizable(window), !c.fixed);
        // fitToScreen returns whether it changed the size; fixed windows and windows that already
        // fit are left alone.
        EXPECT_EQ(fitToScreen(window, QGuiApplication::primaryScreen()), c.resized);
        window.show();
        pumpEvents();
        const QRect frame = window.frameGeometry();
        if (!c.resized) {
            EXPECT_EQ(window.size(), c.size);
        } else if (c.minimum.isValid()) {
            // The minimum wins over the screen: the window stays at its minimum height, and its
            // frame's top is put at the area's top.
            EXPECT_EQ(window.height(), c.minimum.height()) << "never below its minimum";
            EXPECT_EQ(frame.top(), area.top()) << "its title bar on the screen";
        } else {
            EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                              << frame.height();
            // The frame, not the client, is shrunk to the area's height, so the title bar and the
            // bottom edge are both on the screen.
            EXPECT_EQ(frame.height(), area.height()) << "as tall as the screen, frame included";
            // The horizontal centring over the parent is checked only when the window is narrower
            // than the screen.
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
    // The x it was given is kept; only y moves, to the area's top, since the fitted frame fills
    // the area's height.
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(area.left() + 30, area.top()));
    EXPECT_EQ(dialog->frameGeometry().height(), area.height());
    // With no screen the call changes nothing and reports false.
    EXPECT_FALSE(fitToScreen(*dialog, nullptr)) << "without a screen nothing changes";
}

TEST_F(PlacedWindowsTest, WindowsSizedAsTheyAreShownAreMadeToFitWhenShown)
{
    const QRect area = available();
    dialog->resize(200, area.height() + 100);
    // The fit is applied at every show, not just the first, so after hiding, the window is made
    // too tall again before the second show.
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

// ---- dialogs placed as they are shown ----

// Installs a placer of the shown dialogs for the test's lifetime; the dialogs go back to Qt after.
class ScopedDialogPlacer {
public:
    // Installs the placer while the guard lives, and the destructor installs nullptr, which hands
    // shown dialogs back to Qt's own placement.
    explicit ScopedDialogPlacer(DialogPlacer placer) { placeDialogsWhenShown(placer); }
    ~ScopedDialogPlacer() { placeDialogsWhenShown(nullptr); }
    // Copying would install once and uninstall twice, so copies are not allowed.
    ScopedDialogPlacer(const ScopedDialogPlacer&) = delete;
    ScopedDialogPlacer& operator=(const ScopedDialogPlacer&) = delete;
};

// What the test's placers were asked: the windows they placed dialogs over.
std::vector<const QWidget*> placedOver;
const QPoint kPlacerCorner(120, 90);
const QPoint kPlacerCentre(500, 400);

void placeAtCorner(QWidget& dialog, const QWidget* over)
{
    placedOver.push_back(over);
    moveFrameTo(dialog, kPlacerCorner);
}

// Centres by the frame's size: a 200 by 150 frame gets its top-left at (400, 325).
void centreOnPoint(QWidget& dialog, const QWidget*)
{
    const QSize size = frameGeometryOf(dialog).size();
    moveFrameTo(dialog, kPlacerCentre - QPoint(size.width() / 2, size.height() / 2));
}

TEST_F(PlacedWindowsTest, DialogsShownWithoutAPlaceOfTheirOwnArePlacedAtEveryShow)
{
    markAsMainWindow(main);
    const ScopedDialogPlacer placer(placeAtCorner);
    QDialog unowned;
    unowned.resize(150, 100);
    QDialog placedByTheProgram(&main);
    placedByTheProgram.resize(150, 100);
    // Moved by the program before its first show, this dialog is left where it is.
    moveFrameTo(placedByTheProgram, QPoint(30, 40));
    QDialog placingItself(&main);
    placingItself.resize(150, 100);
    // Opts the dialog out, and the placer is not called for it.
    placesItselfWhenShown(placingItself);
    QWidget notADialog(&main, Qt::Window);
    notADialog.resize(150, 100);
    const struct {
        const char* what;
        QWidget& window;
        bool placed;
        const QWidget* over; // the window it is placed over
    } cases[] = {
        {"a dialog of the main window", *dialog, true, &main},
        {"a dialog of no window", unowned, true, &main},
        {"a dialog the program placed", placedByTheProgram, false, nullptr},
        {"a dialog that places itself as it is shown", placingItself, false, nullptr},
        {"a window that is no dialog", notADialog, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The client position before the first show, used to check that dialogs the program placed
        // stay put across shows.
        const QPoint client = c.window.geometry().topLeft();
        for (int show = 1; show <= 2; ++show) {
            SCOPED_TRACE(testing::Message() << "show " << show);
            placedOver.clear();
            c.window.show();
            pumpEvents();
            if (c.placed) {
                // An unowned dialog is placed over the marked main window, the same as a dialog of
                // main.
                EXPECT_EQ(placedOver, std::vector<const QWidget*>{c.over});
                EXPECT_EQ(c.window.frameGeometry().topLeft(), kPlacerCorner);
                // The placer's move does not count as the program placing the dialog, so it is
                // placed again at the next show.
                EXPECT_FALSE(c.window.testAttribute(Qt::WA_Moved)) << "placed so, it counts as not placed";
            } else {
                EXPECT_TRUE(placedOver.empty());
            }
            // Only windows the program moved itself are checked against where they started.
            if (c.window.testAttribute(Qt::WA_Moved)) {
                EXPECT_EQ(c.window.geometry().topLeft(), client) << "placed by the program, where it was put";
            }
            c.window.hide();
            pumpEvents();
        }
    }

    // Moved by the program between its shows, a dialog stays where it was put.
    moveFrameTo(*dialog, QPoint(200, 220));
    placedOver.clear();
    dialog->show();
    pumpEvents();
    EXPECT_TRUE(placedOver.empty());
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(200, 220));
}

// The size a window has when its Show reaches it.
class ShownSize : public QObject {
public:
    QSize size;

protected:
    // Records the size at the Show event and returns false, so the box goes on to handle the event
    // and size itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            size = static_cast<QWidget*>(watched)->size();
        return false;
    }
};

TEST_F(PlacedWindowsTest, ADialogThatSizesItselfAsItIsShownIsPlacedByItsSize)
{
    const ScopedDialogPlacer placer(centreOnPoint);
    // A message box fits itself to its text in its own showEvent, after the dialog's Show.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Title"),
                    QStringLiteral("Failed to retrieve list of radios.\n\nA reason long enough to be wrapped, longer "
                                   "than the box's first guess at its width, with more words after it."),
                    QMessageBox::Ok, &main);
    ShownSize atShow;
    box.installEventFilter(&atShow);
    box.show();
    pumpEvents();
    // If the box kept the size it had at Show, placing by the final size could not be told from
    // placing by the first one.
    ASSERT_NE(atShow.size, box.size()) << "the box kept the size it was shown with: nothing would be tested";
    // The placer is expected to use the box's final, wrapped size; two pixels allow for rounding
    // the halves of both sizes.
    EXPECT_LE((box.frameGeometry().center() - kPlacerCentre).manhattanLength(), 2)
        << box.frameGeometry().x() << "," << box.frameGeometry().y();
}

TEST(WindowPlacementTest, AWindowPlacedByAFrameNotItsOwnIsPlacedAgainByItsOwnOnceFramed)
{
    // No parent and no main window: placed as if frameless until the platform frames it.
    const QPoint corner(150, 120);
    QWidget window;
    window.resize(200, 150);
    int placements = 0;
    // The placement runs twice: once at show, with zero margins as if frameless, and again once
    // the platform frames the window, using the window's own margins.
    placeByFrame(window, [&] {
        ++placements;
        moveFrameTo(window, corner);
    });
    window.show();
    pumpEvents();
    ASSERT_NE(window.frameGeometry(), window.geometry()) << "the platform draws no frame";
    EXPECT_EQ(window.frameGeometry().topLeft(), corner);
    EXPECT_EQ(placements, 2);

    // Placed otherwise before it is framed, it is not placed by the first placement again.
    QWidget other;
    other.resize(200, 150);
    placeByFrame(other, [&] { moveFrameTo(other, corner); });
    // A later placement replaces the earlier one, so when the window is framed the first placement
    // is not run again.
    moveFrameTo(other, QPoint(300, 260));
    other.show();
    pumpEvents();
    // Placed as if frameless, the client's top-left stays at the point given.
    EXPECT_EQ(other.geometry().topLeft(), QPoint(300, 260)) << "as if frameless, where the later placement put it";
}

TEST_F(PlacedWindowsTest, WorkWaitsUntilTheWindowIsOnTheScreen)
{
    QWidget window;
    window.resize(100, 80);
    int runs = 0;
    // Work for a window not yet shown waits for its first show and runs once; showing the window
    // again does not run it a second time.
    whenOnScreen(window, [&] { ++runs; });
    pumpEvents();
    EXPECT_EQ(runs, 0) << "not shown yet";
    window.show();
    pumpEvents();
    EXPECT_EQ(runs, 1);
    window.hide();
    window.show();
    pumpEvents();
    EXPECT_EQ(runs, 1) << "once";

    whenOnScreen(window, [&] { ++runs; });
    // For a window already on the screen, the work is still posted to the event loop rather than
    // run during the call.
    EXPECT_EQ(runs, 1) << "from the event loop";
    pumpEvents();
    EXPECT_EQ(runs, 2);

    auto gone = std::make_unique<QWidget>();
    whenOnScreen(*gone, [&] { ++runs; });
    gone.reset();
    pumpEvents();
    // Work for a window destroyed before the event loop gets to it is dropped.
    EXPECT_EQ(runs, 2) << "never for a window that went first";
}

} // namespace
