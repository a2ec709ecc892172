#pragma once

// A busy state for a window: while busy, the hour-glass cursor is shown over the whole window and
// its children, and the window is disabled.
//
//     auto* frame = new TWaitCursor<MainFrame>(...);
//     if (auto* wait = dynamic_cast<IWaitCursor*>(frame)) wait->beginWait();

#include <QApplication>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <utility>

namespace kem::windows::ui {

class IWaitCursor {
public:
    virtual ~IWaitCursor() = default;
    virtual void beginWait() = 0;
    virtual void endWait() = 0;
};

template <class T>
class TWaitCursor : public T, public IWaitCursor {
public:
    template <typename... Args>
    explicit TWaitCursor(Args&&... args) : T(std::forward<Args>(args)...)
    {}

    ~TWaitCursor() override
    {
        if (_busy.exchange(0) == 1)
            QApplication::restoreOverrideCursor();
    }

    // The hour-glass for the whole program (as long as the wait lasts) and over this window, which
    // is disabled.
    void beginWait() override
    {
        if (_busy.exchange(1) == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        T::setCursor(Qt::WaitCursor);
        T::setEnabled(false);
    }

    void endWait() override
    {
        // Only a wait that began is ended, so an unmatched end leaves other waits alone.
        if (_busy.exchange(0) == 1)
            QApplication::restoreOverrideCursor();
        T::unsetCursor();
        T::setEnabled(true);
    }

    bool isBusy() const { return _busy.load() == 1; }

private:
    std::atomic<std::int32_t> _busy{0};
};

} // namespace kem::windows::ui
