/*
 * Tests that ReadyHooks, built over a shown ConfiguratorFrame, ends the Qt event loop at the right
 * moment and with the right status. With a picture path it waits for a poll that lists at least
 * one transmitter, then saves a grab of the frame and ends with 0. If nothing is listed before the
 * limit it ends with kTimedOut and writes no file. With an empty path and a true last argument it
 * ends after the list's first paint. The fixture joins a fake link, fake dialogs and settings to
 * the frame, with a scripted user installed.
 */
#include "configurator/app/ReadyHooks.h"

#include "../ShellTestSupport.h"
#include "configurator/views/DeviceView.h"
#include "platform/qt/ScriptedUserInteraction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>

namespace {

using ormid::shell_testing::transmitter;

class ReadyHooksTest : public ::testing::Test {
protected:
    // _user is declared before _installed, so it is built before _installed takes it and is
    // destroyed after it.
    ReadyHooksTest() : _installed(_user) {}

    void SetUp() override
    {
        // The shipped hardware table is loaded before the frame is built from the fake services.
        ormid::shell_testing::loadShippedHardwareTable();
        _frame = ormid::shell_testing::shownFrame(ormid::shell_testing::frameServices(_link, _dialogs, _settings));
        // An assertion in SetUp stops the test, so no test body runs with a null frame.
        ASSERT_NE(_frame, nullptr);
    }

    ormid::platform::qt::ScriptedUserInteraction _user;
    ormid::platform::qt::ScopedUserInteraction _installed;
    ormid::shell_testing::ScopedRegistry _registry;
    kem::windows::config::ConfigMgr _settings;
    ormid::testing_support::FakeVexaLink _link;
    ormid::shell_testing::FakeProgramDialogs _dialogs;
    std::unique_ptr<ConfiguratorFrame> _frame;
    ormid::testing::TemporaryFolder _folder;
};

TEST_F(ReadyHooksTest, SavesThePictureOnceAPollHasListedTransmitters)
{
    const QString picture = QString::fromStdString((_folder.path() / "frame.png").string());
    ReadyHooks hooks(*_frame, picture, 60, false);
    // A zero-delay timer makes the notifications arrive only once exec has started the loop and
    // the hooks are listening.
    QTimer::singleShot(0, [this] {
        _link.notifyPolling(false, true); // a poll that listed nothing: no picture yet
        _link.notifyDTE(VexaNotification::NotifyDTEAdd, transmitter(4303));
        // This second poll follows the DTE add of transmitter 4303, so it lists something, and the
        // picture is saved and the loop ends with 0.
        _link.notifyPolling(false, true);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    const QImage saved(picture);
    ASSERT_FALSE(saved.isNull());
    // The saved file must be a grab of the whole frame, so its size matches a fresh grab.
    EXPECT_EQ(saved.size(), _frame->grab().size());
}

TEST_F(ReadyHooksTest, EndsWithStatusThreeWhenNothingIsListedInTime)
{
    const QString picture = QString::fromStdString((_folder.path() / "frame.png").string());
    // A limit of 1 and no notifications at all leave the hooks nothing to wait for but the time
    // limit.
    ReadyHooks hooks(*_frame, picture, 1, false);
    EXPECT_EQ(QApplication::exec(), ReadyHooks::kTimedOut);
    EXPECT_FALSE(std::filesystem::exists(_folder.path() / "frame.png"));
}

TEST_F(ReadyHooksTest, EndsAfterTheFirstPaintOfTheList)
{
    // No picture path is given, so nothing is saved and only the paint ends the loop.
    ReadyHooks hooks(*_frame, QString(), 60, true);
    // update() schedules the list's viewport to repaint, and that paint is what ends the loop.
    _frame->deviceView()->viewport()->update();
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
