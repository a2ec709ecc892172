#pragma once

// Calls handed over from any thread to the thread of a QObject, run there in order by its event
// loop. The calls travel in a queue under a std::mutex and Qt's queued event carries no data (it
// names a method), so that the hand-over is ordered by a lock the thread sanitizer sees: a call
// captured in a queued functor is read by the receiving thread after a hand-over made inside Qt's own
// locks, which the sanitizer cannot see. Calls still queued when the queue goes are dropped.

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace ormid::platform::qt {

class HandOverQueue : public QObject {
    Q_OBJECT
public:
    // Lives in the thread of its parent and goes with it.
    explicit HandOverQueue(QObject* parent);

    // Any thread: runs the call on the queue's thread once its event loop comes to it.
    void post(std::function<void()> call);

private:
    Q_INVOKABLE void runPosted();

    std::mutex _lock; // guards _calls
    std::deque<std::function<void()>> _calls;
};

} // namespace ormid::platform::qt
