/*
 * Tests the command router, which finds targets through a route callback: the active view, the
 * frame and then the application, asked afresh for each execution or update. Executing a command
 * runs the first handler on the route. Update rules fill a CommandUi, and updateCommands, menus
 * that open and dispatched notifications all use those rules to set the enabled, checked and text
 * state of the router's QActions and bound controls. Calls made from another thread are reported
 * to FailedChecks and run no handler. Any update they ask for is handed back to the router's
 * thread.
 */
#include "platform/qt/CommandRouter.h"
#include "platform/qt/UiThreadBridge.h"

#include "platform/messaging/Queue.h"
#include "platform/messaging/Window.h"
#include "support/FailedChecks.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace ormid::platform::qt;

namespace {

// A view, a frame and the application, offered commands in that order.
class CommandRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads activeView at every call, so a test that reassigns activeView changes
        // the route without calling setRoute again.
        router.setRoute([this] { return std::vector<CommandTarget*>{activeView, &frame, &app}; });
    }

    CommandRouter router;
    CommandMap view;
    CommandMap frame;
    CommandMap app;
    // A pointer, so that a test can put another CommandMap in the view's place on the route.
    CommandTarget* activeView = &view;
    // Handlers append their target's name, so the checks can see which target on the route ran a
    // command.
    std::vector<std::string> ran;
};

TEST_F(CommandRouterTest, FirstTargetOnTheRouteWithAHandlerRunsTheCommand)
{
    view.on(32783, [&] { ran.push_back("view"); });
    frame.on(32783, [&] { ran.push_back("frame"); });
    frame.on(32774, [&] { ran.push_back("frame"); });
    app.on(32774, [&] { ran.push_back("app"); });
    app.on(57664, [&] { ran.push_back("app"); });

    // 32783 has handlers on the view and on the frame, and the view comes first; 32774 has
    // handlers on the frame and the app, and the frame comes first; 57664 has a handler only on
    // the app.
    EXPECT_TRUE(router.execute(32783));
    EXPECT_TRUE(router.execute(32774));
    EXPECT_TRUE(router.execute(57664));
    // No target handles 32775, so execute returns false and nothing is appended to ran.
    EXPECT_FALSE(router.execute(32775));
    EXPECT_EQ(ran, (std::vector<std::string>{"view", "frame", "app"}));

    // Another view in the pane: its handlers are no longer on the route.
    CommandMap other;
    activeView = &other;
    // The new view has no handler, so 32783 falls through to the frame's handler.
    EXPECT_TRUE(router.execute(32783));
    EXPECT_EQ(ran.back(), "frame");
}

TEST_F(CommandRouterTest, UpdateRulesDecideEnableAndCheck)
{
    bool connected = false;
    bool automatic = true;
    frame.on(32774, [] {});
    frame.onUpdate(32774, [&](CommandUi& ui) { ui.enable(connected); });
    frame.on(32780, [] {});
    frame.onUpdate(32780, [&](CommandUi& ui) {
        ui.enable(connected);
        ui.setCheck(automatic ? 1 : 0);
    });
    app.on(57664, [] {});
    // This rule sets the check but never calls enable, and no target has a handler for 32771; the
    // last case expects the command to be disabled.
    frame.onUpdate(32771, [](CommandUi& ui) { ui.setCheck(1); }); // a rule without a handler

    struct Case {
        int id;
        bool connected;
        bool enabled;
        std::optional<int> checked;
    };
    // Each case gives the connected state to apply, the enabled state expected after
    // updateCommands, and the check state expected where the case sets one.
    const Case cases[] = {
        {32774, false, false, std::nullopt},
        {32774, true, true, std::nullopt},
        {32780, false, false, 1},
        {32780, true, true, 1},
        {57664, false, true, std::nullopt}, // handler without a rule
        {32775, true, false, std::nullopt}, // neither: disabled
        {32771, false, false, 1},           // a rule silent on enabling, and no handler: disabled
    };
    for (const Case& c : cases) {
        connected = c.connected;
        // The action is taken from the router before the update, so the expectations read the
        // state that updateCommands left on it.
        QAction* action = router.action(c.id);
        router.updateCommands();
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.id << " connected " << c.connected;
        if (c.checked) {
            EXPECT_TRUE(action->isCheckable()) << c.id;
            EXPECT_EQ(action->isChecked(), *c.checked == 1) << c.id;
        }
    }
    // Rules run again at every update, so turning automatic off clears the check on 32780.
    automatic = false;
    router.updateCommands();
    EXPECT_FALSE(router.action(32780)->isChecked());
}

TEST_F(CommandRouterTest, RuleSilentOnEnablingFollowsTheHandlersOnTheRoute)
{
    // A view with a handler and an empty rule: its command is enabled only while it is on the route.
    CommandMap profileView;
    // profileView's rule says nothing on enabling, so the command is enabled exactly while a
    // handler is found on the current route.
    profileView.on(32783, [] {});
    profileView.onUpdate(32783, [](CommandUi&) {});
    QAction* load = router.action(32783);

    router.updateCommands();
    EXPECT_FALSE(load->isEnabled()) << "no handler on the route";
    activeView = &profileView;
    router.updateCommands();
    EXPECT_TRUE(load->isEnabled()) << "the view's handler is on the route again";
    activeView = &view;
    router.updateCommands();
    EXPECT_FALSE(load->isEnabled());
}

TEST_F(CommandRouterTest, TheFirstRuleOnTheRouteWins)
{
    view.onUpdate(32779, [](CommandUi& ui) { ui.enable(false); });
    frame.onUpdate(32779, [](CommandUi& ui) { ui.enable(true); });
    frame.on(32779, [] {});
    // The CommandUi is updated directly, without an action, so enabled() shows what the first rule
    // set.
    CommandUi ui(32779);
    router.update(ui);
    // The view's rule comes first on the route and disables the command, even though the frame's
    // rule enables it and the frame has the handler.
    EXPECT_EQ(ui.enabled(), std::optional<bool>(false));
}

TEST_F(CommandRouterTest, TriggeredActionsAndAcceleratorsExecute)
{
    bool enabled = true;
    int runs = 0;
    frame.on(57670, [&] { ++runs; });
    frame.onUpdate(57670, [&](CommandUi& ui) { ui.enable(enabled); });
    // Triggering the action runs the handler through the router.
    router.action(57670)->trigger();
    EXPECT_EQ(runs, 1);

    // executeIfEnabled applies the rule first, so after enabled becomes false it returns false and
    // runs stays at 2.
    EXPECT_TRUE(router.executeIfEnabled(57670));
    enabled = false;
    EXPECT_FALSE(router.executeIfEnabled(57670)) << "a disabled command's accelerator does nothing";
    EXPECT_EQ(runs, 2);
}

TEST_F(CommandRouterTest, MenuIsUpdatedWhenItOpens)
{
    bool connected = false;
    frame.on(32773, [] {});
    frame.onUpdate(32773, [&](CommandUi& ui) { ui.enable(!connected); });
    frame.on(32774, [] {});
    frame.onUpdate(32774, [&](CommandUi& ui) { ui.enable(connected); });

    QMenuBar bar;
    // The one popup has id 0 and four items; menuSeparator() is item 2, which is why that item's
    // text is empty.
    buildMenu(
        bar,
        {{0, L"&Vexa", {{32773, L"&Connect"}, {32774, L"&Disconnect"}, menuSeparator(), {32775, L"&Refresh Devices"}}}},
        router);
    QMenu* vexa = menuPopup(bar, 0);
    ASSERT_NE(vexa, nullptr);
    EXPECT_EQ(menuItemText(bar, 0), L"&Vexa");
    EXPECT_EQ(menuItemCount(*vexa), 4);
    EXPECT_EQ(menuItemText(*vexa, 2), L"");

    // A menu that is about to show triggers an update of its commands, so each action reflects the
    // rules at that moment.
    emit vexa->aboutToShow();
    EXPECT_TRUE(router.action(32773)->isEnabled());
    EXPECT_FALSE(router.action(32774)->isEnabled());
    EXPECT_FALSE(router.action(32775)->isEnabled()) << "no handler anywhere";

    connected = true;
    // The second signal uses the rules again with connected now true, which swaps the two actions'
    // states.
    emit vexa->aboutToShow();
    EXPECT_FALSE(router.action(32773)->isEnabled());
    EXPECT_TRUE(router.action(32774)->isEnabled());
}

TEST_F(CommandRouterTest, UpdatesFollowDispatchedNotifications)
{
    using namespace ormid::platform::messaging;
    bool connected = false;
    frame.on(32774, [] {});
    frame.onUpdate(32774, [&](CommandUi& ui) { ui.enable(connected); });
    QAction* disconnect = router.action(32774);
    router.updateCommands();
    ASSERT_FALSE(disconnect->isEnabled());

    UiThreadBridge bridge;
    // From here on, a message dispatched through the bridge leads the router to update its
    // commands.
    router.followNotifications(bridge);
    (void)registerWindowClass(L"CommandRouterTestWnd"); // a class registered before serves as well
    const WindowHandle window = createMessageWindow(L"CommandRouterTestWnd");
    // The window is the test's own and open.
    (void)setMessageHandler(window, WM_USER + 7, [&](Message&) {
        // The handler only changes the state; the test never calls updateCommands, so the action
        // can become enabled only through the update that follows the notification.
        connected = true; // a notification changes the link's state
        return std::intptr_t{0};
    });
    (void)postMessage(window, WM_USER + 7, 0, 0); // the window is the test's own and open
    // The update comes through the event loop, so events are processed up to 100 times until the
    // action turns enabled.
    for (int i = 0; i < 100 && !disconnect->isEnabled(); ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(disconnect->isEnabled());
    (void)destroyWindow(window); // the window goes either way
}

TEST_F(CommandRouterTest, CallsFromAnotherThreadAreReportedAndFallBack)
{
    // Collects the checks that fail while it lives; each of the four calls from the other thread
    // adds one line.
    const ormid::testing::FailedChecks failed;
    frame.on(32774, [&] { ran.push_back("frame"); });
    std::thread::id ruledOn;
    frame.onUpdate(32774, [&](CommandUi& ui) {
        ruledOn = std::this_thread::get_id();
        ui.enable(false);
    });
    QAction* disconnect = router.action(32774);
    // No update has run yet, so the action is still enabled even though the rule would disable it.
    ASSERT_TRUE(disconnect->isEnabled());

    // Both flags start true, so a false value proves that the call returned false.
    bool executed = true;
    bool executedIfEnabled = true;
    CommandUi ui(32774);
    // All four calls are made from a separate thread and joined before the checks, so none of them
    // runs on the router's thread.
    std::thread([&] {
        executed = router.execute(32774);
        executedIfEnabled = router.executeIfEnabled(32774);
        router.update(ui);
        router.requestUpdate();
    }).join();
    EXPECT_FALSE(executed);
    EXPECT_FALSE(executedIfEnabled);
    EXPECT_TRUE(ran.empty()) << "no handler runs on the wrong thread";
    EXPECT_FALSE(ui.enabled().has_value()) << "the update is left as it was";
    EXPECT_EQ(failed.lines().size(), 4u);

    // The asked update is handed over to the router's thread and runs there.
    for (int i = 0; i < 100 && disconnect->isEnabled(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(disconnect->isEnabled());
    EXPECT_EQ(ruledOn, std::this_thread::get_id());
    EXPECT_EQ(failed.lines().size(), 4u) << "the handed-over update runs where it belongs";
}

TEST_F(CommandRouterTest, BoundControlsWithoutARuleAreLeftAlone)
{
    // 1811 has a rule that sets text and 1505 has a rule that disables and checks; 1812 has no
    // rule, so its label keeps its own text and stays enabled.
    frame.onUpdate(1811, [](CommandUi& ui) { ui.setText(L"12.5 km"); });
    frame.onUpdate(1505, [](CommandUi& ui) {
        ui.enable(false);
        ui.setCheck(1);
    });
    QLabel range;
    QCheckBox korrin;
    QLabel untouched(QStringLiteral("Static"));
    router.bindControl(1811, &range);
    router.bindControl(1505, &korrin);
    router.bindControl(1812, &untouched);
    router.updateCommands();
    EXPECT_EQ(range.text(), QStringLiteral("12.5 km"));
    EXPECT_FALSE(korrin.isEnabled());
    EXPECT_TRUE(korrin.isChecked());
    EXPECT_TRUE(untouched.isEnabled());
    EXPECT_EQ(untouched.text(), QStringLiteral("Static"));
}

TEST_F(CommandRouterTest, AnUpdateOfEveryCommandAsksTheRouteOnce)
{
    // The frame updates every command after each of the link's notices: the route is built once for
    // all of them, and each command still gets the answer of the first rule on it.
    int asked = 0;
    // Counts how often the route is built, to show that one updateCommands over four actions and a
    // control builds it once.
    router.setRoute([&] {
        ++asked;
        return std::vector<CommandTarget*>{activeView, &frame, &app};
    });
    view.onUpdate(32771, [](CommandUi& ui) { ui.enable(false); });
    frame.onUpdate(32771, [](CommandUi& ui) { ui.enable(true); });
    frame.on(32772, [] {});
    app.onUpdate(32773, [](CommandUi& ui) { ui.setCheck(1); });
    frame.onUpdate(1811, [](CommandUi& ui) { ui.setText(L"12.5 km"); });
    QAction* first = router.action(32771);
    QAction* handled = router.action(32772);
    QAction* checked = router.action(32773);
    QAction* unhandled = router.action(32774);
    QLabel range;
    router.bindControl(1811, &range);

    router.updateCommands();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_TRUE(checked->isChecked());
    // 32773's rule only checks the command and no target has a handler for it, so it stays
    // disabled.
    EXPECT_FALSE(checked->isEnabled()) << "a rule silent on enabling leaves it to the handlers";
    EXPECT_FALSE(unhandled->isEnabled());
    EXPECT_EQ(range.text(), QStringLiteral("12.5 km"));
}

TEST_F(CommandRouterTest, PopupsAreInsertedAndRemovedByPosition)
{
    QMenuBar bar;
    buildMenu(bar,
              {{0, L"&File", {{57665, L"E&xit"}}},
               {0, L"&View", {{32771, L"&Trace Output"}, {32772, L"&Settings"}}},
               {0, L"&Help", {{57670, L"&Help"}}}},
              router);
    // Inserting at position 2 puts the new popup before Help, which moves to position 3.
    QMenu* admin = insertPopup(bar, 2, L"&Administrator", {{32778, L"Set &Vexa Configuration"}}, router);
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(menuItemText(bar, 2), L"&Administrator");
    EXPECT_EQ(menuItemText(bar, 3), L"&Help");
    EXPECT_EQ(menuItemText(*admin, 0), L"Set &Vexa Configuration");

    // deleteMenuCommand finds the item by command id in any popup, so the View popup drops to one
    // item; a second call finds nothing and returns false.
    EXPECT_TRUE(deleteMenuCommand(bar, 32771));
    EXPECT_EQ(menuItemCount(*menuPopup(bar, 1)), 1);
    EXPECT_FALSE(deleteMenuCommand(bar, 32771));

    // removeMenuItem works by position on the bar; position 7 does not exist, so the call returns
    // false.
    EXPECT_TRUE(removeMenuItem(bar, 2));
    EXPECT_EQ(menuItemText(bar, 2), L"&Help");
    EXPECT_FALSE(removeMenuItem(bar, 7));
}

} // namespace
