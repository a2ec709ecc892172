#pragma once

// Tells the owner of a widget when the device pixel ratio the widget is drawn at may have changed,
// so that it loads its images again for the new ratio: when the widget is shown, when its window
// moves to a screen of its own, and where Qt reports it, when the ratio of the screen changes.
//
// The callback gets the widget's ratio at that moment (devicePixelRatioOf). It may come with an
// unchanged ratio (a widget shown again); the owner compares it with the ratio its images were
// loaded for. UI thread only; the watcher must not outlive the widget (make it a member of the
// widget or a child object of it).

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace kem::windows::ui {

class PixelRatioWatcher : public QObject {
public:
    using Callback = std::function<void(qreal ratio)>;

    PixelRatioWatcher(QWidget* widget, Callback callback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows the screen changes of the window the widget is in now.
    void followWindow();
    void report();

    QWidget* _widget;
    Callback _callback;
    QPointer<QWindow> _window;
    QMetaObject::Connection _screenChanged;
};

} // namespace kem::windows::ui
