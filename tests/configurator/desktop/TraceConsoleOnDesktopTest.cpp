// Configurator's trace console on a desktop with a window manager: opened from View > Trace Output
// of the main frame (the application's setTraceOutput), it appears every time, with its whole frame
// on the screen, made to fit where its usual size does not.

#include "configurator/app/ConfiguratorApp.h"

#include "../ShellTestSupport.h"
#include "configurator/frame/FrameCommands.h"
#include "foundation/logging/LogBeacon.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/qt/TraceConsole.h"
#include "support/qt/DesktopChecks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace cmd = ormid::frame_commands;
namespace console = ormid::platform::qt::console;
using ormid::platform::qt::TraceConsoleWindow;
using ormid::testing::X11Session;

// The application object and its main frame in debug mode (View > Trace Output), on a scripted radio
// link, a settings store of the test's own and a scripted user.
class TraceConsoleOnDesktopTest : public ::testing::Test {
protected:
    TraceConsoleOnDesktopTest() : _installed(_user) { kem::windows::logging::activeLogBeacon = &_beacon; }
    ~TraceConsoleOnDesktopTest() override
    {
        // As the frame's end does: the console goes before the beacon it listens to.
        if (_app.traceOutputOpen())
            _app.setTraceOutput();
        _frame.reset();
        kem::windows::logging::activeLogBeacon = nullptr;
    }

    void SetUp() override { ormid::shell_testing::loadShippedHardwareTable(); }

    // Creates and shows the main frame.
    void showFrame()
    {
        FrameServices services = ormid::shell_testing::frameServices(_link, _dialogs, _settings,
                                                                     ProgramSwitches{false, true, false, false});
        services.toggleTraceOutput = [this] { _app.setTraceOutput(); };
        services.traceOutputOpen = [this] { return _app.traceOutputOpen(); };
        _frame = ormid::shell_testing::shownFrame(std::move(services));
        ASSERT_NE(_frame, nullptr);
    }

    void traceOutputCommand() { ASSERT_TRUE(_frame->router().execute(cmd::kTraceOutput)); }

    ormid::platform::qt::ScriptedUserInteraction _user;
    ormid::platform::qt::ScopedUserInteraction _installed;
    ormid::shell_testing::ScopedRegistry _registry;
    kem::windows::logging::LogBeacon _beacon;
    kem::windows::config::ConfigMgr _settings;
    ormid::testing_support::FakeVexaLink _link;
    ormid::shell_testing::FakeProgramDialogs _dialogs;
    int _argc = 1;
    char _name[13] = "configurator";
    char* _argv[2] = {_name, nullptr};
    ConfiguratorApp _app{_argc, _argv, _dialogs};
    std::unique_ptr<ConfiguratorFrame> _frame;
    X11Session _x;
};

TEST_F(TraceConsoleOnDesktopTest, TheConsoleAppearsWholeOnTheScreenEveryTimeItIsOpened)
{
    ASSERT_NO_FATAL_FAILURE(showFrame());
    ASSERT_TRUE(_x.settled(*_frame));
    const QSize usual = TraceConsoleWindow().size();
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(testing::Message() << "opening " << opening);
        traceOutputCommand();
        ASSERT_TRUE(_app.traceOutputOpen());
        _frame->updateCommandStates();
        EXPECT_TRUE(_frame->router().action(cmd::kTraceOutput)->isChecked());
        TraceConsoleWindow* window = console::window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(ormid::testing::fittedToWorkArea(_x, *window, usual));
        const auto id = static_cast<xcb_window_t>(window->winId());

        traceOutputCommand();
        EXPECT_FALSE(_app.traceOutputOpen());
        EXPECT_TRUE(X11Session::eventually([&] {
            const std::optional<ormid::testing::ManagedWindow> now = _x.window(id);
            return !now || !now->mapped;
        })) << "closed, the console leaves the screen";
    }
}

// As at start-up with "-showlog": the console is asked for before the main frame exists, and both
// come up together.
TEST_F(TraceConsoleOnDesktopTest, TheConsoleOfTheStartUpAppearsWholeOnTheScreen)
{
    _app.setTraceOutput();
    ASSERT_TRUE(_app.traceOutputOpen());
    ASSERT_NO_FATAL_FAILURE(showFrame());
    TraceConsoleWindow* window = console::window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(ormid::testing::fittedToWorkArea(_x, *window, TraceConsoleWindow().size()));
}

} // namespace
