/*
 * Supplies the pieces of window snapping: registered messages carried as a custom QEvent, and
 * geometry functions that decide when a window docks beside its parent, where it goes and how it
 * stays on screen. snapCheck gives the dock state after a move. dockedPosition and
 * dockedPositionOnScreen turn a side into a top-left corner, falling back to keptOverParent, which
 * fits that corner into the available area without covering the parent's title bar.
 * PlacedPositions and DragEnd are small state holders that a caller feeds, to tell its own
 * placements from the user's moves and to re-place a window after a drag. borderMetrics gives the
 * border width and snap distance.
 */
#include "controls/SnapDocking.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

using ormid::platform::messaging::MessageId;
using ormid::platform::messaging::registerMessage;

// Each message id is obtained at static initialisation of this file.
const MessageId WM_SET_PARENTHWND = registerMessage(L"WM_SET_PARENTHWND-{72E6B91C-883A-40EC-BB7E-EF22D2D44644}");
const MessageId WM_DOCK_STATUS = registerMessage(L"WM_DOCK_STATUS-{42A7A1C5-08E5-465B-9AFC-274B92820F39}");
const MessageId WM_REMOVE_SNAPPER = registerMessage(L"WM_REMOVE_SNAPPER-{A1EA49C2-4DFF-4445-BD07-294139784C28}");
const MessageId WM_PARENT_MOVING = registerMessage(L"WM_PARENT_MOVING-{01F9BEC8-CF50-4B27-B4AB-83D185F8DEA8}");
const MessageId WM_PARENT_MOVED = registerMessage(L"WM_PARENT_MOVED-{E4E3571F-50D7-4C45-AC60-33E457A51F37}");
const MessageId WM_NOTIFY_DOCK = registerMessage(L"WM_NOTIFY_DOCK-{5C6C61BF-AF27-43F3-9296-AE3C58D225D0}");

namespace {

// The leading decimal number of a text (blanks and a sign allowed before it); 0 when there is none.
int leadingNumber(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long long value = 0;
    // The value is clamped at 2^31 while accumulating, so a long digit run cannot overflow.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - L'0'), 0x80000000LL);
    // "-2147483648" stays exact; positive values are capped at 2147483647.
    return static_cast<int>(negative ? -value : std::min<long long>(value, 0x7FFFFFFF));
}

bool within(int value, int low, int high) { return value >= low && value <= high; }

} // namespace

WindowRect windowRect(const QWidget& widget) { return windowRect(ormid::platform::qt::frameGeometryOf(widget)); }

WindowRect windowRect(const QRect& frame)
{
    // Right and bottom are exclusive: x 10 with width 100 gives right 110.
    return WindowRect{frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()};
}

QEvent::Type SnapMessage::eventType()
{
    // The type is registered on the first call only, so every SnapMessage shares it.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

SnapMessage::SnapMessage(MessageId id, QWidget* window, std::intptr_t wParam, std::intptr_t lParam, WindowRect rect)
    : QEvent(eventType()), _id(id), _handle(window), _window(window), _wParam(wParam), _lParam(lParam), _rect(rect)
{}

void sendSnapMessage(QWidget* target, SnapMessage& message)
{
    // Delivered synchronously, and the caller keeps ownership of the message; a null target is
    // skipped.
    if (target)
        QCoreApplication::sendEvent(target, &message);
}

void postSnapMessage(QWidget* target, std::unique_ptr<SnapMessage> message)
{
    // postEvent takes ownership of the event, hence the release; with a null target the unique_ptr
    // deletes the message.
    if (target)
        QCoreApplication::postEvent(target, message.release());
}

SnapCheckResult snapCheck(const WindowRect& parent, const WindowRect& own, int snapDistance, DockState current,
                          MovedBy movedBy)
{
    // Each distance pairs a parent edge with the facing edge of the window: for example,
    // parent.right 500 and own.left 507 give right 7.
    const int right = std::abs(parent.right - own.left);
    const int left = std::abs(parent.left - own.right);
    const int bottom = std::abs(parent.bottom - own.top);
    const int top = std::abs(parent.top - own.bottom);
    const int nearest = std::min({right, left, bottom, top});

    SnapCheckResult result{current, false};
    // Far from every side, a docked window is undocked only by the user's move; a move made by the
    // program keeps the state.
    if (nearest > snapDistance) {
        if (current.docked && movedBy == MovedBy::User) {
            result.state = DockState{false, DockNone};
            result.statusChanged = true;
        }
        return result;
    }
    // Already docked and still near: the state is kept whatever side is nearest.
    if (current.docked)
        return result;

    const int h = snapDistance;
    // An overlap test with the range shifted up by h. For example, parent top 100, bottom 400 and
    // h 15 accept own.top or own.bottom in [85, 385].
    const bool besideVertically =
        within(own.top, parent.top - h, parent.bottom - h) || within(own.bottom, parent.top - h, parent.bottom - h);
    const bool besideHorizontally =
        within(own.left, parent.left - h, parent.right - h) || within(own.right, parent.left - h, parent.right - h);
    // The nearest side (ties: right, left, bottom, top) is the only one tried.
    int dockSide = DockNone;
    if (nearest == right)
        dockSide = besideVertically ? DockRight : DockNone;
    else if (nearest == left)
        dockSide = besideVertically ? DockLeft : DockNone;
    else if (nearest == bottom)
        dockSide = besideHorizontally ? DockBottom : DockNone;
    else
        dockSide = besideHorizontally ? DockTop : DockNone;
    // When the nearest side fails its overlap test, the state is returned unchanged with no status
    // change.
    if (dockSide != DockNone) {
        result.state = DockState{true, dockSide};
        result.statusChanged = true;
    }
    return result;
}

std::optional<QPoint> dockedPosition(int side, const WindowRect& parent, const WindowRect& own)
{
    switch (side) {
    case DockLeft: return QPoint(parent.left - own.width(), parent.top);
    case DockRight: return QPoint(parent.right, parent.top);
    case DockTop: return QPoint(parent.left, parent.top - own.height());
    case DockBottom: return QPoint(parent.left, parent.bottom);
    default: return std::nullopt;
    }
}

std::optional<QPoint> dockedPositionOnScreen(int side, const WindowRect& parent, const WindowRect& own,
                                             const QRect& available, int parentTitleBar)
{
    const std::optional<QPoint> preferred = dockedPosition(side, parent, own);
    // With no dock side, or no known screen area, the unadjusted position is returned.
    if (!preferred || available.isEmpty())
        return preferred;
    const QSize size(own.width(), own.height());
    const auto fits = [&](const QPoint& corner) {
        return ormid::platform::qt::fitsInside(QRect(corner, size), available);
    };
    if (fits(*preferred))
        return preferred;
    // The mirror side is tried next and is used only if it fits wholly.
    const int opposite = side == DockLeft    ? DockRight
                         : side == DockRight ? DockLeft
                         : side == DockTop   ? DockBottom
                                             : DockTop;
    if (const std::optional<QPoint> other = dockedPosition(opposite, parent, own); other && fits(*other))
        return other;
    // Neither side fits, so the preferred corner is pulled on screen instead.
    return keptOverParent(*preferred, size, parent, parentTitleBar, available);
}

QPoint keptOverParent(QPoint beside, QSize size, const WindowRect& parent, int parentTitleBar, const QRect& available)
{
    const QPoint kept = ormid::platform::qt::fittedPosition(QRect(beside, size), available);
    const int clientTop = parent.top + parentTitleBar;
    // Whether the fitted window overlaps the parent horizontally.
    const bool acrossTheParent = kept.x() < parent.right && kept.x() + size.width() > parent.left;
    // Whether it overlaps, vertically, the band from the parent's top down to its client area.
    const bool overTheTitleBar = std::max(kept.y(), parent.top) < std::min(kept.y() + size.height(), clientTop);
    if (!acrossTheParent || !overTheTitleBar)
        return kept;
    // The lowest top that keeps the window inside; QRect::bottom is inclusive, hence the + 1.
    const int lowest = available.bottom() + 1 - size.height();
    // With no area to fit into, or room below, the window goes just under the parent's title bar.
    if (available.isEmpty() || clientTop <= lowest)
        return QPoint(kept.x(), clientTop);
    // Otherwise it goes above the parent when that stays on screen.
    if (const int above = parent.top - size.height(); above >= available.top())
        return QPoint(kept.x(), above);
    // As the last resort, the window is pushed as low as it can stay visible.
    return QPoint(kept.x(), std::max(kept.y(), lowest));
}

void PlacedPositions::placed(QPoint position)
{
    // At most kKept positions are remembered; the oldest is dropped first.
    if (_positions.size() == kKept)
        _positions.pop_front();
    _positions.push_back(position);
}

bool PlacedPositions::movedByUser(QPoint position)
{
    // A position the program placed is not a user move; any other clears the history so that stale
    // placements cannot match later.
    if (std::find(_positions.begin(), _positions.end(), position) != _positions.end())
        return false;
    _positions.clear();
    return true;
}

void DragEnd::moved()
{
    // Each move restarts the watch with no placements counted.
    _watching = true;
    _placements = 0;
}

DragEnd::Step DragEnd::stoodStill(bool buttonsHeld, bool placedAsRecorded)
{
    if (!_watching)
        return Step::Idle;
    if (buttonsHeld)
        return Step::Wait;
    // Watching stops once a placement is seen to have held, or after kPlacements tries; until
    // then, each still step with no button held asks for another placement.
    if ((_placements > 0 && placedAsRecorded) || _placements == kPlacements) {
        _watching = false;
        return Step::Idle;
    }
    ++_placements;
    return Step::Place;
}

BorderMetrics borderMetrics(bool compositionEnabled, const std::optional<std::wstring>& paddedBorderWidth)
{
    BorderMetrics metrics;
    // Without composition the default-constructed metrics are returned.
    if (!compositionEnabled)
        return metrics;
    // The stored width is in twips, negative: -15 twips make one pixel.
    metrics.borderWidth = paddedBorderWidth ? leadingNumber(*paddedBorderWidth) / -15 : 5;
    // For example, a stored "-60" gives a 4 px border and a snap distance of 14; with no stored
    // value, 5 px and 15.
    metrics.snapDistance = metrics.borderWidth + 10;
    return metrics;
}
