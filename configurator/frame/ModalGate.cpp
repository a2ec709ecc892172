#include "configurator/frame/ModalGate.h"

#include <QApplication>

namespace {

// How often kept questions look again whether another window's modal dialog has gone.
constexpr int kRetryMs = 100;

} // namespace

ModalGate::ModalGate(QObject* parent) : QObject(parent)
{
    _retry.setSingleShot(true);
    _retry.setInterval(kRetryMs);
    connect(&_retry, &QTimer::timeout, this, [this] { askWaiting(); });
}

bool ModalGate::open() const { return _depth > 0 || QApplication::activeModalWidget() != nullptr; }

int ModalGate::run(const std::function<int()>& dialog)
{
    ++_depth;
    struct Leave {
        ModalGate& gate;
        ~Leave()
        {
            if (--gate._depth == 0)
                gate.askWaiting();
        }
    } leave{*this};
    return dialog();
}

void ModalGate::show(std::function<void()> question)
{
    _waiting.push_back(std::move(question));
    askWaiting();
}

void ModalGate::discardWaiting()
{
    _waiting.clear();
    _retry.stop();
}

void ModalGate::askWaiting()
{
    if (_asking || _waiting.empty())
        return;
    if (open()) {
        // Our own dialog asks them when it closes; another window's is looked for again.
        if (_depth == 0)
            _retry.start();
        return;
    }
    _asking = true;
    while (!_waiting.empty() && !open()) {
        std::function<void()> question = std::move(_waiting.front());
        _waiting.pop_front();
        run([&] {
            question();
            return 0;
        });
    }
    _asking = false;
    if (!_waiting.empty() && _depth == 0)
        _retry.start();
}
