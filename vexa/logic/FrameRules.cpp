/*
 * Pure functions for a dialog acting as the program's frame. They map a menu selection to the
 * command whose prompt the status bar shows, and split a command string into prompt and tooltip.
 * They also compute the bar rectangles, and how the children move and the window grows when bars
 * appear. Callers feed the client and remaining rectangles from layoutBars into controlBarRoom and
 * the toggle functions.
 */
#include "vexa/logic/FrameRules.h"

namespace ormid::vexa::frame {

namespace {

constexpr int kLastMappedSystemCommand = 0xF1EF;
constexpr int kSystemPromptBase = 0xEF00;
constexpr std::size_t kMaxTipLength = 80;

} // namespace

int trackingIdForMenuSelect(int itemId, unsigned flags)
{
    // This test must come first: 0xFFFF has every flag bit set, so the separator and popup test
    // below would otherwise return 0.
    if (flags == kMenuClosed)
        return kIdlePrompt;
    if (itemId == 0 || (flags & (kMenuSeparator | kMenuPopup | kMenuBreak | kMenuBarBreak)) != 0)
        return 0;
    // Each block of 16 system commands shares one prompt. 0xF020 gives (0xF020 - 0xF000) / 16 = 2,
    // so the result is 0xEF02.
    if (itemId >= kFirstSystemCommand && itemId <= kLastMappedSystemCommand)
        return kSystemPromptBase + (itemId - kFirstSystemCommand) / 16;
    return itemId;
}

std::wstring promptText(std::wstring_view commandString)
{
    return std::wstring(commandString.substr(0, commandString.find(L'\n')));
}

std::wstring tipText(std::wstring_view commandString)
{
    const std::size_t newline = commandString.find(L'\n');
    if (newline == std::wstring_view::npos)
        return {};
    std::wstring_view tip = commandString.substr(newline + 1);
    tip = tip.substr(0, tip.find(L'\n'));
    // For "Open\nOpen a file\nmore" the tip is "Open a file"; a string without a newline has no
    // tip.
    return std::wstring(tip.substr(0, kMaxTipLength));
}

// The unsigned cast turns a negative id into a large value, so negative ids are never disabled.
bool disablesWithoutHandler(int id) { return static_cast<unsigned>(id) < static_cast<unsigned>(kFirstSystemCommand); }

BarLayout layoutBars(const Rect& client, std::optional<int> toolBarHeight, std::optional<int> statusBarHeight)
{
    BarLayout layout;
    layout.remaining = client;
    if (toolBarHeight) {
        layout.toolBar = Rect{client.left, client.top, client.right, client.top + *toolBarHeight};
        layout.remaining.top += *toolBarHeight;
    }
    if (statusBarHeight) {
        // Client {0,0,400,300} with heights 30 and 20 gives toolbar {0,0,400,30}, status bar
        // {0,280,400,300} and remaining {0,30,400,280}. controlBarRoom then yields dx 0, dy 30,
        // grow 0 and growY 50.
        layout.statusBar = Rect{client.left, client.bottom - *statusBarHeight, client.right, client.bottom};
        layout.remaining.bottom -= *statusBarHeight;
    }
    return layout;
}

FrameShift controlBarRoom(const Rect& client, const Rect& remaining)
{
    return {remaining.left - client.left, remaining.top - client.top, client.width() - remaining.width(),
            client.height() - remaining.height()};
}

FrameShift toolBarToggle(bool nowVisible, int barHeight, const Rect& client, const Rect& remaining)
{
    const int dy = nowVisible ? barHeight : -barHeight;
    return {remaining.left - client.left, dy, client.width() - remaining.width(), dy};
}

FrameShift statusBarToggle(bool nowVisible, int barHeight, const Rect& client, const Rect& remaining)
{
    const int dy = nowVisible ? barHeight : -barHeight;
    // The status bar sits at the bottom, so the children keep their place and only the window
    // height changes.
    return {0, 0, client.width() - remaining.width(), dy};
}

} // namespace ormid::vexa::frame
