#pragma once

// Snap docking: a tool window (the snapper, TSnapWnd<T>) docks to a side of a main window (the
// parent, TSnapFrameWnd<T>) when the user drags it close enough, and travels with the parent while
// docked. The two sides talk only through six registered messages, delivered as Qt events: "sent"
// messages are handled before the send returns, "posted" ones when the event loop runs.
//
// Rectangles are window rectangles (the frame included, right and bottom exclusive); a window not
// yet decorated by the window manager takes the frame margins of its parent or of the main window
// (platform/qt/WindowPlacement.h). The window manager draws no invisible borders around the frame
// that Qt reports, so no further offsets are added to the rectangles. The snap check takes the
// rectangles in the layout's pixels, as Qt reports them; a snapper is placed in the screen's device
// pixels, so that its frame meets its parent's at every scale, which the layout's rounded pixels
// cannot promise.
//
// Only the user's drag of a snapper undocks it. The program's own placements (where no side has
// room, a docked snapper is kept on the screen over its parent, clear of the parent's title bar) and
// its parent's moves leave it docked, and it goes back beside its parent as soon as the parent moves
// to where it fits. Once the user has let go of a snapper dragged to within the snap distance, it
// is placed beside its parent, and placed again where the window manager dropped that move (DragEnd).

#include "platform/messaging/Message.h"
#include "platform/qt/ScreenFit.h"
#include "platform/qt/WindowPlacement.h"
#include "platform/qt/WindowSystemState.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The side of the parent a snapper is docked at.
enum DockSide : int {
    DockNone = 0,
    DockTop = 1, // above the parent
    DockLeft = 2,
    DockRight = 4,
    DockBottom = 8, // below the parent
};

// The registered messages of snap docking.
extern const ormid::platform::messaging::MessageId WM_SET_PARENTHWND; // parent -> snapper, sent
extern const ormid::platform::messaging::MessageId WM_DOCK_STATUS;    // snapper -> parent, posted
extern const ormid::platform::messaging::MessageId WM_REMOVE_SNAPPER; // snapper -> parent, posted
extern const ormid::platform::messaging::MessageId WM_PARENT_MOVING;  // parent -> docked snapper, sent
extern const ormid::platform::messaging::MessageId WM_PARENT_MOVED;   // parent -> every snapper, posted
extern const ormid::platform::messaging::MessageId WM_NOTIFY_DOCK;    // snapper -> itself, posted

// A window rectangle in screen co-ordinates; right and bottom are exclusive.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The window rectangle of a widget's window, frame included (frameGeometryOf).
WindowRect windowRect(const QWidget& widget);

// The same rectangle as a QRect holds it.
WindowRect windowRect(const QRect& frame);

// One of the six messages.
//   WM_SET_PARENTHWND  window = the parent
//   WM_DOCK_STATUS     window = the snapper, lParam = docked (0/1) | side << 16
//   WM_REMOVE_SNAPPER  window = the snapper
//   WM_PARENT_MOVING   wParam = side, rect = the parent's rectangle
//   WM_PARENT_MOVED    nothing
//   WM_NOTIFY_DOCK     wParam = docked (0/1), lParam = side
class SnapMessage : public QEvent {
public:
    static QEvent::Type eventType();

    SnapMessage(ormid::platform::messaging::MessageId id, QWidget* window = nullptr, std::intptr_t wParam = 0,
                std::intptr_t lParam = 0, WindowRect rect = {});

    ormid::platform::messaging::MessageId id() const { return _id; }
    // The window the message names, as an identity (it may be destroyed by the time the message
    // arrives); null when it names none.
    const QWidget* windowHandle() const { return _handle; }
    // The same window while it exists; null once it is destroyed.
    QWidget* window() const { return _window.data(); }
    std::intptr_t wParam() const { return _wParam; }
    std::intptr_t lParam() const { return _lParam; }
    const WindowRect& rect() const { return _rect; }

private:
    ormid::platform::messaging::MessageId _id;
    const QWidget* _handle;
    QPointer<QWidget> _window;
    std::intptr_t _wParam;
    std::intptr_t _lParam;
    WindowRect _rect;
};

// Handles the message before returning; nothing when the target is null.
void sendSnapMessage(QWidget* target, SnapMessage& message);
// Queues the message for the target's event loop; nothing when the target is null.
void postSnapMessage(QWidget* target, std::unique_ptr<SnapMessage> message);

// ---- The geometry, over given rectangles ----

struct DockState {
    bool docked = false;
    int side = DockNone;
    friend bool operator==(const DockState&, const DockState&) = default;
};

struct SnapCheckResult {
    DockState state;
    // The docked state changed, so the parent is told the new status.
    bool statusChanged = false;
};

// Who moved the snapper, or its parent, before a snap check.
enum class MovedBy {
    User,    // the user dragged the snapper
    Program, // the program placed the snapper, or the parent moved
};

// The snap check of a snapper at `own` against its parent at `parent`: farther than the snap
// distance from every edge undocks a docked snapper that the user dragged there (one that the
// program put there, or whose parent moved, stays docked); within it, an undocked snapper docks at
// the nearest side (ties: right, left, bottom, top; no other side is tried) when it overlaps that
// side's span as the rule takes it (for the right and left sides its top or bottom within parent.top - distance ...
// parent.bottom - distance; for the bottom and top sides its left or right within parent.left -
// distance ... parent.right - distance). The check itself never moves a window.
SnapCheckResult snapCheck(const WindowRect& parent, const WindowRect& own, int snapDistance, DockState current,
                          MovedBy movedBy = MovedBy::User);

// Where the snapper's top-left corner goes when it is placed at a side of the parent; nothing for
// a value that is not a side.
std::optional<QPoint> dockedPosition(int side, const WindowRect& parent, const WindowRect& own);

// The same on a screen whose available geometry is `available`: at that side when the snapper fits
// there, else at the opposite side when it fits there, else kept on the screen over the parent
// (keptOverParent). An empty area is no limit. Nothing for a value that is not a side.
// `parentTitleBar` is the height of the parent's title bar: its frame's top to its client area's.
std::optional<QPoint> dockedPositionOnScreen(int side, const WindowRect& parent, const WindowRect& own,
                                             const QRect& available, int parentTitleBar = 0);

// Where a snapper of `size` goes that has no room beside its parent: at its side moved inside the
// area (fittedPosition from `beside`), but clear of the parent's title bar (the parent's whole width,
// from its frame's top to its client area's), which stays in view with its buttons: where it would
// lie over the title bar, just below it when the snapper fits there in the area, else above the
// parent's frame when it fits there. A snapper too tall for either goes as low as the area lets it,
// covering as little of the title bar as can be (window managers keep such a window whole on the
// screen, wherever the program asks for it).
QPoint keptOverParent(QPoint beside, QSize size, const WindowRect& parent, int parentTitleBar, const QRect& available);

// The positions the program has put a window at, to tell its moves from the user's: the window
// system reports every move, the program's own among them, some only after the program has asked
// for the next. Positions are the client area's top-left corner as the window reports it.
class PlacedPositions {
public:
    // The program put the window at `position`.
    void placed(QPoint position);

    // A move the window reported: whether the user made it, that is whether it went anywhere but
    // where the program has put the window since the user last moved it.
    bool movedByUser(QPoint position);

private:
    // Enough for the placements a drag of the parent asks for before the first is reported.
    static constexpr std::size_t kKept = 32;

    std::deque<QPoint> _positions;
};

// When the user's drag of a window has ended, and whether the placement that follows it took. The
// window manager tells no program when the user lets go of a window that it drags, reports the
// drag's moves as it pleases (some managers only the last one, as the drag ends), and drops without
// a word the moves a program asks for while its drag runs, up to the moment it has taken in the
// release: the drag counts as ended once the window has stood still for a moment with no button of
// the pointer held, and a placement that the window manager did not carry out is made again, a few
// times at most.
class DragEnd {
public:
    enum class Step {
        Idle,  // no drag, or the window stands where it was placed: nothing to do
        Wait,  // the drag goes on: look again after another moment
        Place, // the drag has ended, or its placement did not take: place the window, look again
    };

    // The user moved the window: a drag is on.
    void moved();

    // The window has stood still for a moment: `buttonsHeld`, a button of the pointer is held down;
    // `placedAsRecorded`, the window manager has the window where the program last put it.
    Step stoodStill(bool buttonsHeld, bool placedAsRecorded);

private:
    // The placements after one drag: the first, and those made again.
    static constexpr int kPlacements = 4;

    bool _watching = false;
    int _placements = 0;
};

struct BorderMetrics {
    int borderWidth = 5;
    int snapDistance = 10;
};

// The border width and snap distance: without composition a border of 5 and a distance of 10;
// with it the padded border width (the stored text in twips, negative, converted to pixels; 5
// when there is none) and a distance of that width + 10.
BorderMetrics borderMetrics(bool compositionEnabled, const std::optional<std::wstring>& paddedBorderWidth);

// ---- The parent side ----

// A window that keeps the set of windows that may snap to it and moves the docked ones with it.
template <typename T>
class TSnapFrameWnd : public T {
public:
    struct SnapperState {
        std::uint16_t docked = 0;
        std::uint16_t side = 0;
    };

    using T::T;

    // Registers a window that may snap to this one (ignored unless it is a window); a window newly
    // registered is told its parent.
    void addSnapper(QWidget* window)
    {
        if (!window)
            return;
        auto it = _snappers.find(window);
        if (it != _snappers.end() && it->second.window)
            return;
        // A handle whose window is gone names a new window now.
        _snappers[window] = Entry{window, {}};
        SnapMessage message(WM_SET_PARENTHWND, this);
        sendSnapMessage(window, message);
    }

    // The state the parent holds for a registered snapper; nothing when it is not registered.
    std::optional<SnapperState> snapperState(const QWidget* window) const
    {
        const auto it = _snappers.find(window);
        if (it == _snappers.end())
            return std::nullopt;
        return it->second.state;
    }

    std::size_t snapperCount() const { return _snappers.size(); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != SnapMessage::eventType())
            return T::event(e);
        const auto& message = static_cast<const SnapMessage&>(*e);
        if (message.id() == WM_DOCK_STATUS) {
            const auto it = _snappers.find(message.windowHandle());
            if (it != _snappers.end() && message.window() && it->second.window == message.window()) {
                it->second.state.docked = static_cast<std::uint16_t>(message.lParam() & 0xFFFF);
                it->second.state.side = static_cast<std::uint16_t>((message.lParam() >> 16) & 0xFFFF);
            }
        } else if (message.id() == WM_REMOVE_SNAPPER) {
            const auto it = _snappers.find(message.windowHandle());
            // A handle that names a live window again belongs to a newer snapper.
            if (it != _snappers.end() && (!it->second.window || it->second.window == message.window()))
                _snappers.erase(it);
        }
        return true;
    }

    void moveEvent(QMoveEvent* e) override
    {
        T::moveEvent(e);
        parentChanged();
    }

    void resizeEvent(QResizeEvent* e) override
    {
        T::resizeEvent(e);
        parentChanged();
    }

    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override
    {
        // A move by a device pixel that the layout's pixels do not show comes as no move event; the
        // frame is looked at once Qt has taken the window system's report in.
        if (ormid::platform::qt::isNativeGeometryChange(eventType, message))
            QTimer::singleShot(0, this, [this] {
                if (ormid::platform::qt::deviceFrameGeometryOf(*this) != _toldFrame)
                    parentChanged();
            });
        return T::nativeEvent(eventType, message, result);
    }

private:
    struct Entry {
        QPointer<QWidget> window;
        SnapperState state;
    };

    void parentChanged()
    {
        _toldFrame = ormid::platform::qt::deviceFrameGeometryOf(*this);
        notifyMoving(windowRect(*this));
        notifyMoved();
    }

    void prune()
    {
        for (auto it = _snappers.begin(); it != _snappers.end();)
            it = it->second.window ? std::next(it) : _snappers.erase(it);
    }

    void notifyMoving(const WindowRect& rect)
    {
        if (_snappers.empty())
            return;
        prune();
        // A snapper may leave the map while it handles the message.
        std::vector<std::pair<QPointer<QWidget>, std::uint16_t>> docked;
        for (const auto& [handle, entry] : _snappers)
            if (entry.state.docked != 0)
                docked.emplace_back(entry.window, entry.state.side);
        for (auto& [window, side] : docked) {
            SnapMessage message(WM_PARENT_MOVING, nullptr, side, 0, rect);
            sendSnapMessage(window.data(), message);
        }
    }

    void notifyMoved()
    {
        if (_snappers.empty())
            return;
        prune();
        for (const auto& [handle, entry] : _snappers)
            postSnapMessage(entry.window.data(), std::make_unique<SnapMessage>(WM_PARENT_MOVED));
    }

    std::map<const QWidget*, Entry> _snappers;
    // The frame, in device pixels, that the snappers were last told of.
    QRect _toldFrame;
};

// ---- The snapping side ----

// A window that docks to a side of its parent when dragged close to it and follows the parent
// while docked. Its owner may dock it directly: set `docked` and `side`, then postDockStatus.
template <typename T>
class TSnapWnd : public T {
public:
    template <typename... Args>
    explicit TSnapWnd(Args&&... args) : T(std::forward<Args>(args)...)
    {
        initBorderMetrics();
        // Docked, it goes to its side of the parent as it is shown (showEvent), not where dialogs go.
        ormid::platform::qt::placesItselfWhenShown(*this);
        // The window manager does not tell when the user lets go of a dragged window: the window is
        // looked at each time it has stood still for a moment (DragEnd).
        _dragSettled.setSingleShot(true);
        _dragSettled.setInterval(kDragSettleMs);
        QObject::connect(&_dragSettled, &QTimer::timeout, this, [this] { dragStoodStill(); });
    }

    ~TSnapWnd() override
    {
        if (parentWnd)
            postSnapMessage(parentWnd.data(), std::make_unique<SnapMessage>(WM_REMOVE_SNAPPER, this));
    }

    // Places the window at its side of the parent (activating it) and tells the parent its state.
    void postDockStatus()
    {
        place(side, true);
        postSnapMessage(parentWnd.data(), std::make_unique<SnapMessage>(WM_DOCK_STATUS, this, 0, dockStatusParam()));
    }

    // The border width and snap distance of this platform: no composited borders.
    void initBorderMetrics()
    {
        compositionEnabled = 0;
        const BorderMetrics metrics = borderMetrics(false, std::nullopt);
        borderWidth = metrics.borderWidth;
        snapDistance = metrics.snapDistance;
    }

    // The end of a drag: a docked window goes to its side of the parent.
    void exitSizeMove()
    {
        if (docked)
            place(side, true);
    }

    QPointer<QWidget> parentWnd;
    int docked = 0;
    int snapDistance = 10;
    int borderWidth = 5;
    int side = DockNone;
    int compositionEnabled = 0;

protected:
    // The docked state after every snap check (the WM_NOTIFY_DOCK the window posts to itself).
    virtual void dockNotified(bool isDocked, int dockSide) {}

    bool event(QEvent* e) override
    {
        if (e->type() != SnapMessage::eventType())
            return T::event(e);
        const auto& message = static_cast<const SnapMessage&>(*e);
        if (message.id() == WM_SET_PARENTHWND) {
            if (message.window())
                parentWnd = message.window();
        } else if (message.id() == WM_PARENT_MOVED) {
            runSnapCheck(MovedBy::Program);
        } else if (message.id() == WM_PARENT_MOVING) {
            place(static_cast<int>(message.wParam()), false);
        } else if (message.id() == WM_NOTIFY_DOCK) {
            dockNotified(message.wParam() != 0, static_cast<int>(message.lParam()));
        }
        return true;
    }

    void showEvent(QShowEvent* e) override
    {
        // A docked window goes to its side before the window system shows it anywhere else.
        if (!e->spontaneous() && docked)
            moveToSide(side);
        T::showEvent(e);
    }

    void moveEvent(QMoveEvent* e) override
    {
        T::moveEvent(e);
        // Only a move of the shown window that the program did not make is a drag of the user's.
        const bool byUser = !_placing && this->isVisible() && _placed.movedByUser(this->geometry().topLeft());
        if (byUser) {
            _dragEnd.moved();
            _dragSettled.start();
        }
        runSnapCheck(byUser ? MovedBy::User : MovedBy::Program);
    }

private:
    static constexpr int kDragSettleMs = 150;

    void dragStoodStill()
    {
        namespace qt = ormid::platform::qt;
        switch (_dragEnd.stoodStill(qt::pointerButtonsHeld(), qt::placedAsRecorded(*this))) {
        case DragEnd::Step::Idle:
            return;
        case DragEnd::Step::Wait:
            break;
        case DragEnd::Step::Place:
            // A move that the window manager dropped is asked for again, not taken as done.
            qt::recordPlaceOnServer(*this);
            exitSizeMove();
            break;
        }
        _dragSettled.start();
    }

    std::intptr_t dockStatusParam() const { return static_cast<std::intptr_t>((docked ? 1 : 0) | (side << 16)); }

    void runSnapCheck(MovedBy movedBy)
    {
        if (!parentWnd)
            return;
        const SnapCheckResult result = snapCheck(windowRect(*parentWnd), windowRect(*this), snapDistance,
                                                 DockState{docked != 0, side}, movedBy);
        docked = result.state.docked ? 1 : 0;
        side = result.state.side;
        if (result.statusChanged)
            postSnapMessage(parentWnd.data(),
                            std::make_unique<SnapMessage>(WM_DOCK_STATUS, this, 0, dockStatusParam()));
        postSnapMessage(this, std::make_unique<SnapMessage>(WM_NOTIFY_DOCK, nullptr, docked, side));
    }

    // Moves the window's frame to a side of the parent's current frame, keeping it whole on the
    // parent's screen, in device pixels; false when there is no parent or no side.
    bool moveToSide(int dockSide)
    {
        if (!parentWnd)
            return false;
        namespace qt = ormid::platform::qt;
        const QRect parent = qt::deviceFrameGeometryOf(*parentWnd);
        const auto position = dockedPositionOnScreen(
            dockSide, windowRect(parent), windowRect(qt::deviceFrameGeometryOf(*this)),
            qt::deviceAvailableGeometryFor(parent), qt::deviceFrameMarginsOf(*parentWnd).top());
        if (!position)
            return false;
        // The moves reported while the window is put there are the program's too.
        _placing = true;
        _placed.placed(qt::moveDeviceFrameTo(*this, *position));
        _placing = false;
        return true;
    }

    // Moves the window's frame to a side of the parent's current frame, on top and shown.
    void place(int dockSide, bool activate)
    {
        if (!moveToSide(dockSide))
            return;
        if (!this->isVisible()) {
            const bool showWithoutActivating = this->testAttribute(Qt::WA_ShowWithoutActivating);
            this->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
            this->show();
            this->setAttribute(Qt::WA_ShowWithoutActivating, showWithoutActivating);
        }
        this->raise();
        if (activate)
            this->activateWindow();
    }

    QTimer _dragSettled;
    DragEnd _dragEnd;
    PlacedPositions _placed;
    bool _placing = false;
};
