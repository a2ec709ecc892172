/*
 * Installs an event filter on one widget and calls the owner's callback with
 * devicePixelRatioOf(widget) whenever the ratio may have changed. Show and ParentChange point a
 * single screenChanged connection at the widget's current window handle. Show, that connection
 * and, from Qt 6.6, DevicePixelRatioChange each report.
 */
#include "foundation/ui/PixelRatioWatcher.h"

#include "foundation/ui/DpiScaling.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace kem::windows::ui {

PixelRatioWatcher::PixelRatioWatcher(QWidget* widget, Callback callback)
    : _widget(widget), _callback(std::move(callback))
{
    _widget->installEventFilter(this);
}

bool PixelRatioWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _widget)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        followWindow();
        report();
        break;
    case QEvent::ParentChange:
        // The widget may be in another window now; its handle is followed once it exists.
        followWindow();
        break;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange: report(); break;
#endif
    default: break;
    }
    // Events are never consumed, so the widget still handles every event itself.
    return false;
}

void PixelRatioWatcher::followWindow()
{
    // The handle is null until the top-level window is created; nothing is connected then, and the
    // next Show tries again.
    QWindow* window = _widget->window()->windowHandle();
    if (window == _window)
        return;
    // Only one window is followed at a time: the old connection is dropped before the new window's
    // is made.
    QObject::disconnect(_screenChanged);
    _window = window;
    if (window)
        _screenChanged = connect(window, &QWindow::screenChanged, this, [this] { report(); });
}

void PixelRatioWatcher::report()
{
    if (_callback)
        _callback(devicePixelRatioOf(_widget));
}

} // namespace kem::windows::ui
