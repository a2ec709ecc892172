/*
 * Decides, before Qt starts, whether the window system Qt would pick can reach its display.
 * checkDisplay walks the semicolon-separated platform list, and a Trial probes each named display
 * at most once, recording those that do not answer. The resulting DisplayCheck feeds the message
 * builders at the end. The argc/argv overload gathers the settings from program arguments and the
 * environment.
 */
#include "platform/qt/Display.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ormid::platform::qt {
namespace {

std::string_view environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// The value of a program argument given as "-name value" or "--name value"; the last one wins.
std::string_view argumentValue(int argc, char** argv, std::string_view name, std::string_view fallback)
{
    // Stopping at argc - 1 means a trailing name with no value is ignored. Example: {"prog",
    // "--platform", "xcb"} yields "xcb".
    for (int i = 1; i + 1 < argc && argv[i]; ++i) {
        std::string_view word = argv[i];
        // Strips one dash, so "--name" and "-name" compare alike.
        if (word.starts_with("--"))
            word.remove_prefix(1);
        if (word.starts_with('-') && word.substr(1) == name)
            fallback = argv[i + 1] ? argv[i + 1] : "";
    }
    return fallback;
}

bool x11Answers(const std::string& name)
{
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    // xcb_connect returns a connection object even on failure, so it is always released here.
    xcb_disconnect(connection); // also for a connection in error, which xcb allocates all the same
    return answered;
}

bool waylandAnswers(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Rejects paths that would leave no room for the terminating zero; the zero-initialised
    // address supplies it.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answered = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answered;
}

// Tries the displays of one check, each once, and keeps those that did not answer.
class Trial {
public:
    Trial(const DisplaySettings& settings, const DisplayProbe& probe) : _settings(settings), _probe(probe) {}

    bool x11()
    {
        // An unset display is not recorded as silent, so it never appears in the failure message.
        if (_settings.x11Display.empty())
            return false;
        return tried(std::string(_settings.x11Display), [&] { return _probe.x11(std::string(_settings.x11Display)); });
    }

    bool wayland()
    {
        if (_settings.waylandDisplay.empty())
            return false;
        const std::string path = waylandSocketPath(_settings.waylandDisplay, _settings.runtimeFolder);
        // A relative name with no runtime folder yields an empty path. It is then recorded as
        // silent under its name without any connection attempt.
        return tried(std::string(_settings.waylandDisplay), [&] { return !path.empty() && _probe.wayland(path); });
    }

    // One window system of Qt's list, without its options.
    bool reaches(std::string_view platform)
    {
        // Options after ':' are dropped, so "xcb:opt" counts as "xcb" and "wayland-egl" as
        // Wayland.
        platform = platform.substr(0, platform.find(':'));
        if (platform == "xcb")
            return x11();
        if (platform.starts_with("wayland"))
            return wayland();
        return true;
    }

    DisplayCheck failed() const
    {
        // NoneNamed when no display was recorded, which happens when every display needed was
        // unset.
        return {_silent.empty() ? DisplayCheck::Outcome::NoneNamed : DisplayCheck::Outcome::NoAnswer, _silent};
    }

private:
    template <typename Try>
    bool tried(const std::string& name, Try attempt)
    {
        // A display already found silent is not probed again when a later entry of the list needs
        // it.
        if (std::find(_silent.begin(), _silent.end(), name) != _silent.end())
            return false;
        if (attempt())
            return true;
        _silent.push_back(name);
        return false;
    }

    const DisplaySettings& _settings;
    const DisplayProbe& _probe;
    std::vector<std::string> _silent;
};

} // namespace

DisplayProbe systemDisplayProbe() { return {x11Answers, waylandAnswers}; }

DisplayCheck checkDisplay(const DisplaySettings& settings, const DisplayProbe& probe)
{
    Trial trial(settings, probe);
    if (settings.platforms.empty())
        return trial.x11() || trial.wayland() ? DisplayCheck{DisplayCheck::Outcome::Reachable, {}} : trial.failed();
    std::string_view platforms = settings.platforms;
    while (true) {
        const std::size_t end = platforms.find(';');
        if (trial.reaches(platforms.substr(0, end)))
            return {DisplayCheck::Outcome::Reachable, {}};
        if (end == std::string_view::npos)
            return trial.failed();
        // Skips the entry and its ';'; the last entry ends the loop through the npos check above.
        platforms.remove_prefix(end + 1);
    }
}

DisplayCheck checkDisplay(int argc, char** argv, const DisplayProbe& probe)
{
    // The views point into argv and the environment, which stay valid for the duration of the
    // call.
    return checkDisplay({argumentValue(argc, argv, "platform", environmentValue("QT_QPA_PLATFORM")),
                         argumentValue(argc, argv, "display", environmentValue("DISPLAY")),
                         environmentValue("WAYLAND_DISPLAY"), environmentValue("XDG_RUNTIME_DIR")},
                        probe);
}

std::string waylandSocketPath(std::string_view name, std::string_view runtimeFolder)
{
    if (name.starts_with('/'))
        return std::string(name);
    if (runtimeFolder.empty())
        return {};
    // Example: "wayland-0" in "/run/x" becomes "/run/x/wayland-0"; a trailing slash on the folder
    // is not doubled.
    std::string path(runtimeFolder);
    if (!path.ends_with('/'))
        path += '/';
    return path + std::string(name);
}

std::string noDisplayLine(std::string_view program, std::string_view runScript)
{
    return std::string(program) + ": no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); " +
           std::string(runScript) + " runs it on a virtual display and saves a picture of its window.";
}

std::string silentDisplayLine(std::string_view program, std::string_view runScript,
                              const std::vector<std::string>& displays)
{
    std::string names;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        // Example: three names give "a", "b" and "c", each in quotes; one name is given alone.
        if (i > 0)
            names += i + 1 == displays.size() ? " and " : ", ";
        names += '"' + displays[i] + '"';
    }
    const bool one = displays.size() == 1;
    return std::string(program) + (one ? ": the display " : ": the displays ") + names +
           (one ? " does not answer; " : " do not answer; ") + std::string(runScript) +
           " runs it on a virtual display and saves a picture of its window.";
}

std::string displayProblemLine(std::string_view program, std::string_view runScript, const DisplayCheck& check)
{
    if (check.outcome == DisplayCheck::Outcome::NoAnswer)
        return silentDisplayLine(program, runScript, check.silent);
    // Every outcome other than NoAnswer, Reachable included, gets the no-display line.
    return noDisplayLine(program, runScript);
}

} // namespace ormid::platform::qt
