// Vexa's debug console on a desktop with a window manager: opened from the main dialog's Debug
// Console command, it appears every time, with its whole frame on the screen, made to fit where its
// usual size does not.

#include "vexa/VexaTestSupport.h"

#include "foundation/logging/LogBeacon.h"
#include "platform/qt/TraceConsole.h"
#include "support/qt/DesktopChecks.h"

#include <gtest/gtest.h>

namespace {

namespace console = ormid::platform::qt::console;
using ormid::platform::qt::TraceConsoleWindow;
using ormid::testing::X11Session;
using ormid::vexa::ConfiguratorDlg;

class DebugConsoleOnDesktopTest : public ormid::vexa_testing::MainDialogTest {
protected:
    DebugConsoleOnDesktopTest() { kem::windows::logging::activeLogBeacon = &_beacon; }
    ~DebugConsoleOnDesktopTest() override
    {
        // The console goes before the beacon it listens to.
        if (_created && dialog().consoleOpen())
            dialog().OnDebugConsole();
        kem::windows::logging::activeLogBeacon = nullptr;
    }

    void start()
    {
        create({false, true});
        _created = true;
    }

    void debugConsoleCommand() { ASSERT_TRUE(dialog().router().execute(ConfiguratorDlg::kDebugConsole)); }

    X11Session _x;
    kem::windows::logging::LogBeacon _beacon;
    bool _created = false;
};

TEST_F(DebugConsoleOnDesktopTest, TheConsoleAppearsWholeOnTheScreenEveryTimeItIsOpened)
{
    start();
    ASSERT_TRUE(_x.settled(dialog()));
    const QSize usual = TraceConsoleWindow().size();
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(testing::Message() << "opening " << opening);
        debugConsoleCommand();
        ASSERT_TRUE(dialog().consoleOpen());
        TraceConsoleWindow* window = console::window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(ormid::testing::fittedToWorkArea(_x, *window, usual));
        const auto id = static_cast<xcb_window_t>(window->winId());

        debugConsoleCommand();
        EXPECT_FALSE(dialog().consoleOpen());
        EXPECT_TRUE(X11Session::eventually([&] {
            const std::optional<ormid::testing::ManagedWindow> now = _x.window(id);
            return !now || !now->mapped;
        })) << "closed, the console leaves the screen";
    }
}

} // namespace
