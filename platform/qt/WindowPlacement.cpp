#include "platform/qt/WindowPlacement.h"

#include "platform/qt/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

namespace {

// Fits its window to the screen at every show, before the window is mapped: a Show event reaches
// the window's filters before the window system is asked to show it, and before a dialog centres
// itself over its parent (which it then leaves, the window being placed).
class ShownFit : public QObject {
public:
    static constexpr char kName[] = "ormid-shown-fit";

    explicit ShownFit(QWidget& window) : QObject(&window), _window(window)
    {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &_window && event->type() == QEvent::Show && !event->spontaneous()) {
            const QWidget* parent = _window.parentWidget() ? _window.parentWidget()->window() : nullptr;
            (void)fitToScreen(_window, parent ? parent->screen() : _window.screen()); // a window that fits stays
        }
        return false;
    }

private:
    QWidget& _window;
};

// The frame margins a window is made to fit with: its own once the window system has framed it;
// until then those of a framed window of its kind, resizable or of fixed size (a window manager may
// draw resize handles around the former only), its parent's first, then the main window's, then any
// other's; else frameMarginsOf.
QMargins fitMargins(const QWidget& window)
{
    if (const std::optional<QMargins> own = reportedFrameMargins(window))
        return *own;
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QList<const QWidget*> others{parent, mainWindow()};
    for (const QWidget* top : QApplication::topLevelWidgets())
        others << top;
    const bool resizable = isResizable(window);
    if (!window.windowFlags().testFlag(Qt::FramelessWindowHint))
        for (const QWidget* other : others)
            if (other && other != &window && other->isVisible() && isResizable(*other) == resizable)
                if (const std::optional<QMargins> margins = reportedFrameMargins(*other))
                    return *margins;
    return frameMarginsOf(window);
}

// Where the frame of a window not placed yet starts from: over the middle of its parent's window,
// else of the area.
QPoint unplacedFrameTopLeft(const QWidget& window, QSize frameSize, const QRect& available)
{
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QRect frame(QPoint(), frameSize);
    frame.moveCenter(parent ? frameGeometryOf(*parent).center() : available.center());
    return frame.topLeft();
}

} // namespace

bool isResizable(const QWidget& window)
{
    const QSize minimum = window.minimumSize();
    const QSize maximum = window.maximumSize();
    return minimum.width() < maximum.width() || minimum.height() < maximum.height();
}

bool fitToScreen(QWidget& window, const QScreen* screen)
{
    if (!screen || !isResizable(window))
        return false;
    const QRect available = screen->availableGeometry();
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
    const QMargins margins = fitMargins(window);
    const QSize size = fittedClientSize(window.size(), margins, available, minimum, window.devicePixelRatioF());
    if (size == window.size())
        return false;
    // On the screen, or put somewhere on purpose (a window being shown is visible to Qt already,
    // to the window system not yet).
    const bool placed =
        window.testAttribute(Qt::WA_Moved) || (window.windowHandle() && window.windowHandle()->isVisible());
    const QSize before = window.size();
    window.resize(size);
    QRect frame = window.geometry().marginsAdded(margins);
    if (!placed)
        frame.moveTopLeft(unplacedFrameTopLeft(window, frame.size(), available));
    QPoint position = fittedPosition(frame, available);
    // Shrunk to the area, it starts where the area does: what the rounding leaves spare goes to the
    // far side, where a frame may have handles its estimate lacks.
    if (size.width() < before.width())
        position.setX(available.left());
    if (size.height() < before.height())
        position.setY(available.top());
    moveFrameTo(window, position);
    return true;
}

void fitToScreenWhenShown(QWidget& window)
{
    if (!window.findChild<QObject*>(QLatin1String(ShownFit::kName), Qt::FindDirectChildrenOnly))
        new ShownFit(window);
}

} // namespace ormid::platform::qt
