#pragma once

// X11 displays for tests: a display number that no server on this machine serves (neither its lock
// file nor a socket of that number exists, in the file system or the abstract namespace), and a
// program run against such a display.

#include "support/ChildProcess.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ormid::testing {

inline bool x11DisplayInUse(int number)
{
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") || std::filesystem::exists(socket))
        return true;
    // Listening sockets of the machine, one a line with the path (abstract ones start with "@") last.
    const std::string sockets = fileText("/proc/net/unix");
    for (std::size_t at = sockets.find(socket); at != std::string::npos; at = sockets.find(socket, at + 1)) {
        const std::size_t end = at + socket.size();
        if (end == sockets.size() || sockets[end] == '\n')
            return true;
    }
    return false;
}

// ":N" for the first number from `first` up that nobody serves. Tests that start a server of their
// own look in a range of their own, so that no other test finds its number free in the meantime.
inline std::string unservedX11Display(int first = 59)
{
    int number = first;
    while (x11DisplayInUse(number))
        ++number;
    return ":" + std::to_string(number);
}

// Runs a program of the build with DISPLAY naming an X11 display nobody serves, under the desktop's
// default window system and under X11 chosen, and expects it to end by itself with status 1 after
// writing exactly the line `lineFor` gives for that display.
inline void expectEndWithSilentDisplay(const std::string& program,
                                       const std::function<std::string(const std::string& display)>& lineFor)
{
    const std::string display = unservedX11Display();
    for (const std::optional<std::string>& platform : {std::optional<std::string>(), std::optional<std::string>("xcb")}) {
        SCOPED_TRACE("QT_QPA_PLATFORM=" + platform.value_or("(unset)"));
        expectEndWithDisplayLine(
            program, {{"QT_QPA_PLATFORM", platform}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}},
            lineFor(display));
    }
}

} // namespace ormid::testing
