/*
 * Tests the command scope, which defers work while a command runs. Inside any command run through
 * CommandRouter::execute, disposeLater and afterCommands hold deletion and queued work until the
 * outermost command has returned. This still holds when a command starts nested event loops, or
 * when such a loop runs another command. The fixture routes every command to a single frame
 * target. A last test drives a menu popup that its own item's command removes from the bar, and
 * checks that the popup stays alive until the choice is handled.
 */
#include "platform/qt/CommandScope.h"

#include "platform/qt/CommandRouter.h"
#include "support/qt/MenuDriving.h"

#include <QEventLoop>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ormid::platform::qt;

namespace {

// Runs `during` inside a nested event loop, as a modal dialog's, then gives that loop one more turn
// (where Qt frees what was deleteLater'd inside it) before it ends.
void inNestedLoop(const std::function<void()>& during)
{
    QEventLoop modal;
    // `during` is posted, so it runs only once modal.exec() is looping. The quit is posted after
    // it, which leaves the loop one more turn to handle deferred deletes.
    QTimer::singleShot(0, &modal, [&] {
        during();
        QTimer::singleShot(0, &modal, &QEventLoop::quit);
    });
    modal.exec();
}

class CommandScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        router.setRoute([this] { return std::vector<CommandTarget*>{&frame}; });
    }

    CommandRouter router;
    CommandMap frame;
};

TEST_F(CommandScopeTest, WhatIsDisposedOfWhileACommandRunsIsFreedOnceTheOutermostHasReturned)
{
    struct Case {
        const char* name;
        // Runs the disposal (given) the way the case says; true when a command runs around it.
        std::function<void(const std::function<void()>&)> run;
        bool insideCommand;
    };
    // Each case runs the same disposal and differs only in how many commands and nested loops
    // surround it.
    const Case cases[] = {
        {"outside any command", [](const std::function<void()>& dispose) { dispose(); }, false},
        {"in a command",
         [this](const std::function<void()>& dispose) {
             frame.on(1, dispose);
             EXPECT_TRUE(router.execute(1));
         },
         true},
        {"in a command's nested event loop",
         [this](const std::function<void()>& dispose) {
             frame.on(1, [&] { inNestedLoop(dispose); });
             EXPECT_TRUE(router.execute(1));
         },
         true},
        {"in a command run by another command's nested event loop",
         [this](const std::function<void()>& dispose) {
             frame.on(2, [&] { inNestedLoop(dispose); });
             // Command 1 opens a nested loop that runs command 2, and command 2 opens its own
             // loop, so the disposal happens two commands deep.
             frame.on(1, [&] { inNestedLoop([&] { EXPECT_TRUE(router.execute(2)); }); });
             EXPECT_TRUE(router.execute(1));
         },
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto* object = new QObject;
        QPointer<QObject> watched = object;
        bool ranOutside = false;
        bool freedInside = false;
        // Inside the disposal, deferred deletes are flushed by hand. Inside a command the object
        // must survive that flush, because it is freed only once the outermost command returns.
        test.run([&] {
            EXPECT_EQ(commandRunning(), test.insideCommand);
            disposeLater(object);
            afterCommands([&] { ranOutside = !commandRunning(); });
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Only the command cases record whether the object died during the flush; outside any
            // command it may be freed there, and the test allows that.
            freedInside = test.insideCommand && watched.isNull();
        });
        EXPECT_FALSE(freedInside) << "freed while the command still ran";
        EXPECT_TRUE(ranOutside) << "kept work runs once no command runs";
        EXPECT_FALSE(commandRunning());
        // qWaitFor spins the event loop until the watched object has been deleted.
        EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); })) << "freed through the event loop";
    }
}

TEST_F(CommandScopeTest, KeptWorksRunInOrderAndAnObjectGoneMeanwhileIsLeftAlone)
{
    std::vector<std::string> ran;
    auto* parent = new QObject;
    auto* child = new QObject(parent);
    frame.on(1, [&] {
        // Queued work waits for the end of the command, which is why ran is still empty at the end
        // of the handler.
        afterCommands([&] { ran.push_back("first"); });
        disposeLater(child);
        // The child that disposeLater holds is deleted along with its parent before the command
        // ends.
        delete parent; // the child goes with it, before the command ends
        afterCommands([&] {
            ran.push_back("second");
            // Work queued while the kept work is already running is expected to run at once, after
            // "second" and in the same pass.
            afterCommands([&] { ran.push_back("at once"); });
        });
        EXPECT_TRUE(ran.empty());
    });
    EXPECT_TRUE(router.execute(1));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "at once"}));
}

// A popup taken out of the menu bar by a notice that its own item's command let in: the command
// waits in a nested event loop (a modal dialog's) while the popup's click or key is still being
// handled below it.
TEST_F(CommandScopeTest, APopupTakenOutWhileItsOwnItemIsChosenLivesUntilTheChoiceIsHandled)
{
    struct Case {
        const char* name;
        bool byKeys;
    };
    for (const Case test : {Case{"mouse", false}, Case{"keyboard", true}}) {
        SCOPED_TRACE(test.name);
        QWidget window;
        auto* bar = new QMenuBar(&window);
        buildMenu(*bar, {{0, L"&File", {{57665, L"E&xit"}}}, {0, L"&Help", {{57670, L"&Help"}}}}, router);
        QPointer<QMenu> admin = insertPopup(*bar, 1, L"&Administrator", {{32778, L"Set &Vexa Configuration"}}, router);
        ASSERT_NE(admin, nullptr);
        bool removed = false;
        // The command for 32778 removes the popup at position 1, which is the popup that holds its
        // own item, from inside a nested event loop.
        frame.on(32778, [&] { inNestedLoop([&] { removed = removeMenuItem(*bar, 1); }); });
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // An update first, so that 32778, which has a handler on the route, is enabled before it
        // is chosen.
        router.updateCommands();

        const bool shown =
            test.byKeys ? ormid::testing::openByKeys(window, *admin, 'A') : ormid::testing::openByMouse(*bar, *admin);
        ASSERT_TRUE(shown);
        // destroyedDuring reports whether the popup was deleted while the item was being chosen;
        // it must not be.
        EXPECT_FALSE(ormid::testing::destroyedDuring(*admin, [&] {
            EXPECT_TRUE(test.byKeys ? ormid::testing::chooseByKeys(*admin, 32778)
                                    : ormid::testing::clickItem(*admin, 32778));
        })) << "the popup is freed while its own item is being chosen";
        EXPECT_TRUE(removed);
        // The bar loses the popup at once, so Help moves up to position 1, and the popup object
        // itself is freed later.
        EXPECT_EQ(menuItemText(*bar, 1), L"&Help") << "taken out at once";
        EXPECT_TRUE(QTest::qWaitFor([&] { return admin.isNull(); })) << "and freed after";
    }
}

} // namespace
