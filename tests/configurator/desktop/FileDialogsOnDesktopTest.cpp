// Configurator's file and folder choosers on a desktop with a window manager, opened the program's
// way (File > Load Profile and Save Profile As of the ZQ editor, the "..." button of the Debug page of
// the Preferences) and cancelled: each lies whole on the screen, made to fit where its usual size
// does not (1366 x 768 at 200 %).

#include "configurator/ShellTestSupport.h"
#include "configurator/common/ConfigKeys.h"
#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "configurator/dialogs/OptDebugDlg.h"
#include "configurator/dialogs/TreePropSheet.h"
#include "configurator/zq/FakeViewHost.h"
#include "configurator/zq/ZQDeviceView.h"
#include "configurator/zq/ZQViewTestSupport.h"
#include "platform/qt/WindowPlacement.h"
#include "support/qt/DesktopChecks.h"
#include "support/qt/ModalSteps.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>

#include <functional>
#include <memory>

namespace {

namespace keys = ormid::configurator_keys;
namespace dialogs = ormid::configurator_dialogs;
using ormid::testing::ModalSteps;
using ormid::testing::X11Session;
using TreePropSheet::CTreePropSheet;

bool isFileDialog(QWidget& window) { return qobject_cast<QFileDialog*>(&window) != nullptr; }
bool isSheet(QWidget& window) { return dynamic_cast<CTreePropSheet*>(&window) != nullptr; }

// The file choosers in front of a small main window, with the program's own services (no scripted
// user): the ZQ editor's profile commands and the Preferences.
class FileDialogsOnDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame's loaders, as the suite's other tests use them: the data is loaded once a process.
        ormid::shell_testing::loadShippedHardwareTable();
        ormid::shell_testing::loadShippedProfileSchema();
        _host.window.setFixedSize(320, 240);
        ormid::platform::qt::markAsMainWindow(_host.window);
        _host.window.show();
        ASSERT_TRUE(_x.settled(_host.window));
        _view = std::make_unique<ZQDeviceView>(_host, &_host.window);
        _view->initialUpdate();
        _settings.set(keys::kDebugLogging, true); // the "..." button is enabled with logging on
        _settings.set(keys::kDebugLogLocation, std::wstring(L"%TEMP%"));
    }

    // What is seen of a chooser before it is cancelled.
    struct Seen {
        bool shown = false;
        ::testing::AssertionResult fitted = ::testing::AssertionFailure() << "not seen";
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    };

    // Measures the chooser as the window manager shows it, then cancels it.
    ModalSteps::Step measureAndCancel(Seen& seen)
    {
        return {isFileDialog, [this, &seen](QWidget& window) {
                    auto& chooser = static_cast<QFileDialog&>(window);
                    seen.shown = true;
                    seen.fitted = ormid::testing::fittedToWorkArea(_x, chooser, _usualSize);
                    seen.acceptMode = chooser.acceptMode();
                    seen.fileMode = chooser.fileMode();
                    chooser.reject();
                }};
    }

    // The Preferences with the "..." button of the Debug page pressed, the chooser measured and
    // cancelled, then the Preferences cancelled.
    void browseFromPreferences(Seen& seen)
    {
        const ModalSteps steps({{isSheet,
                                 [](QWidget& window) {
                                     auto& sheet = static_cast<CTreePropSheet&>(window);
                                     ASSERT_TRUE(sheet.SetActivePage(1));
                                     sheet.GetPage(1)
                                         ->findChild<QAbstractButton*>(QString::number(dialogs::OptDebugDlg::kBrowseId))
                                         ->click();
                                 }},
                                measureAndCancel(seen),
                                {isSheet, [](QWidget& window) { static_cast<QDialog&>(window).reject(); }}});
        (void)dialogs::showPreferences(&_host.window, {{}, [] { return true; }, &_settings}); // cancelled
        EXPECT_TRUE(steps.done());
    }

    X11Session _x;
    ormid::zq::view::testing::FakeViewHost _host;
    // The size a chooser takes before it is shown.
    const QSize _usualSize = QFileDialog().size();
    std::unique_ptr<ZQDeviceView> _view;
    kem::windows::config::ConfigMgr _settings;
};

TEST_F(FileDialogsOnDesktopTest, EveryChooserLiesWholeOnTheScreen)
{
    const struct {
        const char* what;
        QFileDialog::AcceptMode acceptMode;
        QFileDialog::FileMode fileMode;
        std::function<void(Seen&)> open;
    } cases[] = {
        {"Load Profile", QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
         [this](Seen& seen) {
             const ModalSteps steps({measureAndCancel(seen)});
             EXPECT_TRUE(_view->onCommand(ZQDeviceView::kLoadProfileCommand));
         }},
        {"Save Profile As", QFileDialog::AcceptSave, QFileDialog::AnyFile,
         [this](Seen& seen) {
             const ModalSteps steps({measureAndCancel(seen)});
             EXPECT_TRUE(_view->onCommand(ZQDeviceView::kSaveProfileAsCommand));
         }},
        {"the log folder of the Preferences", QFileDialog::AcceptOpen, QFileDialog::Directory,
         [this](Seen& seen) { browseFromPreferences(seen); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        c.open(seen);
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.fitted);
        EXPECT_EQ(seen.acceptMode, c.acceptMode);
        EXPECT_EQ(seen.fileMode, c.fileMode);
    }
}

} // namespace
