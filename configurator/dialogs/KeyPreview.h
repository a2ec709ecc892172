#pragma once

// Shows a window the key presses meant for it or any of its children before they reach them, as a
// dialog's own key handling runs before its controls'. The handler answers true when it took the
// key, which then goes no further. Watching ends with the object. UI thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace ormid::configurator_dialogs {

class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(const QKeyEvent&)>;

    KeyPreview(QWidget& window, Handler handler);
    ~KeyPreview() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> _window;
    Handler _handler;
};

} // namespace ormid::configurator_dialogs
