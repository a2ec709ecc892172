// Vexa's dialogs on a desktop with a window manager, opened from the main dialog's commands while it
// stands off the middle of the screen (About, the box that says the help cannot be opened, Set USB
// Configuration), and the box that says at start-up why no radio can come: each comes up with its
// frame centred on the main dialog's, as far as the work area allows, as the window manager reports
// both.

#include "vexa/VexaTestSupport.h"

#include "platform/qt/WindowPlacement.h"
#include "support/BrokenEmulatedHardware.h"
#include "support/qt/DesktopChecks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace qt = ormid::platform::qt;
using ormid::testing::ModalSteps;
using ormid::testing::SeenModal;
using ormid::testing::X11Session;
using ormid::vexa::ConfiguratorDlg;

// The main dialog in administrator mode over the scripted link, with the desktop's own
// user-interaction service: the program's real modal windows.
class DialogsOnDesktopTest : public ormid::vexa_testing::MainDialogTest {
protected:
    // The step that measures the modal window against the main dialog as the window manager shows
    // both, then closes it.
    ModalSteps::Step measureAndClose(SeenModal& seen)
    {
        return ormid::testing::checkAndClose(
            [this](QWidget& window) { return ormid::testing::centredOver(_x, window, dialog()); }, seen);
    }

    X11Session _x;
    std::unique_ptr<qt::UserInteraction> _desktop = qt::makeDesktopUserInteraction();
    qt::ScopedUserInteraction _desktopInstalled{*_desktop};
};

TEST_F(DialogsOnDesktopTest, EveryDialogComesUpCentredOverTheMainDialog)
{
    link.connectDongle("5", 2.0f); // Set USB Configuration is offered for a connected dongle
    create({true, false});
    const QRect area = _x.workArea();
    ASSERT_FALSE(area.isEmpty()) << "the window manager names no work area";
    ASSERT_TRUE(_x.settled(dialog()));
    qt::moveDeviceFrameTo(dialog(), area.topLeft() + QPoint(16, 16)); // off the middle of the screen
    ASSERT_TRUE(_x.settled(dialog()));
    const struct {
        const char* name;
        int command;
    } cases[] = {
        {"About", ConfiguratorDlg::kAbout},
        {"the help that cannot be opened", ConfiguratorDlg::kHelp},
        {"Set USB Configuration", ConfiguratorDlg::kSetUSBConfig},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeenModal seen;
        const ModalSteps steps({measureAndClose(seen)});
        ASSERT_TRUE(dialog().router().execute(c.command));
        EXPECT_TRUE(steps.done());
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.checked);
    }
}

TEST_F(DialogsOnDesktopTest, TheBoxThatNoRadioCanComeComesUpCentredOverTheMainDialog)
{
    const ormid::testing::BrokenEmulatedHardware broken;
    SeenModal seen;
    const ModalSteps steps({measureAndClose(seen)});
    create();
    ASSERT_TRUE(X11Session::eventually([&] { return steps.done() && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.checked);
}

} // namespace
