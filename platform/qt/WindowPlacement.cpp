#include "platform/qt/WindowPlacement.h"

#include "platform/qt/ScreenFit.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <functional>
#include <optional>
#include <utility>

#include <xcb/xcb.h>

namespace ormid::platform::qt {
namespace {

constexpr char kMainWindowProperty[] = "mainWindow";

// The window system's own window of a top-level widget; null while it has none.
QPlatformWindow* platformWindowOf(const QWidget& window)
{
    if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created) || !window.windowHandle())
        return nullptr;
    return window.windowHandle()->handle();
}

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

// The same in device pixels.
std::optional<QMargins> reportedDeviceFrameMargins(const QWidget& window)
{
    const QPlatformWindow* platform = platformWindowOf(window);
    if (!platform)
        return std::nullopt;
    const QMargins margins = platform->frameMargins();
    if (margins.isNull())
        return std::nullopt;
    return margins;
}

// The margins `reported` gives for the window, else for its parent's window, else for the main
// window; none for a frameless window or when nothing tells.
QMargins marginsOf(const QWidget& window, std::optional<QMargins> (*reported)(const QWidget&))
{
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (const std::optional<QMargins> own = reported(window))
        return *own;
    const QWidget* parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    for (const QWidget* other : {parent, static_cast<const QWidget*>(mainWindow())})
        if (other && other != &window)
            if (const std::optional<QMargins> margins = reported(*other))
                return *margins;
    return {};
}

// An object that rides on a window as its named child, at most one of a kind per window: found by
// that name until it finishes, and gone with the window or, once finished, with the next turn of
// the event loop. One that watches the window's events has them in eventFilter, and, once it asks
// (watchExposure), those of the window system's window too, among them its exposure.
template <typename Kind>
class WindowAttachment : public QObject {
public:
    // The attachment of this kind that a window carries; null when it carries none.
    static Kind* on(const QWidget& window)
    {
        return window.findChild<Kind*>(QLatin1String(Kind::kName), Qt::FindDirectChildrenOnly);
    }

protected:
    WindowAttachment(QWidget& window, bool watchesEvents) : QObject(&window), _window(window)
    {
        setObjectName(QLatin1String(Kind::kName));
        if (watchesEvents)
            window.installEventFilter(this);
    }

    // Watches the events of the window system's window as well, from now or, while the window has
    // none, from its show on (a Show passed to this Kind's eventFilter calls this again).
    void watchExposure()
    {
        QWindow* handle = _window.windowHandle();
        if (handle && handle != _handle) {
            if (_handle)
                _handle->removeEventFilter(this);
            _handle = handle;
            handle->installEventFilter(this);
        }
    }

    // Whether an event is the exposure of the window system's window.
    bool isExposure(const QObject* watched, const QEvent* event) const
    {
        return _handle && watched == _handle && event->type() == QEvent::Expose;
    }

    void finish()
    {
        _window.removeEventFilter(this);
        if (_handle)
            _handle->removeEventFilter(this);
        setObjectName(QString());
        deleteLater();
    }

    QWidget& _window;

private:
    QPointer<QWindow> _handle;
};

// Checks a window placed by a frame that was not its own (its parent's or the main window's, or
// none) once the window system frames it: at the first show, move, resize or exposure that finds the
// frame, the window's placement, when one is given, is made once more if the frame's margins differ
// from those it was placed with, and the window is kept on the screen; then the check goes. A window
// manager that frames a window where it stands moves nothing: its exposure, once mapped, is the
// first news of the frame.
class FramedCheck : public WindowAttachment<FramedCheck> {
public:
    static constexpr char kName[] = "ormid-framed-check";

    explicit FramedCheck(QWidget& window, QMargins placedWith = {}, std::function<void()> placement = {})
        : WindowAttachment(window, true), _placedWith(placedWith), _placement(std::move(placement))
    {
        watchExposure();
    }

    // Drops the check pending for a window.
    static void drop(QWidget& window)
    {
        if (FramedCheck* check = on(window))
            check->finish();
    }

    bool repeatsAPlacement() const { return static_cast<bool>(_placement); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &_window && type == QEvent::Show)
            watchExposure();
        const bool news =
            (watched == &_window && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) ||
            isExposure(watched, event);
        if (news && reportedDeviceFrameMargins(_window)) {
            const std::function<void()> placement = std::move(_placement);
            finish();
            if (placement && deviceFrameMarginsOf(_window) != _placedWith)
                placement();
            keepOnScreen(_window);
        }
        return false;
    }

private:
    QMargins _placedWith; // device pixels
    std::function<void()> _placement;
};

// Moves the client area's top-left corner to `position` (the layout's pixels), keeping the size.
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

// The X server's reports (ConfigureNotify) of the moves given to a window that the window manager
// has not taken yet, dropped unread. Qt does not believe the place such a report carries but asks
// the server where the window is when it reads the report, and a window shown at once is mapped
// before that: the window manager takes it into its frame, which stands at the screen's corner
// until the manager has placed it, and a report read in between has Qt record the window at that
// corner and tell the widget it moved there. Whatever then places the window by that record (a
// FramedCheck's keepOnScreen) leaves it there for good. The reports tell Qt nothing it does not
// know: it recorded each place as it asked for it. Watching ends once the reports are read, at the
// window's map (which the server reports after the moves asked before it), or with the window.
class UnmanagedMoveReports : public WindowAttachment<UnmanagedMoveReports>, public QAbstractNativeEventFilter {
public:
    static constexpr char kName[] = "ormid-unmanaged-move-reports";

    // Drops the server's report of `geometry` (device pixels), just asked for the window.
    static void expect(QWidget& window, xcb_window_t id, const QRect& geometry)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        auto* reports = on(window);
        if (!reports || reports->_id != id) {
            if (reports)
                reports->done();
            reports = new UnmanagedMoveReports(window, id);
        }
        reports->_expected.append(geometry);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || _expected.isEmpty())
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const bool sent = event->response_type & 0x80; // by the window manager
        switch (event->response_type & ~0x80) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto* moved = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (sent || moved->window != _id || moved->event != _id)
                return false;
            const qsizetype index = _expected.indexOf(QRect(moved->x, moved->y, moved->width, moved->height));
            if (index < 0)
                return false;
            _expected.remove(index);
            if (_expected.isEmpty())
                done();
            return true;
        }
        case XCB_MAP_NOTIFY:
            if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == _id)
                done();
            return false;
        default:
            return false;
        }
    }

private:
    UnmanagedMoveReports(QWidget& window, xcb_window_t id) : WindowAttachment(window, false), _id(id)
    {
        qApp->installNativeEventFilter(this);
    }

    // Its native filter goes with it.
    void done()
    {
        _expected.clear();
        finish();
    }

    xcb_window_t _id;
    QList<QRect> _expected; // the moves asked for whose reports are still to come
};

// Moves the client area of a window that the window system has to `client` in device pixels,
// keeping the size; returns where the client area then is in the layout's pixels.
QPoint moveDeviceClientTo(QWidget& window, QPlatformWindow& platform, QPoint client)
{
    // Placed by the program, so that the window manager keeps it where it is put when it shows it:
    // marked before the window system's window is moved, which tells the window manager so.
    QWindow& handle = *window.windowHandle();
    handle.setPosition(handle.position());
    // The window system's window first: the layout's pixels may not reach `client`.
    const QRect native = platform.geometry();
    // Until the window system shows the window, Qt keeps a size given to the widget to itself and
    // hands it over as it shows the window, with the position the layout's pixels give: the window
    // system's window takes that size now, so that Qt finds it where and as large as it goes.
    const QSize size = handle.isVisible() ? native.size()
                                          : pixelMappingOf(window.screen()).toDevice(window.geometry()).size();
    if (native != QRect(client, size)) {
        const QRect moved(client, size);
        // Not shown yet: Qt is still to map it, and the window manager to take it.
        if (!handle.isVisible())
            UnmanagedMoveReports::expect(window, static_cast<xcb_window_t>(platform.winId()), moved);
        platform.setGeometry(moved);
    }
    // Then Qt's record of the window, which now finds the window where it goes and asks for no move
    // of its own.
    const QPoint layout = handle.position();
    moveClientTo(window, layout);
    return layout;
}

// The device pixels a window not yet made was placed at, put into effect when it is shown (after Qt
// has made the window system's window at the layout position, before it is mapped), unless the
// window has been moved since.
class DevicePlacement : public WindowAttachment<DevicePlacement> {
public:
    static constexpr char kName[] = "ormid-device-placement";

    DevicePlacement(QWidget& window, QPoint client, QPoint layout)
        : WindowAttachment(window, true), _client(client), _layout(layout)
    {}

    // The placement pending for a window; null when there is none or the window has moved since.
    static const DevicePlacement* of(const QWidget& window)
    {
        const DevicePlacement* placement = on(window);
        return placement && placement->_window.geometry().topLeft() == placement->_layout ? placement : nullptr;
    }

    // Drops the placement pending for a window.
    static void drop(QWidget& window)
    {
        if (DevicePlacement* placement = on(window))
            placement->finish();
    }

    QPoint client() const { return _client; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &_window && event->type() == QEvent::Show) {
            QPlatformWindow* platform = platformWindowOf(_window);
            if (platform && of(_window) == this)
                moveDeviceClientTo(_window, *platform, _client);
            finish();
        }
        return false;
    }

private:
    QPoint _client;
    QPoint _layout;
};

// Keeps a window placed as if frameless on the screen once the window system frames it.
void checkWhenFramed(QWidget& window, const QMargins& margins)
{
    if (margins.isNull() && !window.windowFlags().testFlag(Qt::FramelessWindowHint) &&
        !FramedCheck::on(window))
        new FramedCheck(window);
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

QMargins frameMarginsOf(const QWidget& window) { return marginsOf(window, reportedFrameMargins); }

QMargins deviceFrameMarginsOf(const QWidget& window) { return marginsOf(window, reportedDeviceFrameMargins); }

QRect frameGeometryOf(const QWidget& window) { return window.geometry().marginsAdded(frameMarginsOf(window)); }

QRect deviceFrameGeometryOf(const QWidget& window)
{
    QRect client;
    if (const QPlatformWindow* platform = platformWindowOf(window)) {
        client = platform->geometry();
        // Until the window system shows the window, Qt keeps a size given to the widget to itself
        // (a dialog that sizes itself to its contents as it is shown): the window takes that one.
        if (!window.windowHandle()->isVisible())
            client.setSize(pixelMappingOf(window.screen()).toDevice(window.geometry()).size());
    } else if (const DevicePlacement* placement = DevicePlacement::of(window))
        client = QRect(placement->client(), pixelMappingOf(window.screen()).toDevice(window.geometry()).size());
    else
        client = pixelMappingOf(window.screen()).toDevice(window.geometry());
    return client.marginsAdded(deviceFrameMarginsOf(window));
}

void moveFrameTo(QWidget& window, QPoint frameTopLeft)
{
    moveDeviceFrameTo(window, pixelMappingOf(window.screen()).toDevice(frameTopLeft));
}

QPoint moveDeviceFrameTo(QWidget& window, QPoint deviceFrameTopLeft)
{
    // Placed anew: a placement to be made again once the window is framed is over.
    if (const FramedCheck* check = FramedCheck::on(window); check && check->repeatsAPlacement())
        FramedCheck::drop(window);
    const QMargins margins = deviceFrameMarginsOf(window);
    const QPoint client = deviceFrameTopLeft + QPoint(margins.left(), margins.top());
    QPoint layout;
    if (QPlatformWindow* platform = platformWindowOf(window)) {
        layout = moveDeviceClientTo(window, *platform, client);
    } else {
        layout = pixelMappingOf(window.screen()).toLayout(client);
        DevicePlacement::drop(window);
        moveClientTo(window, layout);
        new DevicePlacement(window, client, layout);
    }
    // Placed as if frameless: checked again once the frame is known.
    checkWhenFramed(window, margins);
    return layout;
}

bool isNativeGeometryChange(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    return (event->response_type & ~0x80) == XCB_CONFIGURE_NOTIFY;
}

void keepOnScreen(QWidget& window)
{
    const QRect frame = deviceFrameGeometryOf(window);
    const QPoint position = fittedPosition(frame, deviceAvailableGeometryFor(frame));
    if (position != frame.topLeft())
        moveDeviceFrameTo(window, position);
}

void centerOnScreen(QWidget& window, const QScreen* screen)
{
    if (!screen)
        return;
    const QRect available = screen->handle()->availableGeometry();
    QRect centred(QPoint(), deviceFrameGeometryOf(window).size());
    centred.moveCenter(available.center());
    moveDeviceFrameTo(window, fittedPosition(centred, available));
}

QWidget* windowToPlaceOver(const QWidget& dialog)
{
    QWidget* over = dialog.parentWidget() ? dialog.parentWidget()->window() : mainWindow();
    return over == &dialog ? nullptr : over;
}

void placeByFrame(QWidget& window, std::function<void()> placement)
{
    placement();
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint) ||
        reportedDeviceFrameMargins(window))
        return;
    FramedCheck::drop(window);
    new FramedCheck(window, deviceFrameMarginsOf(window), std::move(placement));
}

namespace {

constexpr char kPlacedAtShowProperty[] = "ormid-placed-at-show";
constexpr char kPlacesItselfProperty[] = "ormid-places-itself";

// Places the dialogs shown without a place of their own, for the whole program: the application's
// event filter sees a dialog's Show before the dialog does, so the dialog is placed before
// QDialog::showEvent would place it (which it leaves a dialog marked as moved); again at a resize
// while it is being shown (in its own showEvent, before the window system maps it); and at its
// ShowToParent, once it is shown, the mark is taken off again as Qt takes it off a dialog it placed.
class ShownDialogPlacement : public QObject {
public:
    static constexpr char kName[] = "ormid-shown-dialog-placement";

    explicit ShownDialogPlacement(DialogPlacer placer) : QObject(qApp), _placer(placer)
    {
        setObjectName(QLatin1String(kName));
        qApp->installEventFilter(this);
    }

    static ShownDialogPlacement* installed()
    {
        return qApp->findChild<ShownDialogPlacement*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
    }

    void setPlacer(DialogPlacer placer) { _placer = placer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::ShowToParent)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        const bool beingShown = dialog->property(kPlacedAtShowProperty).toBool();
        if (type == QEvent::Show && !event->spontaneous() && !dialog->testAttribute(Qt::WA_Moved) &&
            !dialog->property(kPlacesItselfProperty).toBool()) {
            dialog->setProperty(kPlacedAtShowProperty, true);
            _placer(*dialog, windowToPlaceOver(*dialog));
        } else if (type == QEvent::Resize && beingShown) {
            // Sized as it is shown (a message box fits itself to its text): placed by its new size,
            // before the window system shows it.
            _placer(*dialog, windowToPlaceOver(*dialog));
        } else if (type == QEvent::ShowToParent && beingShown) {
            dialog->setProperty(kPlacedAtShowProperty, QVariant());
            dialog->setAttribute(Qt::WA_Moved, false);
        }
        return false;
    }

private:
    DialogPlacer _placer;
};

} // namespace

void placesItselfWhenShown(QWidget& window) { window.setProperty(kPlacesItselfProperty, true); }

void placeDialogsWhenShown(DialogPlacer placer)
{
    ShownDialogPlacement* placement = qApp ? ShownDialogPlacement::installed() : nullptr;
    if (placement && placer)
        placement->setPlacer(placer);
    else if (placement)
        delete placement;
    else if (qApp && placer)
        new ShownDialogPlacement(placer);
}

namespace {

// Whether a window is on the screen: shown and, where the window system shows windows by itself
// (X11), exposed.
bool isOnScreen(const QWidget& window)
{
    if (!window.isVisible())
        return false;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return window.windowHandle() && window.windowHandle()->isExposed();
}

// Runs a function from the event loop once its window is on the screen, then goes: it watches the
// window for its show, then the window system's window for its exposure.
class OnScreenWait : public WindowAttachment<OnScreenWait> {
public:
    static constexpr char kName[] = "ormid-on-screen-wait";

    OnScreenWait(QWidget& window, std::function<void()> then) : WindowAttachment(window, true), _then(std::move(then))
    {
        watchExposure();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &_window && event->type() == QEvent::Show)
            watchExposure();
        if (((watched == &_window && event->type() == QEvent::Show) || isExposure(watched, event)) && _then &&
            isOnScreen(_window)) {
            QTimer::singleShot(0, &_window, std::move(_then));
            _then = {};
            finish();
        }
        return false;
    }

private:
    std::function<void()> _then;
};

} // namespace

void whenOnScreen(QWidget& window, std::function<void()> then)
{
    if (isOnScreen(window))
        QTimer::singleShot(0, &window, std::move(then));
    else
        new OnScreenWait(window, std::move(then));
}

namespace {

// Fits its window to the screen at every show, before the window is mapped: a Show event reaches
// the window's filters before the window system is asked to show it, and before a dialog centres
// itself over its parent (which it then leaves, the window being placed).
class ShownFit : public WindowAttachment<ShownFit> {
public:
    static constexpr char kName[] = "ormid-shown-fit";

    explicit ShownFit(QWidget& window) : WindowAttachment(window, true) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &_window && event->type() == QEvent::Show && !event->spontaneous()) {
            const QWidget* parent = _window.parentWidget() ? _window.parentWidget()->window() : nullptr;
            (void)fitToScreen(_window, parent ? parent->screen() : _window.screen()); // a window that fits stays
        }
        return false;
    }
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
    if (!ShownFit::on(window))
        new ShownFit(window);
}

} // namespace ormid::platform::qt
