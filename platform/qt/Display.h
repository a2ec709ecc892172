#pragma once

// Whether a program can show its windows: the window system Qt would use must reach its display.
// Without one, or with one that does not answer, Qt ends the process with an abort; the programs
// check first and end with one line instead.
//
//     const DisplayCheck display = checkDisplay(argc, argv);
//     if (!display.reachable()) {
//         std::cerr << displayProblemLine("Vexa", "scripts/run-vexa.sh", display) << '\n';
//         return 1;
//     }

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ormid::platform::qt {

// How a display is tried: whether the X11 display of that name, or the Wayland socket at that path,
// takes a connection (closed again at once).
struct DisplayProbe {
    std::function<bool(const std::string& name)> x11;
    std::function<bool(const std::string& socketPath)> wayland;
};

// The probe of the system: an X11 connection through xcb, a connection to the Wayland socket.
DisplayProbe systemDisplayProbe();

// What decides the display: `platforms` is Qt's list of window systems ("name[:options];name...";
// empty stands for the desktop's default, X11 or Wayland); `x11Display` is DISPLAY (or Qt's
// "-display"), `waylandDisplay` WAYLAND_DISPLAY and `runtimeFolder` XDG_RUNTIME_DIR.
struct DisplaySettings {
    std::string_view platforms;
    std::string_view x11Display;
    std::string_view waylandDisplay;
    std::string_view runtimeFolder;
};

struct DisplayCheck {
    enum class Outcome {
        Reachable, // a window system of the list reaches its display, or needs none
        NoneNamed, // the window systems of the list need a display and none is named
        NoAnswer,  // the displays named did not take a connection
    };
    Outcome outcome = Outcome::NoneNamed;
    // With NoAnswer: the displays tried, as named, in the order of the list.
    std::vector<std::string> silent;

    bool reachable() const { return outcome == Outcome::Reachable; }
};

// The window systems of the list in order: X11 ("xcb") tries its display, Wayland ("wayland...")
// its socket; any other window system (offscreen, a frame buffer, a remote one) needs no display.
// The first that reaches its display decides; a display is tried once.
DisplayCheck checkDisplay(const DisplaySettings& settings, const DisplayProbe& probe);

// The same for the program: the window systems of its "-platform" argument, else of
// QT_QPA_PLATFORM; the X11 display of its "-display" argument, else of DISPLAY; the Wayland display
// of the environment.
DisplayCheck checkDisplay(int argc, char** argv, const DisplayProbe& probe = systemDisplayProbe());

// The path of the Wayland display's socket: the name itself when absolute, else the name in the
// runtime folder; empty when it has no runtime folder to be in.
std::string waylandSocketPath(std::string_view name, std::string_view runtimeFolder);

// The line a program gives when it finds no display: what is missing and how its run script shows
// it anyway.
std::string noDisplayLine(std::string_view program, std::string_view runScript);
// The line when the displays named did not answer.
std::string silentDisplayLine(std::string_view program, std::string_view runScript,
                              const std::vector<std::string>& displays);
// The line for a check that did not reach a display: one of the two above.
std::string displayProblemLine(std::string_view program, std::string_view runScript, const DisplayCheck& check);

} // namespace ormid::platform::qt
