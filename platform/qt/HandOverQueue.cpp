/*
 * post queues calls under a mutex and asks the event loop to run runPosted, which drains the queue
 * in order.
 */
#include "platform/qt/HandOverQueue.h"

#include <QMetaObject>

#include <utility>

namespace ormid::platform::qt {

HandOverQueue::HandOverQueue(QObject* parent) : QObject(parent) {}

void HandOverQueue::post(std::function<void()> call)
{
    {
        std::lock_guard guard(_lock);
        _calls.push_back(std::move(call));
    }
    QMetaObject::invokeMethod(this, "runPosted", Qt::QueuedConnection);
}

void HandOverQueue::runPosted()
{
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard guard(_lock);
        // One run may take several posts' calls, and later runs then find the queue empty.
        calls.swap(_calls);
    }
    for (const std::function<void()>& call : calls)
        call();
}

} // namespace ormid::platform::qt
