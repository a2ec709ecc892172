#pragma once

// What the window manager reports of a test's windows, read over a connection of the test's own
// to the X server (never through Qt, whose idea of a frame is what is under test), and the user's
// mouse and keyboard as the server's input extension (XTest) plays them: a press on a title bar
// reaches the window manager exactly as a user's would. Every figure is in the screen's device
// pixels. UI thread only; the waits run the Qt event loop.

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ormid::testing {

// A top-level window as the window manager has it.
struct ManagedWindow {
    bool mapped = false;  // viewable on the screen
    QRect client;         // the client area in root co-ordinates
    QMargins extents;     // _NET_FRAME_EXTENTS: the frame the window manager drew around it
    bool maximized = false; // _NET_WM_STATE names it maximized in both directions
    QRect frame() const { return client.marginsAdded(extents); }
    bool operator==(const ManagedWindow&) const = default;
};

// "WxH+X+Y", as X11 tools write a window's geometry.
inline std::string geometryText(const QRect& rect)
{
    const auto offset = [](int value) { return (value < 0 ? "" : "+") + std::to_string(value); };
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + offset(rect.x()) + offset(rect.y());
}

class X11Session {
public:
    explicit X11Session(const std::string& display = {})
        : _connection(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(_connection))
            throw std::runtime_error("no X server to ask");
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
        _frameExtents = atom("_NET_FRAME_EXTENTS");
        _workArea = atom("_NET_WORKAREA");
        _state = atom("_NET_WM_STATE");
        _maximizedAcross = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        _maximizedDown = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    }

    ~X11Session() { xcb_disconnect(_connection); }

    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // The window of a top-level widget; nothing when it has none on the server.
    std::optional<ManagedWindow> window(const QWidget& widget) const
    {
        if (!widget.testAttribute(Qt::WA_WState_Created))
            return std::nullopt;
        return window(static_cast<xcb_window_t>(widget.winId()));
    }

    std::optional<ManagedWindow> window(xcb_window_t id) const
    {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(_connection, xcb_get_window_attributes(_connection, id), nullptr));
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, id), nullptr));
        const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            _connection, xcb_translate_coordinates(_connection, id, _root, 0, 0), nullptr));
        if (!attributes || !geometry || !origin)
            return std::nullopt;
        ManagedWindow managed;
        managed.mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        managed.client = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        const std::vector<std::uint32_t> extents = cardinals(id, _frameExtents, 4);
        if (extents.size() == 4)
            managed.extents = QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                       static_cast<int>(extents[1]), static_cast<int>(extents[3]));
        const std::vector<std::uint32_t> state = values(id, _state, XCB_ATOM_ATOM, 32);
        const auto has = [&state](xcb_atom_t wanted) {
            return std::find(state.begin(), state.end(), wanted) != state.end();
        };
        managed.maximized = has(_maximizedAcross) && has(_maximizedDown);
        return managed;
    }

    // Where the program last asked for the window's frame to go: the position in its WM_NORMAL_HINTS
    // taken by the gravity it gives (static: the client area's corner, the frame `extents` further
    // out; north-west or none: the frame's corner). A window manager may move a frame asked for
    // outside the work area back into it, or may not: this is what the program asked, whatever the
    // manager then did. Nothing when the window asked for no position.
    std::optional<QPoint> requestedFrameCorner(const QWidget& widget, const QMargins& extents) const
    {
        if (!widget.testAttribute(Qt::WA_WState_Created))
            return std::nullopt;
        // flags, x, y, width, height, ..., win_gravity (the 18th value)
        const std::vector<std::uint32_t> hints =
            values(static_cast<xcb_window_t>(widget.winId()), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18);
        constexpr std::uint32_t kUserPosition = 1, kProgramPosition = 4, kGravity = 512;
        constexpr std::uint32_t kStaticGravity = 10;
        if (hints.size() < 18 || !(hints[0] & (kUserPosition | kProgramPosition)))
            return std::nullopt;
        const QPoint asked(static_cast<std::int32_t>(hints[1]), static_cast<std::int32_t>(hints[2]));
        if ((hints[0] & kGravity) && hints[17] == kStaticGravity)
            return asked - QPoint(extents.left(), extents.top());
        return asked;
    }

    // The work area of the first desktop (_NET_WORKAREA): the screen less the panels.
    QRect workArea() const
    {
        const std::vector<std::uint32_t> area = cardinals(_root, _workArea, 4);
        if (area.size() != 4)
            return {};
        return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                     static_cast<int>(area[3]));
    }

    // Waits, running the event loop, until the widget's window is mapped and framed by the window
    // manager and has stood still for a moment (the manager places and Qt may move it again); the
    // window as it then stands, or nothing when that never happens within the bound.
    std::optional<ManagedWindow> settled(const QWidget& widget) const
    {
        std::optional<std::vector<ManagedWindow>> all = settled(std::vector<const QWidget*>{&widget});
        return all ? std::optional<ManagedWindow>(all->front()) : std::nullopt;
    }

    // The same for several windows shown together: they have all stood still for the moment at once.
    std::optional<std::vector<ManagedWindow>> settled(const std::vector<const QWidget*>& widgets) const
    {
        std::vector<ManagedWindow> last;
        int still = 0;
        const bool done = eventually([&] {
            std::vector<ManagedWindow> now;
            for (const QWidget* widget : widgets) {
                const std::optional<ManagedWindow> one = window(*widget);
                if (!one || !one->mapped || one->extents.isNull())
                    break;
                now.push_back(*one);
            }
            const bool framed = now.size() == widgets.size();
            still = framed && now == last ? still + 1 : 0;
            last = std::move(now);
            return still >= kStillPolls;
        });
        return done ? std::optional(std::move(last)) : std::nullopt;
    }

    // Waits until the widget's window is unmapped (or gone); false when it stays on the screen.
    bool unmapped(const QWidget& widget) const
    {
        return eventually([&] {
            const std::optional<ManagedWindow> now = window(widget);
            return !now || !now->mapped;
        });
    }

    // ---- the user's hands ----

    // A press of the left button at `from`, the pointer dragged in steps to `to`, and the release.
    void drag(QPoint from, QPoint to)
    {
        press(from);
        moveTo(to);
        release();
    }

    // The parts of a drag, for a user who pauses between them: the left button pressed at `at` and
    // held, the pointer moved in steps from where it is to `to`, the button let go.
    void press(QPoint at)
    {
        movePointer(at);
        button(XCB_BUTTON_PRESS, 1);
    }

    void moveTo(QPoint to)
    {
        const QPoint from = _pointer;
        constexpr int kSteps = 12;
        for (int step = 1; step <= kSteps; ++step)
            movePointer(from + (to - from) * step / kSteps);
    }

    void release() { button(XCB_BUTTON_RELEASE, 1); }

    void click(QPoint at)
    {
        movePointer(at);
        button(XCB_BUTTON_PRESS, 1);
        button(XCB_BUTTON_RELEASE, 1);
    }

    // Asks the window manager to close the widget's window, as a taskbar's Close does
    // (_NET_CLOSE_WINDOW): the manager sends the window its close request. Unlike a key chord, no
    // focus and no key bindings are involved.
    void askToClose(const QWidget& widget)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(widget.winId());
        message.type = atom("_NET_CLOSE_WINDOW");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2; // on the user's behalf
        (void)xcb_send_event(_connection, 0, _root,
                             XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                             reinterpret_cast<const char*>(&message));
        settle();
    }

    // Presses the keys of the keysyms in order and lets them go in reverse (a chord such as Alt+F4).
    void chord(const std::vector<std::uint32_t>& keysyms)
    {
        std::vector<xcb_keycode_t> codes;
        for (const std::uint32_t keysym : keysyms)
            codes.push_back(keycodeOf(keysym));
        for (const xcb_keycode_t code : codes)
            input(XCB_KEY_PRESS, code);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            input(XCB_KEY_RELEASE, *it);
    }

    static bool eventually(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(
            [&] {
                if (condition())
                    return true;
                QTest::qWait(kPollMs);
                return false;
            },
            kPatienceMs * waitScale());
    }

private:
    static constexpr int kPatienceMs = 10000;
    static constexpr int kPollMs = 25;
    // Polls a window must keep still to count as placed.
    static constexpr int kStillPolls = 6;

    struct Free {
        void operator()(void* reply) const { std::free(reply); }
    };
    template <typename T>
    using Reply = std::unique_ptr<T, Free>;

    xcb_atom_t atom(const char* name) const
    {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(_connection,
                                  xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, std::uint32_t count) const
    {
        return values(window, property, XCB_ATOM_CARDINAL, count);
    }

    // Up to `count` 32-bit values of a window's property of the type.
    std::vector<std::uint32_t> values(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                      std::uint32_t count) const
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            _connection, xcb_get_property(_connection, 0, window, property, type, 0, count), nullptr));
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }

    void movePointer(QPoint to)
    {
        _pointer = to;
        (void)xcb_test_fake_input(_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, _root,
                                  static_cast<std::int16_t>(to.x()), static_cast<std::int16_t>(to.y()), 0);
        settle();
    }

    void button(std::uint8_t type, std::uint8_t number) { input(type, number); }

    void input(std::uint8_t type, std::uint8_t detail)
    {
        (void)xcb_test_fake_input(_connection, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        settle();
    }

    // Lets the server, the window manager and the program take in one step of the input.
    void settle()
    {
        xcb_flush(_connection);
        roundTrip();
        QTest::qWait(kPollMs);
    }

    void roundTrip()
    {
        std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr));
    }

    xcb_keycode_t keycodeOf(std::uint32_t keysym) const
    {
        const xcb_setup_t* setup = xcb_get_setup(_connection);
        const std::uint8_t first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        const Reply<xcb_get_keyboard_mapping_reply_t> mapping(
            xcb_get_keyboard_mapping_reply(
                _connection, xcb_get_keyboard_mapping(_connection, first, static_cast<std::uint8_t>(count)), nullptr));
        if (!mapping)
            throw std::runtime_error("no keyboard mapping");
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        for (int code = 0; code < count; ++code)
            for (int column = 0; column < perCode; ++column)
                if (syms[code * perCode + column] == keysym)
                    return static_cast<xcb_keycode_t>(first + code);
        throw std::runtime_error("no key gives keysym " + std::to_string(keysym));
    }

    xcb_connection_t* _connection;
    xcb_window_t _root = XCB_WINDOW_NONE;
    xcb_atom_t _frameExtents = XCB_ATOM_NONE;
    xcb_atom_t _workArea = XCB_ATOM_NONE;
    xcb_atom_t _state = XCB_ATOM_NONE;
    xcb_atom_t _maximizedAcross = XCB_ATOM_NONE;
    xcb_atom_t _maximizedDown = XCB_ATOM_NONE;
    QPoint _pointer; // where the pointer was last moved to
};

} // namespace ormid::testing
