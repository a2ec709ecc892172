#include "platform/qt/Display.h"

#include <cstdlib>
#include <cstring>

namespace ormid::platform::qt {
namespace {

std::string_view environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// One window system of Qt's list, without its options.
bool reachable(std::string_view platform, std::string_view x11Display, std::string_view waylandDisplay)
{
    platform = platform.substr(0, platform.find(':'));
    if (platform == "xcb")
        return !x11Display.empty();
    if (platform.starts_with("wayland"))
        return !waylandDisplay.empty();
    return true;
}

} // namespace

bool displayReachable(std::string_view platforms, std::string_view x11Display, std::string_view waylandDisplay)
{
    if (platforms.empty())
        return !x11Display.empty() || !waylandDisplay.empty();
    while (true) {
        const std::size_t end = platforms.find(';');
        if (reachable(platforms.substr(0, end), x11Display, waylandDisplay))
            return true;
        if (end == std::string_view::npos)
            return false;
        platforms.remove_prefix(end + 1);
    }
}

bool displayAvailable(int argc, char** argv)
{
    std::string_view platforms = environmentValue("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc && argv[i]; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platforms = argv[i + 1] ? argv[i + 1] : "";
    return displayReachable(platforms, environmentValue("DISPLAY"), environmentValue("WAYLAND_DISPLAY"));
}

std::string noDisplayLine(std::string_view program, std::string_view runScript)
{
    return std::string(program) + ": no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); " +
           std::string(runScript) + " runs it on a virtual display and saves a picture of its window.";
}

} // namespace ormid::platform::qt
