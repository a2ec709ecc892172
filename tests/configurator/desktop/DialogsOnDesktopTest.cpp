// Configurator's dialogs on a desktop with a window manager, opened the program's way over a main
// frame that stands off the middle of the screen (About, System Info, the Preferences, the box that
// says the help cannot be opened), and the box that says at start-up why no radio can come: each
// comes up with its frame centred on the main frame's, as far as the work area allows, as the
// window manager reports both.

#include "../frame/EmulatedFrameFixture.h"
#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "configurator/frame/FrameCommands.h"
#include "controls/HelpDocument.h"
#include "platform/qt/WindowPlacement.h"
#include "support/BrokenEmulatedHardware.h"
#include "support/qt/DesktopChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

namespace cmd = ormid::frame_commands;
namespace dialogs = ormid::configurator_dialogs;
namespace qt = ormid::platform::qt;
using ormid::testing::ModalSteps;
using ormid::testing::SeenModal;
using ormid::testing::X11Session;

// The step that measures the modal window against the main frame as the window manager shows both,
// then closes it.
ModalSteps::Step measureAndClose(const X11Session& x, const QWidget& main, SeenModal& seen)
{
    return ormid::testing::checkAndClose(
        [&x, &main](QWidget& window) { return ormid::testing::centredOver(x, window, main); }, seen);
}

// The program's own Preferences, as the running program opens them from the frame.
class DialogsWithPreferences : public ormid::shell_testing::DialogsWithEditor {
public:
    void showPreferences(QWidget* owner) override
    {
        (void)dialogs::showPreferences(owner, {{}, [] { return false; }, nullptr}); // closed
    }
};

// The main frame on the emulated dongle, with the desktop's own user-interaction service: the
// program's real modal windows.
class DialogsOnDesktopTest : public ormid::shell_testing::EmulatedFrameFixture {
protected:
    DialogsOnDesktopTest() : EmulatedFrameFixture(std::make_unique<DialogsWithPreferences>()) {}

    dialogs::SystemInfoSources sources()
    {
        return {_frame->link(), _frame->switches(), [] { return std::vector<dialogs::ListedDevice>(); }};
    }

    X11Session _x;
    std::unique_ptr<qt::UserInteraction> _desktop = qt::makeDesktopUserInteraction();
    qt::ScopedUserInteraction _desktopInstalled{*_desktop};
};

TEST_F(DialogsOnDesktopTest, EveryDialogComesUpCentredOverTheMainFrame)
{
    const QRect area = _x.workArea();
    ASSERT_FALSE(area.isEmpty()) << "the window manager names no work area";
    // The emulated transmitters listed, and no poll under way: the frame as it then stays.
    ASSERT_TRUE(waitFor([this] { return _frame->deviceView()->devices().count() > 1 && !_frame->polling(); }));
    ASSERT_TRUE(_x.settled(*_frame));
    // Near the top-left corner, off the middle of the screen; the Preferences, wider than the frame,
    // then reach past the screen's left edge when centred.
    qt::moveDeviceFrameTo(*_frame, area.topLeft() + QPoint(16, 16));
    ASSERT_TRUE(_x.settled(*_frame));
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"About", [this] { dialogs::showAboutDialog(_frame.get(), sources()); }},
        {"System Info", [this] { dialogs::showSystemInfoDialog(_frame.get(), sources()); }},
        {"Preferences", [this] { ASSERT_TRUE(_frame->router().execute(cmd::kSettings)); }},
        {"the help that cannot be opened",
         [this] { (void)ormid::help_document::openHelp(_frame.get(), L"UserGuide.pdf"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeenModal seen;
        const ModalSteps steps({measureAndClose(_x, *_frame, seen)});
        c.open();
        EXPECT_TRUE(steps.done());
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.checked);
    }
}

// The main frame made with emulated hardware that cannot be used, shown where the window manager
// puts it, as at the program's start, with the desktop's own user-interaction service.
class StartUpBoxOnDesktopTest : public ::testing::Test {
protected:
    void SetUp() override { ormid::shell_testing::loadShippedHardwareTable(); }

    X11Session _x;
    const ormid::testing::BrokenEmulatedHardware _broken;
    ormid::shell_testing::ScopedRegistry _registry;
    kem::windows::config::ConfigMgr _settings;
    ormid::testing_support::FakeVexaLink _link;
    ormid::shell_testing::FakeProgramDialogs _dialogs;
    std::unique_ptr<qt::UserInteraction> _desktop = qt::makeDesktopUserInteraction();
    qt::ScopedUserInteraction _desktopInstalled{*_desktop};
    std::unique_ptr<ConfiguratorFrame> _frame;
};

TEST_F(StartUpBoxOnDesktopTest, TheBoxThatNoRadioCanComeComesUpCentredOverTheMainFrame)
{
    SeenModal seen;
    _frame = ormid::shell_testing::shownFrame(ormid::shell_testing::frameServices(_link, _dialogs, _settings));
    ASSERT_NE(_frame, nullptr);
    const ModalSteps steps({measureAndClose(_x, *_frame, seen)});
    ASSERT_TRUE(X11Session::eventually([&] { return steps.done() && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.checked);
}

} // namespace
