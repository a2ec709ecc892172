#include "platform/qt/UiThreadBridge.h"

#include "platform/kernel/Thread.h"
#include "platform/messaging/Queue.h"

#include <QMetaObject>

#include <mutex>

namespace ormid::platform::qt {

// Shared with the post hook, which may run on another thread while the bridge is destroyed.
struct UiThreadBridge::Link {
    std::mutex lock;
    UiThreadBridge* bridge = nullptr;
};

UiThreadBridge::UiThreadBridge() : _threadId(kernel::currentThreadId()), _link(std::make_shared<Link>())
{
    _link->bridge = this;
    // The UI thread owns a queue from now on, so that others can post to it.
    messaging::Message probe;
    // Only makes the queue; no message is taken.
    (void)messaging::peekMessage(probe, {}, messaging::WM_USER, messaging::WM_USER, messaging::PeekMode::NoRemove);

    messaging::setPostHook(_threadId, [link = _link] {
        std::lock_guard guard(link->lock);
        UiThreadBridge* bridge = link->bridge;
        if (!bridge || bridge->_scheduled.exchange(true))
            return;
        // Named, not a functor: the queued event carries no data of ours across the threads (the
        // messages themselves travel in the platform queue, under its lock).
        QMetaObject::invokeMethod(bridge, "drain", Qt::QueuedConnection);
    });
    // Messages posted before the bridge existed.
    drain();
}

UiThreadBridge::~UiThreadBridge()
{
    messaging::setPostHook(_threadId, {});
    std::lock_guard guard(_link->lock);
    _link->bridge = nullptr;
}

void UiThreadBridge::drain()
{
    // Cleared first: a post that arrives while draining schedules another drain.
    _scheduled = false;
    if (messaging::dispatchPendingMessages() > 0)
        emit dispatched();
}

} // namespace ormid::platform::qt
