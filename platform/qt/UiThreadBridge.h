#pragma once

// Drains the UI thread's platform message queue from the Qt event loop: every post to the queue
// (from any thread) schedules one drain on the Qt main thread, which dispatches every waiting
// message in order. Nested event loops (modal dialogs) run the drains too.

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>

namespace ormid::platform::qt {

class UiThreadBridge : public QObject {
    Q_OBJECT
public:
    // Construct on the Qt main thread, after the QApplication; the calling thread becomes the
    // thread whose queue is drained.
    UiThreadBridge();
    ~UiThreadBridge() override;

    std::uint32_t threadId() const { return _threadId; }

signals:
    // After a drain that dispatched at least one message.
    void dispatched();

private:
    struct Link;
    Q_INVOKABLE void drain();

    std::uint32_t _threadId;
    std::shared_ptr<Link> _link;
    std::atomic<bool> _scheduled{false};
};

} // namespace ormid::platform::qt
