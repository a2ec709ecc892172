/*
 * Checks HandOverQueue, which takes calls posted from any thread and runs them, in the order
 * posted, on the test's thread once its event loop processes events. A second test checks that
 * calls still waiting when the queue's owner is destroyed never run.
 */
#include "platform/qt/HandOverQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

namespace {

using ormid::platform::qt::HandOverQueue;

TEST(HandOverQueueTest, CallsFromOtherThreadsRunOnTheQueuesThreadInTheOrderPosted)
{
    QObject owner;
    HandOverQueue queue(&owner);
    std::vector<int> ran;
    std::vector<std::thread::id> ranOn;
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i)
            queue.post([&ran, &ranOn, i] {
                ran.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
            });
    });
    // Joining first means all 50 calls are posted before the check that none has run yet.
    poster.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the event loop comes to it";
    // qWaitFor runs the event loop on this thread until all 50 calls have run, or it times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 50; }));
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(ranOn[static_cast<std::size_t>(i)], std::this_thread::get_id());
    }
}

TEST(HandOverQueueTest, CallsStillQueuedGoWithTheQueue)
{
    bool ran = false;
    {
        auto owner = std::make_unique<QObject>();
        // Never deleted here: the queue is left to go with its owner when the block ends.
        auto* queue = new HandOverQueue(owner.get());
        std::thread([&] { queue->post([&ran] { ran = true; }); }).join();
    }
    // Events are flushed only after the owner is gone, so any call still queued would run now if
    // it survived.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran);
}

} // namespace
