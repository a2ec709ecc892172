// The trace console's window under a real window manager: it stays where it was put and on the
// screen when its close button is taken away after it is shown, and the window manager's request
// to close it leaves it open.

#include "platform/qt/TraceConsole.h"

#include "platform/qt/WindowPlacement.h"
#include "support/qt/DesktopChecks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cmath>

namespace {

namespace console = ormid::platform::qt::console;
using ormid::testing::geometryText;
using ormid::testing::ManagedWindow;
using ormid::testing::X11Session;

// Counts the requests to close a window.
class CloseRequests : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++count;
        return false;
    }
};

// A program's main window of fixed size, shown, and no console before or after each test.
class ConsoleWindowOnDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _main.setFixedSize(300, 200);
        ormid::platform::qt::markAsMainWindow(_main);
        _main.show();
        ASSERT_TRUE(_x.settled(_main));
    }
    void TearDown() override { (void)console::release(); } // the console goes either way

    X11Session _x;
    QWidget _main;
};

TEST_F(ConsoleWindowOnDesktopTest, TakingTheCloseButtonFromAConsoleJustShownLeavesItWhereItWasPut)
{
    ASSERT_TRUE(console::allocate());
    ormid::platform::qt::TraceConsoleWindow& window = *console::window();
    QCoreApplication::processEvents(); // it appears
    ASSERT_TRUE(window.isVisible());
    const QRect put = ormid::testing::devicePixels(window, window.geometry());

    window.removeCloseButton();
    const std::optional<ManagedWindow> shown = _x.settled(window);
    ASSERT_TRUE(shown) << "the console stays on the screen";
    // Its size may still be fitted to the frame the window manager drew for it.
    EXPECT_LE((shown->client.topLeft() - put.topLeft()).manhattanLength(), 2 * std::ceil(window.devicePixelRatioF()))
        << geometryText(shown->client) << " put at " << geometryText(put);
    EXPECT_TRUE(ormid::testing::wholeInWorkArea(_x, window));

    CloseRequests requests;
    window.installEventFilter(&requests);
    _x.askToClose(window);
    ASSERT_TRUE(X11Session::eventually([&] { return requests.count > 0; })) << "the window manager asked it to close";
    const std::optional<ManagedWindow> asked = _x.settled(window);
    ASSERT_TRUE(asked) << "the console stays open";
    EXPECT_EQ(geometryText(asked->frame()), geometryText(shown->frame()));
}

} // namespace
