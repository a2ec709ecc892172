#include "platform/qt/WindowPlacement.h"

#include "platform/qt/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace ormid::platform::qt {
namespace {

constexpr char kMainWindowProperty[] = "mainWindow";

// The margins of a window's frame as the window system reported them; nothing while it has not.
std::optional<QMargins> reportedFrameMargins(const QWidget& window)
{
    if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame == client)
        return std::nullopt;
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Keeps a window whose frame nothing told when it was placed on the screen once the window system
// frames it: one keepOnScreen at the first show, move or resize that brings the frame, then it
// goes.
class FramedCheck : public QObject {
public:
    static constexpr char kName[] = "ormid-framed-check";

    explicit FramedCheck(QWidget& window) : QObject(&window), _window(window)
    {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &_window && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
            reportedFrameMargins(_window)) {
            _window.removeEventFilter(this);
            deleteLater();
            keepOnScreen(_window);
        }
        return false;
    }

private:
    QWidget& _window;
};

// Moves the client area's top-left corner to `position`, keeping the size.
void moveClientTo(QWidget& window, QPoint position)
{
    if (window.testAttribute(Qt::WA_WState_Created)) {
        // QWidget::move takes the frame's corner as far as the window system has reported the frame.
        window.move(position - (window.geometry().topLeft() - window.frameGeometry().topLeft()));
        return;
    }
    // Before the window exists move() would take the corner of a frame whose margins only the
    // window system knows; the client area is placed instead, and the size stays free to follow
    // the contents when the window is shown.
    const bool resized = window.testAttribute(Qt::WA_Resized);
    window.setGeometry(QRect(position, window.size()));
    window.setAttribute(Qt::WA_Resized, resized);
}

} // namespace

void markAsMainWindow(QWidget& window) { window.setProperty(kMainWindowProperty, true); }

QWidget* mainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !top->parentWidget() && top->property(kMainWindowProperty).toBool())
            return top;
    return nullptr;
}

QMargins frameMarginsOf(const QWidget& window)
{
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (const std::optional<QMargins> own = reportedFrameMargins(window))
        return *own;
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    for (const QWidget* other : {parent, static_cast<const QWidget*>(mainWindow())})
        if (other && other != &window)
            if (const std::optional<QMargins> margins = reportedFrameMargins(*other))
                return *margins;
    return {};
}

QRect frameGeometryOf(const QWidget& window) { return window.geometry().marginsAdded(frameMarginsOf(window)); }

void moveFrameTo(QWidget& window, QPoint frameTopLeft)
{
    const QMargins margins = frameMarginsOf(window);
    moveClientTo(window, frameTopLeft + QPoint(margins.left(), margins.top()));
    // Placed as if frameless: checked again once the frame is known.
    if (margins.isNull() && !window.windowFlags().testFlag(Qt::FramelessWindowHint) &&
        !window.findChild<QObject*>(QLatin1String(FramedCheck::kName), Qt::FindDirectChildrenOnly))
        new FramedCheck(window);
}

void keepOnScreen(QWidget& window)
{
    const QRect frame = frameGeometryOf(window);
    const QPoint position = fittedPosition(frame, availableGeometryFor(frame));
    if (position != frame.topLeft())
        moveFrameTo(window, position);
}

void centerOnScreen(QWidget& window, const QScreen* screen)
{
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect centred(QPoint(), frameGeometryOf(window).size());
    centred.moveCenter(available.center());
    moveFrameTo(window, fittedPosition(centred, available));
}

} // namespace ormid::platform::qt
