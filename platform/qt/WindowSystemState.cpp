#include "platform/qt/WindowSystemState.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace ormid::platform::qt {
namespace {

struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

// Qt's connection to the X server; null on another platform.
xcb_connection_t* serverConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The window system's own window of a top-level widget; null while it has none.
QPlatformWindow* platformWindowOf(const QWidget& window)
{
    if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created) || !window.windowHandle())
        return nullptr;
    return window.windowHandle()->handle();
}

// Where the X server has the client area's top-left corner, in root co-ordinates; nothing without
// a server or a window on it.
std::optional<QPoint> clientCornerOnServer(const QPlatformWindow& platform)
{
    xcb_connection_t* connection = serverConnection();
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(platform.winId());
    const Reply<xcb_translate_coordinates_reply_t> corner(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, rootOf(connection), 0, 0), nullptr));
    if (!corner)
        return std::nullopt;
    return QPoint(corner->dst_x, corner->dst_y);
}

} // namespace

bool pointerButtonsHeld()
{
    xcb_connection_t* connection = serverConnection();
    if (!connection)
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootOf(connection)), nullptr));
    constexpr std::uint16_t kButtons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                       XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 |
                                       XCB_KEY_BUT_MASK_BUTTON_5;
    return pointer && (pointer->mask & kButtons) != 0;
}

bool placedAsRecorded(const QWidget& window)
{
    const QPlatformWindow* platform = platformWindowOf(window);
    if (!platform)
        return true;
    const std::optional<QPoint> onServer = clientCornerOnServer(*platform);
    return !onServer || *onServer == platform->geometry().topLeft();
}

void recordPlaceOnServer(QWidget& window)
{
    QPlatformWindow* platform = platformWindowOf(window);
    if (!platform)
        return;
    if (const std::optional<QPoint> onServer = clientCornerOnServer(*platform))
        // The record alone, as Qt keeps a reported move: the window is not asked to move.
        platform->QPlatformWindow::setGeometry(QRect(*onServer, platform->geometry().size()));
}

} // namespace ormid::platform::qt
