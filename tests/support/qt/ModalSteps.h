#pragma once

// Acts on the modal windows a program opens (exec()), from within the event loops they run, as a
// user at the desktop would: each step waits until the active modal window is one it takes, then
// acts on it once. For the tests that show the programs' real modal windows on a desktop (the
// desktop's own user-interaction service, no scripted user). UI thread only.
//
//     const ModalSteps steps({{isMessageBox, [](QWidget& box) { static_cast<QDialog&>(box).reject(); }}});
//     programCommandThatAsks();                 // returns once the box is closed
//     EXPECT_TRUE(steps.done());

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <utility>

namespace ormid::testing {

class ModalSteps {
public:
    struct Step {
        std::function<bool(QWidget&)> takes;
        std::function<void(QWidget&)> act;
    };

    explicit ModalSteps(std::deque<Step> steps) : _steps(std::move(steps))
    {
        QObject::connect(&_poll, &QTimer::timeout, [this] { poll(); });
        _poll.start(20);
    }

    bool done() const { return _steps.empty(); }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (_steps.empty() || !modal || modal == _last || !_steps.front().takes(*modal))
            return;
        _last = modal;
        // Posted, so that an act that opens a modal window of its own runs outside this poll.
        QTimer::singleShot(0, modal, [modal, act = std::move(_steps.front().act)] { act(*modal); });
        _steps.pop_front();
    }

    std::deque<Step> _steps;
    QTimer _poll;
    QWidget* _last = nullptr;
};

} // namespace ormid::testing
