#pragma once

// The duties a dialog takes on as the program's frame, as pure functions: which command a menu
// selection tracks for the status-bar prompt, the prompt and the tooltip of a command's string,
// which popup items are disabled for want of a handler, and where the control bars and the other
// children go when a bar is shown or hidden.

#include <optional>
#include <string>
#include <string_view>

namespace ormid::vexa::frame {

// The idle prompt ("Ready") and the status bar's and toolbar's ids.
inline constexpr int kIdlePrompt = 57345;
inline constexpr int kToolBarId = 0xE800;
inline constexpr int kStatusBarId = 0xE801;
// Commands of the system range are never disabled for want of a handler.
inline constexpr int kFirstSystemCommand = 0xF000;

// Menu-selection flags.
inline constexpr unsigned kMenuClosed = 0xFFFF;
inline constexpr unsigned kMenuPopup = 0x0010;
inline constexpr unsigned kMenuBarBreak = 0x0020;
inline constexpr unsigned kMenuBreak = 0x0040;
inline constexpr unsigned kMenuSeparator = 0x0800;

// The command whose prompt a menu selection tracks: the idle prompt when the menu closed; 0 for no
// item, a separator, a popup or a break; a system command 0xF000..0xF1EF maps onto 0xEF00 and up.
int trackingIdForMenuSelect(int itemId, unsigned flags);

// A command string holds the status-bar prompt, a newline, then the tooltip.
std::wstring promptText(std::wstring_view commandString);
// The tooltip: the second newline-separated part, at most 80 characters.
std::wstring tipText(std::wstring_view commandString);

// Whether a popup's item is disabled when no target handles it.
bool disablesWithoutHandler(int id);

// A rectangle in client co-ordinates; right and bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// The control bars laid out in a client rectangle: the toolbar along the top, the status bar along
// the bottom, each at its height when shown; what they leave is the remaining rectangle.
struct BarLayout {
    std::optional<Rect> toolBar;
    std::optional<Rect> statusBar;
    Rect remaining;
};
BarLayout layoutBars(const Rect& client, std::optional<int> toolBarHeight, std::optional<int> statusBarHeight);

// How the dialog's children move and how its window grows.
struct FrameShift {
    int dx = 0;
    int dy = 0;
    int grow = 0;  // added to the window's width
    int growY = 0; // added to the window's height
    bool operator==(const FrameShift&) const = default;
};

// Room for the bars at start-up: children move by the remaining rectangle's offset, the window grows
// by what the bars take.
FrameShift controlBarRoom(const Rect& client, const Rect& remaining);
// The toolbar shown (or hidden): children move down (up) by its height, the window grows (shrinks)
// by it.
FrameShift toolBarToggle(bool nowVisible, int barHeight, const Rect& client, const Rect& remaining);
// The status bar shown (or hidden): nothing moves; the window grows (shrinks) by its height.
FrameShift statusBarToggle(bool nowVisible, int barHeight, const Rect& client, const Rect& remaining);

} // namespace ormid::vexa::frame
