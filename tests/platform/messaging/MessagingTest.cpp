/*
 * Tests the message layer: registered message ids, per-thread queues, and message windows whose
 * handlers run on dispatch. A thread has a queue only after it peeks, so each test that posts to
 * or reads from a thread first calls ensureQueue on that thread. Payloads own heap objects, and
 * Tracked's live count shows that a payload is freed in every outcome: handled, unhandled, refused
 * at posting, or dropped with its window or with the owner thread's queue. Tests that use a second
 * thread signal events so that its queue and window exist before the test thread posts to them.
 */
#include "platform/kernel/Errors.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Thread.h"
#include "platform/messaging/Message.h"
#include "platform/messaging/Queue.h"
#include "platform/messaging/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace ormid::platform;
using namespace ormid::platform::messaging;

namespace {

// Counts its live instances, to see payloads freed.
struct Tracked {
    // Shared by every test, and each test expects it back at 0, so a payload one test failed to
    // free would throw off the counts checked later.
    static inline std::atomic<int> alive{0};
    int value;
    explicit Tracked(int v) : value(v) { ++alive; }
    ~Tracked() { --alive; }
};

// NoRemove with the single-id range WM_USER..WM_USER leaves any waiting message in place, so the
// call creates the queue without consuming anything.
void ensureQueue()
{
    Message probe;
    (void)peekMessage(probe, {}, WM_USER, WM_USER, PeekMode::NoRemove); // only makes the queue
}

} // namespace

// Registered ids may be taken while static objects are built.
static const MessageId kStaticId = registerMessage(L"TM_STATIC-{00000000-0000-0000-0000-000000000001}");

TEST(RegisteredMessageTest, EqualNamesGiveEqualIdsFromTheRegisteredRange)
{
    // a and b differ only in letter case and give one id, so registered names compare without
    // regard to case.
    const MessageId a = registerMessage(L"WM_LOG_WRITEMESSAGE-{4D320642-D342-4FD8-906E-03B1C7E168F8}");
    const MessageId b = registerMessage(L"wm_log_writemessage-{4d320642-d342-4fd8-906e-03b1c7e168f8}");
    const MessageId c = registerMessage(L"WM_USBX_ON_DEVICE_CHANGE-{A4F0FCCB-9186-46B4-B3DA-8CFA63A197C3}");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GE(a, kFirstRegisteredMessage);
    EXPECT_GE(kStaticId, kFirstRegisteredMessage);
    // An id taken during static initialisation is the same one a later registration of that name
    // returns.
    EXPECT_EQ(kStaticId, registerMessage(L"TM_STATIC-{00000000-0000-0000-0000-000000000001}"));
    // The empty name is refused with 0.
    EXPECT_EQ(0u, registerMessage(L""));
}

TEST(QueueTest, PostingToAThreadWithoutAQueueFailsAndFreesThePayload)
{
    std::uint32_t id = 0;
    kernel::UniqueHandle done(kernel::createEvent(true, false));
    // The routine only waits on an event and never peeks, so this thread has no queue for the post
    // below to reach.
    kernel::UniqueHandle thread(kernel::createThread(
        [&] {
            (void)kernel::waitForSingleObject(done.get(), INFINITE); // signalled by the test; no time limit, no failure
            return 0u;
        },
        false, &id));
    EXPECT_FALSE(postThreadMessage(id, WM_USER, 0, 0, Payload(std::make_unique<Tracked>(1))));
    EXPECT_EQ(ERROR_INVALID_THREAD_ID, kernel::getLastError());
    // The refused post still destroys its Tracked payload instead of leaving it alive.
    EXPECT_EQ(0, Tracked::alive.load());
    (void)kernel::setEvent(done.get());                        // the test's own event is open
    (void)kernel::waitForSingleObject(thread.get(), INFINITE); // signalled by the test; no time limit, no failure
}

TEST(QueueTest, MessagesArriveInPostingOrderAndPeekFiltersByWindowAndRange)
{
    ensureQueue();
    MessageWindow window(L"QueueTestWnd");
    const auto self = kernel::currentThreadId();
    // Thread and window posts are interleaved so that the filters below have to skip messages to
    // find their match.
    ASSERT_TRUE(postThreadMessage(self, WM_USER + 1, 1, 0));
    ASSERT_TRUE(postMessage(window.handle(), WM_USER + 2, 2, 0));
    ASSERT_TRUE(postThreadMessage(self, WM_USER + 3, 3, 0));

    Message m;
    // The window filter finds the second post without removing it.
    ASSERT_TRUE(peekMessage(m, window.handle(), 0, 0, PeekMode::NoRemove));
    EXPECT_EQ(WM_USER + 2, m.id);
    // The range filter takes the third post ahead of the first two, after which the drain yields 1
    // then 2 in posting order.
    ASSERT_TRUE(peekMessage(m, {}, WM_USER + 3, WM_USER + 3, PeekMode::Remove));
    EXPECT_EQ(3u, m.wParam);
    std::vector<std::uintptr_t> order;
    while (peekMessage(m, {}, 0, 0, PeekMode::Remove))
        order.push_back(m.wParam);
    EXPECT_EQ((std::vector<std::uintptr_t>{1, 2}), order);
}

TEST(QueueTest, GetMessageBlocksUntilAPostAndEndsOnQuit)
{
    std::atomic<std::uint32_t> workerId{0};
    std::vector<std::uintptr_t> received;
    int quitResult = -2;
    kernel::UniqueHandle ready(kernel::createEvent(true, false));
    // The worker sets ready only after ensureQueue and storing its id, so none of the test's posts
    // reach a thread without a queue.
    std::thread worker([&] {
        ensureQueue();
        workerId = kernel::currentThreadId();
        (void)kernel::setEvent(ready.get()); // the test's own event is open
        Message m;
        int r;
        // getMessage returns a positive value for each ordinary message and 0 for WM_QUIT, which
        // ends the loop with quitResult 0.
        while ((r = getMessage(m, {}, 0, 0)) > 0)
            received.push_back(m.wParam);
        quitResult = r;
    });
    (void)kernel::waitForSingleObject(ready.get(), INFINITE); // signalled by the test; no time limit, no failure
    for (std::uintptr_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(postThreadMessage(workerId, WM_USER, i, 0));
    ASSERT_TRUE(postThreadMessage(workerId, WM_QUIT, 0, 0));
    worker.join();
    EXPECT_EQ((std::vector<std::uintptr_t>{1, 2, 3}), received);
    EXPECT_EQ(0, quitResult);
    // The worker ended: its queue is gone.
    EXPECT_FALSE(postThreadMessage(workerId, WM_USER, 0, 0));
}

TEST(WindowTest, DispatchRunsTheHandlerWhichTakesThePayload)
{
    ensureQueue();
    MessageWindow window(L"DispatchTestWnd");
    const MessageId id = registerMessage(L"TM_DISPATCH_TEST");
    int seen = 0;
    window.on(id, [&](Message& m) -> std::intptr_t {
        // The handler takes the payload out of the message; alive is 0 after dispatch, so neither
        // the handler nor the message keeps the object.
        seen = m.payload.take<Tracked>()->value;
        return 5;
    });
    ASSERT_TRUE(postMessage(window.handle(), id, 0, 0, Payload(std::make_unique<Tracked>(9))));
    Message m;
    ASSERT_TRUE(peekMessage(m, {}, 0, 0, PeekMode::Remove));
    EXPECT_EQ(5, dispatchMessage(m));
    EXPECT_EQ(9, seen);
    EXPECT_EQ(0, Tracked::alive.load());

    // A message without a handler frees its payload with the message.
    ASSERT_TRUE(postMessage(window.handle(), id + 1, 0, 0, Payload(std::make_unique<Tracked>(1))));
    // id + 1 has no handler, yet the message is still counted as dispatched and its payload is
    // freed.
    EXPECT_EQ(1, dispatchPendingMessages());
    EXPECT_EQ(0, Tracked::alive.load());
}

TEST(WindowTest, DestroyedWindowIsNoWindowAndItsQueuedPayloadsAreFreed)
{
    ensureQueue();
    auto window = std::make_unique<MessageWindow>(L"StaleTestWnd");
    const WindowHandle handle = window->handle();
    EXPECT_TRUE(isWindow(handle));
    EXPECT_EQ(kernel::currentThreadId(), getWindowThreadId(handle));
    ASSERT_TRUE(postMessage(handle, WM_USER, 0, 0, Payload(std::make_unique<Tracked>(1))));
    EXPECT_EQ(1, Tracked::alive.load());
    // Destroying the window removes its queued message and frees the payload before any dispatch.
    window.reset();
    EXPECT_EQ(0, Tracked::alive.load());
    EXPECT_FALSE(isWindow(handle));
    // A post to the stale handle fails with ERROR_INVALID_WINDOW_HANDLE and still frees its
    // payload.
    EXPECT_FALSE(postMessage(handle, WM_USER, 0, 0, Payload(std::make_unique<Tracked>(2))));
    EXPECT_EQ(ERROR_INVALID_WINDOW_HANDLE, kernel::getLastError());
    EXPECT_EQ(0, Tracked::alive.load());
    EXPECT_EQ(0, dispatchPendingMessages());
}

TEST(WindowTest, PostsFromAWorkerReachTheOwnerThreadAndAreFreedWhenTheOwnerEnds)
{
    kernel::UniqueHandle created(kernel::createEvent(true, false));
    kernel::UniqueHandle finish(kernel::createEvent(true, false));
    std::atomic<std::uint32_t> handleValue{0};
    std::thread owner([&] {
        ensureQueue();
        static MessageWindow* window = nullptr;
        MessageWindow local(L"OwnerTestWnd");
        window = &local;
        handleValue = local.handle().value();
        (void)kernel::setEvent(created.get());                     // the test's own event is open
        (void)kernel::waitForSingleObject(finish.get(), INFINITE); // signalled by the test; no time limit, no failure
        (void)window;
    });
    (void)kernel::waitForSingleObject(created.get(), INFINITE); // signalled by the test; no time limit, no failure
    // The handle is rebuilt from the raw value the owner published through the atomic.
    const WindowHandle handle(handleValue);
    // A thread other than the owner gets ERROR_ACCESS_DENIED from destroyWindow, though its posts
    // to that window are accepted.
    EXPECT_FALSE(destroyWindow(handle)) << "only the owner destroys its window";
    EXPECT_EQ(ERROR_ACCESS_DENIED, kernel::getLastError());
    ASSERT_TRUE(postMessage(handle, WM_USER, 0, 0, Payload(std::make_unique<Tracked>(3))));
    EXPECT_EQ(1, Tracked::alive.load());
    (void)kernel::setEvent(finish.get()); // the test's own event is open
    owner.join();
    // The owner never reads its queue, so the payload posted above is freed only when the owner
    // thread ends.
    EXPECT_EQ(0, Tracked::alive.load()) << "never delivered, freed with the owner's queue";
    EXPECT_FALSE(isWindow(handle));
}

TEST(WindowTest, UnknownClassCannotMakeAWindow)
{
    EXPECT_FALSE(createMessageWindow(L"NeverRegisteredWnd"));
    EXPECT_EQ(ERROR_CANNOT_FIND_WND_CLASS, kernel::getLastError());
    EXPECT_TRUE(registerWindowClass(L"OnceWnd"));
    // A second registration that differs only in case fails, and a lookup in lowercase still finds
    // the class.
    EXPECT_FALSE(registerWindowClass(L"ONCEWND"));
    EXPECT_TRUE(isWindowClassRegistered(L"oncewnd"));
}
