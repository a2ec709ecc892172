/*
 * Checks three helpers. A TWaitCursor dialog greys itself and its children while showing the
 * hour-glass, and it pops only the override cursor it pushed itself. TGDIPlusApp runs a derived
 * application's InitInstance, then the event loop, then ExitInstance. GdiPlusBitmapEx decodes only
 * resources registered as Png and holds nothing after a failed load.
 */
#include "foundation/ui/GdiPlus.h"
#include "foundation/ui/WaitCursor.h"

#include "platform/qt/Application.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "support/qt/QtTestSupport.h"

#include <gtest/gtest.h>

using namespace kem::windows;
using ormid::testing::pngBytes;

namespace {

TEST(WaitCursor, BusyWindowIsDisabledUnderTheHourGlass)
{
    ui::TWaitCursor<QDialog> dialog;
    auto* child = new QPushButton(&dialog);
    dialog.show();
    // Reaching the dialog through IWaitCursor shows that TWaitCursor<QDialog> implements that
    // interface.
    ui::IWaitCursor* wait = dynamic_cast<ui::IWaitCursor*>(&dialog);
    ASSERT_NE(wait, nullptr);

    wait->beginWait();
    EXPECT_TRUE(dialog.isBusy());
    EXPECT_FALSE(dialog.isEnabled());
    EXPECT_FALSE(child->isEnabled());
    EXPECT_EQ(dialog.cursor().shape(), Qt::WaitCursor);
    // The hour-glass is both the widget's own cursor and the application-wide override, and
    // endWait must undo both.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    wait->endWait();
    EXPECT_FALSE(dialog.isBusy());
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(child->isEnabled());
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, UnmatchedEndLeavesOtherWaitsAlone)
{
    // This override stands for someone else's wait, pushed before the dialog exists; the dialog
    // must never pop it.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    ui::TWaitCursor<QDialog> dialog;
    // endWait without a matching beginWait leaves the outside override in place.
    dialog.endWait();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // Twice begun, once ended: the hour-glass was pushed once.
    dialog.beginWait();
    dialog.beginWait();
    dialog.endWait();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    // Popping the outside override empties the stack, so the dialog left no hour-glass behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An application that records the order of its steps.
class RecordingApp : public ormid::platform::qt::Application {
public:
    std::vector<std::string> steps;
    bool initResult = true;

    bool InitInstance() override
    {
        // Records whether a Qt application already exists when InitInstance runs, which tells
        // whether the wrapper set Qt up first.
        steps.push_back(QCoreApplication::instance() ? "init with Qt" : "init without Qt");
        if (initResult)
            QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
        return initResult;
    }
    int ExitInstance() override
    {
        steps.push_back("exit");
        return Application::ExitInstance();
    }
};

TEST(GdiPlusApp, StartUpBeforeTheBaseAndTheLoopBetween)
{
    gdiplus::TGDIPlusApp<RecordingApp> app;
    // Getting 3 back proves the loop ran between "init" and "exit".
    EXPECT_EQ(app.Run(), 3) << "the event loop's exit code";
    EXPECT_EQ(app.steps, (std::vector<std::string>{"init with Qt", "exit"}));
    EXPECT_FALSE(app.startedPainting()) << "a running Qt application is used, not made";
}

TEST(GdiPlusApp, FailedStartUpStillExits)
{
    gdiplus::TGDIPlusApp<RecordingApp> app;
    app.initResult = false;
    // On failure no exit is queued and Run gives 0, yet ExitInstance still runs, as the recorded
    // steps show.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.steps, (std::vector<std::string>{"init with Qt", "exit"}));
}

TEST(GdiPlusBitmapEx, LoadsPngResourcesOnly)
{
    using ormid::platform::qt::ResourceType;
    // The test's own id is free.
    (void)ormid::platform::qt::registerResourceData(ResourceType::Png, 8147, pngBytes(64, 24, Qt::darkBlue));
    // The test's own id is free.
    (void)ormid::platform::qt::registerResourceData(ResourceType::Icon, 8148, pngBytes(16, 16, Qt::darkBlue));

    gdiplus::GdiPlusBitmapEx logo;
    EXPECT_EQ(logo.bitmap(), nullptr);
    // Id 8147 is registered as Png, so it decodes, at the 64 x 24 size it was made with.
    ASSERT_TRUE(logo.load(8147));
    ASSERT_NE(logo.bitmap(), nullptr);
    EXPECT_EQ(logo.bitmap()->size(), QSize(64, 24));

    // The decoded bitmap does not depend on the resource's bytes.
    (void)ormid::platform::qt::unregisterResource(ResourceType::Png, 8147); // gone either way
    // The pixel is read after unregistering, so it comes from the bitmap's own decoded copy.
    EXPECT_EQ(logo.bitmap()->pixelColor(5, 5), QColor(Qt::darkBlue));

    EXPECT_FALSE(logo.load(8148)) << "an icon is not a PNG resource";
    EXPECT_EQ(logo.bitmap(), nullptr) << "a failed load holds nothing";
    // No resource of this name was registered, so the load fails.
    EXPECT_FALSE(logo.load(L"MISSING"));
    (void)ormid::platform::qt::unregisterResource(ResourceType::Icon, 8148); // gone either way
}

} // namespace
