// A toolbar button taken out by the command its own click started: the command waits in a nested
// event loop (a modal dialog's) where a notice hides or deletes the button; its widget lives until
// the click has been handled, and the bar follows its buttons once the command has returned.

#include "controls/CommandToolBar.h"

#include "platform/qt/CommandRouter.h"
#include "support/qt/MenuDriving.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using namespace ormid::platform::qt;

constexpr int kConnect = 32773;
constexpr int kDisconnect = 32774;
constexpr int kAbout = 57664;

TEST(CommandToolBarTest, AButtonTakenOutByItsOwnCommandLivesUntilItsClickIsHandled)
{
    struct Case {
        const char* name;
        std::function<bool(CommandToolBar&)> takeOut;
    };
    const Case cases[] = {
        {"hidden", [](CommandToolBar& bar) { return bar.hideButton(kDisconnect, true); }},
        {"deleted", [](CommandToolBar& bar) { return bar.deleteButton(bar.commandToIndex(kDisconnect)); }},
        {"replaced with other buttons",
         [](CommandToolBar& bar) {
             const int ids[] = {kConnect, 0, kAbout};
             bar.setButtons(ids);
             return true;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CommandRouter router;
        CommandMap frame;
        router.setRoute([&] { return std::vector<CommandTarget*>{&frame}; });
        CommandToolBar bar;
        bar.setActionProvider([&](int id) { return router.action(id); });
        const int ids[] = {kConnect, kDisconnect, 0, kAbout};
        bar.setButtons(ids);
        bar.resize(300, 40);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

        bool takenOut = false;
        bool stillShownDuring = false;
        frame.on(kDisconnect, [&] {
            QEventLoop modal;
            QTimer::singleShot(0, &modal, [&] {
                takenOut = test.takeOut(bar);
                QTimer::singleShot(0, &modal, &QEventLoop::quit); // a turn where Qt frees what was let go
            });
            modal.exec();
            stillShownDuring = bar.actions().contains(router.action(kDisconnect));
        });
        router.updateCommands();
        QPointer<QToolButton> button = bar.buttonWidget(kDisconnect);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(ormid::testing::destroyedDuring(*button, [&] { QTest::mouseClick(button, Qt::LeftButton); }))
            << "the button is freed while its own click is being handled";
        EXPECT_TRUE(takenOut);
        EXPECT_TRUE(stillShownDuring) << "the bar follows its buttons only once the command has returned";
        EXPECT_FALSE(bar.actions().contains(router.action(kDisconnect)));
        EXPECT_EQ(bar.buttonWidget(kDisconnect), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return button.isNull(); })) << "and its widget is freed after";
        EXPECT_NE(bar.buttonWidget(kAbout), nullptr);
    }
}

TEST(CommandToolBarTest, OutsideACommandTheBarFollowsItsButtonsAtOnceInTheirOrder)
{
    CommandToolBar bar;
    const int ids[] = {kConnect, kDisconnect, 0, kAbout};
    bar.setButtons(ids);
    ASSERT_EQ(bar.actions().size(), 4);
    EXPECT_TRUE(bar.hideButton(kConnect, true));
    EXPECT_TRUE(bar.hideButton(kDisconnect, true));
    EXPECT_EQ(bar.actions().size(), 2);
    // Shown again in the other order: each goes back to its own place.
    EXPECT_TRUE(bar.hideButton(kDisconnect, false));
    EXPECT_TRUE(bar.hideButton(kConnect, false));
    ASSERT_EQ(bar.actions().size(), 4);
    EXPECT_EQ(bar.actions().at(0)->data().toInt(), kConnect);
    EXPECT_EQ(bar.actions().at(1)->data().toInt(), kDisconnect);
    EXPECT_TRUE(bar.actions().at(2)->isSeparator());
    EXPECT_EQ(bar.actions().at(3)->data().toInt(), kAbout);
}

} // namespace
