/*
 * Installs itself as an event filter on the whole application, so every key press meant for any
 * widget passes through it first. Key presses aimed at the watched window's widgets go to the
 * handler, whose answer decides whether the key goes on. The filter is removed on destruction, if
 * the application still exists.
 */
#include "configurator/dialogs/KeyPreview.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace ormid::configurator_dialogs {

KeyPreview::KeyPreview(QWidget& window, Handler handler) : _window(&window), _handler(std::move(handler))
{
    QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Other events, non-widget targets and a window that has been destroyed (the QPointer is then
    // null) all pass untouched.
    if (event->type() != QEvent::KeyPress || !_window || !watched->isWidgetType())
        return false;
    const auto* target = static_cast<QWidget*>(watched);
    // Keys aimed at widgets of any other top-level window are left alone.
    if (target->window() != _window.data())
        return false;
    return _handler(static_cast<const QKeyEvent&>(*event));
}

} // namespace ormid::configurator_dialogs
