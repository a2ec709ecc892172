#pragma once

// Keeps the main frame's modal dialogs from stacking. Every modal dialog the frame and its views
// open runs through run(), which counts it as open; a question raised by a radio-link notice goes
// through show(), which asks it at once when no modal dialog is open, and otherwise keeps it until
// the open dialog has closed. Kept questions are asked in the order they came, one at a time.
// A modal dialog of another window (found open by the application) counts as open too; questions
// kept for it are asked once it has gone.
//
// UI thread only.

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class ModalGate : public QObject {
public:
    explicit ModalGate(QObject* parent = nullptr);

    int run(const std::function<int()>& dialog);
    void show(std::function<void()> question);
    bool open() const;
    // Questions waiting for the open dialog to close.
    std::size_t waiting() const { return _waiting.size(); }
    // Drops the waiting questions unasked.
    void discardWaiting();

private:
    void askWaiting();

    int _depth = 0;
    bool _asking = false;
    std::deque<std::function<void()>> _waiting;
    QTimer _retry;
};
