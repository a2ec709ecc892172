#include "foundation/ui/PersistWindowPos.h"

#include "foundation/config/ConfigMgr.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/ScreenFit.h"
#include "platform/qt/WindowPlacement.h"
#include "platform/registry/AppProfile.h"
#include "platform/registry/Registry.h"
#include "platform/text/Format.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <optional>
#include <sstream>

namespace kem::windows::ui {
namespace {

using config::ConfigMgr;

constexpr wchar_t kRectangle[] = L"Rectangle";
constexpr wchar_t kIconized[] = L"Iconized";
constexpr wchar_t kMaximized[] = L"Maximized";

std::wstring storeKey(const std::wstring& section, const wchar_t* entry) { return section + L"." + entry; }

// A stored value of another type reads as missing.
template <typename T>
std::optional<T> storedValue(const std::wstring& key)
{
    T value{};
    try {
        if (ConfigMgr::instance().get(key, value))
            return value;
    } catch (const boost::bad_get&) {}
    return std::nullopt;
}

// Left, top, right and bottom, written as numbers separated by blanks; nothing when the text is
// anything else or the rectangle is empty.
std::optional<QRect> parseRectangle(const std::wstring& text)
{
    std::wistringstream words(text);
    std::array<int, 4> edges{};
    std::wstring word;
    for (int& edge : edges)
        if (!(words >> word) || !ormid::platform::qt::parseInt(word, edge))
            return std::nullopt;
    if (words >> word)
        return std::nullopt;
    const auto [left, top, right, bottom] = edges;
    if (right <= left || bottom <= top)
        return std::nullopt;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool onSomeScreen(const QRect& rectangle)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rectangle))
            return true;
    return false;
}

} // namespace

PersistWindowPos::PersistWindowPos(QWidget* window, std::wstring section, bool useConfigMgr)
    : _window(window), _section(std::move(section)), _useConfigMgr(useConfigMgr)
{}

void PersistWindowPos::save()
{
    if (!_window)
        return;
    const Qt::WindowStates state = _window->windowState();
    const bool minimised = state.testFlag(Qt::WindowMinimized);
    // A minimised window remembers whether it returns maximised.
    const bool maximised = state.testFlag(Qt::WindowMaximized);
    const QRect normal = _window->normalGeometry().isValid() ? _window->normalGeometry() : _window->geometry();
    const std::wstring rectangle =
        ormid::platform::text::format(std::wstring_view(L"%04d %04d %04d %04d"), normal.left(), normal.top(),
                                      normal.left() + normal.width(), normal.top() + normal.height())
            .value_or(std::wstring());

    if (_useConfigMgr) {
        ConfigMgr& store = ConfigMgr::instance();
        store.set(storeKey(_section, kRectangle), rectangle);
        store.set(storeKey(_section, kIconized), minimised);
        store.set(storeKey(_section, kMaximized), maximised);
        return;
    }
    // A position that is not kept only loses the place for the next start; the three values are
    // kept together or not at all.
    namespace reg = ormid::platform::registry;
    reg::HiveTransaction transaction(reg::HKEY_CURRENT_USER);
    (void)reg::writeProfileString(_section, kRectangle, rectangle);
    (void)reg::writeProfileInt(_section, kIconized, minimised ? 1 : 0);
    (void)reg::writeProfileInt(_section, kMaximized, maximised ? 1 : 0);
    (void)transaction.commit();
}

bool PersistWindowPos::load()
{
    if (!_window)
        return false;
    const std::wstring text = _useConfigMgr
                                  ? storedValue<std::wstring>(storeKey(_section, kRectangle)).value_or(std::wstring())
                                  : ormid::platform::registry::getProfileString(_section, kRectangle, L"");
    if (text.empty())
        return false;
    const std::optional<QRect> normal = parseRectangle(text);
    if (!normal || !onSomeScreen(*normal))
        return false;

    bool minimised = false;
    bool maximised = false;
    if (_useConfigMgr) {
        minimised = storedValue<bool>(storeKey(_section, kIconized)).value_or(false);
        maximised = storedValue<bool>(storeKey(_section, kMaximized)).value_or(false);
    } else {
        minimised = ormid::platform::registry::getProfileInt(_section, kIconized, 0) != 0;
        maximised = ormid::platform::registry::getProfileInt(_section, kMaximized, 0) != 0;
    }

    // A placement from another screen layout comes back inside the screen it lies on, its frame
    // with it. The stored rectangle is the client area's.
    namespace qt = ormid::platform::qt;
    const QMargins margins = qt::frameMarginsOf(*_window);
    const QRect available = qt::availableGeometryFor(normal->marginsAdded(margins));
    _window->setGeometry(QRect(qt::fittedClientPosition(*normal, margins, available), normal->size()));
    Qt::WindowStates state = Qt::WindowNoState;
    if (minimised) {
        // Shown minimised without being activated; restoring brings back the maximised state.
        _window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        state = Qt::WindowMinimized;
        if (maximised)
            state |= Qt::WindowMaximized;
    } else if (maximised) {
        state = Qt::WindowMaximized;
    }
    _window->setWindowState(state);
    return true;
}

} // namespace kem::windows::ui
