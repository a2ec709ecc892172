#pragma once

// Whether a program can show its windows: the window system Qt would use must find its display.
// Without one Qt ends the process with an abort; the programs check first and end with one line
// instead.
//
//     if (!displayAvailable(argc, argv)) {
//         std::cerr << noDisplayLine("Vexa", "scripts/run-vexa.sh") << '\n';
//         return 1;
//     }

#include <string>
#include <string_view>

namespace ormid::platform::qt {

// Whether one of the window systems named can reach its display. `platforms` is Qt's list
// ("name[:options];name..."); empty stands for the desktop's default, X11 or Wayland. X11 ("xcb")
// needs `x11Display` (DISPLAY), Wayland ("wayland...") needs `waylandDisplay` (WAYLAND_DISPLAY);
// any other window system (offscreen, a frame buffer, a remote one) is taken as reachable.
bool displayReachable(std::string_view platforms, std::string_view x11Display, std::string_view waylandDisplay);

// The same for the program: the window systems of its "-platform" argument, else of
// QT_QPA_PLATFORM, with the displays of the environment.
bool displayAvailable(int argc, char** argv);

// The line a program gives when it finds no display: what is missing and how its run script shows
// it anyway.
std::string noDisplayLine(std::string_view program, std::string_view runScript);

} // namespace ormid::platform::qt
