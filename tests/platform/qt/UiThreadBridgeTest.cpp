#include "platform/qt/UiThreadBridge.h"

#include "platform/messaging/Queue.h"
#include "platform/messaging/Window.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <thread>
#include <vector>

using namespace ormid::platform;
using namespace ormid::platform::messaging;

namespace {

constexpr MessageId kFirst = WM_USER + 1;
constexpr MessageId kSecond = WM_USER + 2;

// Runs the Qt event loop until done() holds, or gives up after a generous limit so a fault fails
// the test instead of hanging it.
template <typename Done>
bool runQtUntil(Done done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

class UiThreadBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)registerWindowClass(L"UiThreadBridgeTestWnd"); // a class registered before serves as well
        _window = createMessageWindow(L"UiThreadBridgeTestWnd");
        ASSERT_TRUE(_window);
    }
    // The window goes either way.
    void TearDown() override { (void)destroyWindow(_window); }

    WindowHandle _window;
    std::vector<std::intptr_t> _seen;
};

} // namespace

TEST_F(UiThreadBridgeTest, PostsFromAnotherThreadAreDispatchedByTheQtLoopInOrder)
{
    ormid::platform::qt::UiThreadBridge bridge;
    // The window is the test's own and open.
    (void)setMessageHandler(_window, kFirst, [&](Message& m) {
        _seen.push_back(m.lParam);
        return std::intptr_t{0};
    });

    std::thread poster([&] {
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(postMessage(_window, kFirst, 0, i));
    });
    poster.join();

    ASSERT_TRUE(runQtUntil([&] { return _seen.size() == 50; }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(i, _seen[i]);
}

TEST_F(UiThreadBridgeTest, ANestedLoopInsideAHandlerKeepsDraining)
{
    ormid::platform::qt::UiThreadBridge bridge;
    bool secondSeen = false;
    bool secondSeenInsideNestedLoop = false;
    // The window is the test's own and open.
    (void)setMessageHandler(_window, kSecond, [&](Message&) {
        secondSeen = true;
        return std::intptr_t{0};
    });
    // The window is the test's own and open.
    (void)setMessageHandler(_window, kFirst, [&](Message&) {
        // A modal dialog opened from a handler runs its own loop; posts must reach it there.
        std::thread poster([&] { (void)postMessage(_window, kSecond, 0, 0); }); // the window is the test's own and open
        poster.join();
        secondSeenInsideNestedLoop = runQtUntil([&] { return secondSeen; });
        return std::intptr_t{0};
    });

    ASSERT_TRUE(postMessage(_window, kFirst, 0, 0));
    EXPECT_TRUE(runQtUntil([&] { return secondSeen; }));
    EXPECT_TRUE(secondSeenInsideNestedLoop);
}

TEST_F(UiThreadBridgeTest, MessagesPostedBeforeTheBridgeExistsAreDeliveredWhenItStarts)
{
    // The window is the test's own and open.
    (void)setMessageHandler(_window, kFirst, [&](Message& m) {
        _seen.push_back(m.lParam);
        return std::intptr_t{0};
    });
    ASSERT_TRUE(postMessage(_window, kFirst, 0, 7));
    ormid::platform::qt::UiThreadBridge bridge;
    EXPECT_EQ(std::vector<std::intptr_t>{7}, _seen);
}
