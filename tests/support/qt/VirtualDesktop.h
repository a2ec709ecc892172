#pragma once

// A desktop of the test's own: a virtual X server (Xvfb) of one screen with a window manager on it,
// as a user's session has, so that tests see what only a window manager does: windows framed,
// mapped, placed and moved by it. Two managers that behave unlike each other: openbox, and xfwm4
// (it ignores a program's moves while it runs the user's drag of a title bar and places windows
// without a position its own way), which keeps its settings service on a session bus of the
// desktop's own. The server picks a display number nobody serves (-displayfd), so desktops of tests
// that run at once never meet. Every process ends with the object, or with the test program.

#include <QSize>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <poll.h>
#include <xcb/xcb.h>

namespace ormid::testing {

enum class WindowManager { Openbox, Xfwm4 };

inline const char* nameOf(WindowManager manager) { return manager == WindowManager::Xfwm4 ? "xfwm4" : "openbox"; }

// The manager of a name as nameOf gives it; nothing for another name.
inline std::optional<WindowManager> windowManagerNamed(std::string_view name)
{
    for (const WindowManager manager : {WindowManager::Openbox, WindowManager::Xfwm4})
        if (name == nameOf(manager))
            return manager;
    return std::nullopt;
}

class VirtualDesktop {
public:
    // Starts the server with a screen of `size` (device pixels) and the window manager on it; throws
    // std::runtime_error, naming what failed, when either does not come up.
    explicit VirtualDesktop(QSize size, WindowManager manager = WindowManager::Openbox) : _manager(manager)
    {
        startServer(size);
        startWindowManager();
    }

    ~VirtualDesktop()
    {
        stop(_windowManager);
        stop(_bus);
        stop(_server);
    }

    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // ":N", for DISPLAY.
    const std::string& display() const { return _display; }

private:
    static constexpr auto kStartBound = std::chrono::seconds(20);

    // Starts a program; `keepOpen` is a descriptor it inherits, `quiet` sends its output nowhere
    // (for one whose own children, which may outlive it, would hold the test's output open).
    static pid_t spawn(const std::vector<std::string>& words, int keepOpen = -1, bool quiet = false)
    {
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            // The child: a session of its own, so no signal of the test's terminal reaches it; it
            // ends with the test program however that ends (a sanitizer's report ends it without
            // running a destructor), so that no server outlives it holding the output that ctest
            // reads until the test times out.
            setsid();
            if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
                _exit(127);
            std::vector<char*> argv;
            for (const std::string& word : words)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            if (quiet) {
                const int nowhere = open("/dev/null", O_RDWR);
                for (int fd = 0; fd < 3; ++fd)
                    if (fd != keepOpen)
                        dup2(nowhere, fd);
            }
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != keepOpen)
                    close(fd);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (pid < 0)
            throw std::runtime_error("cannot start " + words.front());
        return pid;
    }

    static void stop(std::optional<pid_t>& pid)
    {
        if (!pid)
            return;
        kill(*pid, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (waitpid(*pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(*pid, SIGKILL);
                waitpid(*pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid.reset();
    }

    // Reads what a program just started writes to the pipe's far end until its end of line; the
    // pipe is closed. Empty when it writes nothing in time.
    static std::string firstLine(int (&pipeEnds)[2])
    {
        close(pipeEnds[1]);
        std::string line;
        pollfd reader{pipeEnds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + kStartBound;
        while (std::chrono::steady_clock::now() < deadline) {
            if (poll(&reader, 1, 100) <= 0)
                continue;
            char c = 0;
            const ssize_t got = read(pipeEnds[0], &c, 1);
            if (got <= 0 || c == '\n')
                break;
            line += c;
        }
        close(pipeEnds[0]);
        return line;
    }

    void startServer(QSize size)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("no pipe for the X server's display number");
        const std::string screen =
            std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24";
        _server = spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", screen, "-nolisten",
                         "tcp", "-noreset"},
                        pipeEnds[1]);
        // The server writes its display number once it accepts connections.
        const std::string number = firstLine(pipeEnds);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start (is it installed?)");
        _display = ":" + number;
    }

    // A session bus of the desktop's own, for a window manager that keeps its settings behind one;
    // its address.
    std::string startBus()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("no pipe for the bus address");
        _bus = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=" + std::to_string(pipeEnds[1])},
                     pipeEnds[1], true);
        const std::string address = firstLine(pipeEnds);
        if (address.empty())
            throw std::runtime_error("dbus-daemon did not start (is it installed?)");
        return address;
    }

    std::vector<std::string> windowManagerCommand()
    {
        if (_manager == WindowManager::Xfwm4)
            return {"env", "DISPLAY=" + _display, "DBUS_SESSION_BUS_ADDRESS=" + startBus(), "NO_AT_BRIDGE=1",
                    "xfwm4", "--compositor=off", "--sm-client-disable"};
        return {"env", "DISPLAY=" + _display, "openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"};
    }

    void startWindowManager()
    {
        _windowManager = spawn(windowManagerCommand());
        const auto deadline = std::chrono::steady_clock::now() + kStartBound;
        while (std::chrono::steady_clock::now() < deadline) {
            if (windowManagerRuns()) {
                waitUntilWindowsAreFramed(deadline);
                return;
            }
            int status = 0;
            if (waitpid(*_windowManager, &status, WNOHANG) == *_windowManager) {
                _windowManager.reset();
                throw std::runtime_error(std::string(nameOf(_manager)) + " ended at once (is it installed?)");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        throw std::runtime_error(std::string(nameOf(_manager)) + " did not take the screen");
    }

    // Whether a window manager has announced itself on the root window (_NET_SUPPORTING_WM_CHECK)
    // and has finished its start (it names the work area last).
    bool windowManagerRuns() const
    {
        xcb_connection_t* connection = xcb_connect(_display.c_str(), nullptr);
        const bool runs = !xcb_connection_has_error(connection) &&
                          rootHas(connection, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, 1) &&
                          rootHas(connection, "_NET_WORKAREA", XCB_ATOM_CARDINAL, 4);
        xcb_disconnect(connection);
        return runs;
    }

    // Waits until the window manager frames windows: having announced itself, it may still be
    // starting and miss a window mapped meanwhile, which then never shows. A window of the desktop's
    // own is mapped, again while it is not framed, until the manager frames it (_NET_FRAME_EXTENTS);
    // it goes before any test's window comes.
    void waitUntilWindowsAreFramed(std::chrono::steady_clock::time_point deadline) const
    {
        xcb_connection_t* connection = xcb_connect(_display.c_str(), nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            throw std::runtime_error("no connection to the X server");
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t probe = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        bool framed = false;
        while (!framed && std::chrono::steady_clock::now() < deadline) {
            xcb_map_window(connection, probe);
            xcb_flush(connection);
            for (int poll = 0; poll < 10 && !framed; ++poll) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                framed = windowHas(connection, probe, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
            }
        }
        xcb_destroy_window(connection, probe);
        xcb_flush(connection);
        xcb_disconnect(connection);
        if (!framed)
            throw std::runtime_error(std::string(nameOf(_manager)) + " frames no window");
    }

    // Whether the root window holds at least `count` 32-bit values of the property.
    static bool rootHas(xcb_connection_t* connection, const char* name, xcb_atom_t type, std::uint32_t count)
    {
        return windowHas(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, name, type, count);
    }

    // Whether a window holds at least `count` 32-bit values of the property.
    static bool windowHas(xcb_connection_t* connection, xcb_window_t window, const char* name, xcb_atom_t type,
                          std::uint32_t count)
    {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        bool has = false;
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, atom->atom, type, 0, count), nullptr);
            has = property && property->format == 32 &&
                  static_cast<std::uint32_t>(xcb_get_property_value_length(property)) >= count * 4;
            std::free(property);
        }
        std::free(atom);
        return has;
    }

    WindowManager _manager;
    std::optional<pid_t> _server;
    std::optional<pid_t> _bus;
    std::optional<pid_t> _windowManager;
    std::string _display;
};

} // namespace ormid::testing
