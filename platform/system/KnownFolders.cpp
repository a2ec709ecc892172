/*
 * Resolves the machine-wide and per-user data and configuration folders from environment
 * variables, falling back to the password database and the running executable's location. Every
 * result is converted from native narrow text to wide text with ansiToWide.
 */
#include "platform/system/KnownFolders.h"

#include "platform/text/CodePage.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace ormid::platform::system {

namespace {

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder()
{
    // An empty HOME counts as unset. Only then is the password database asked, with a fixed
    // 16384-byte buffer for its strings, and "/" is the last resort.
    if (std::string home = environmentValue("HOME"); !home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

// $variable when it holds an absolute path, else the home folder followed by `fallback`.
std::wstring xdgFolder(const char* variable, const char* fallback)
{
    const std::string value = environmentValue(variable);
    if (!value.empty() && value.front() == '/')
        return text::ansiToWide(value);
    return text::ansiToWide((std::filesystem::path(homeFolder()) / fallback).string());
}

} // namespace

std::wstring commonAppDataFolder()
{
    if (std::string value = environmentValue(kDataDirVariable); !value.empty())
        return text::ansiToWide(value);
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path())
        return L"/usr/local/share";
    // For an executable at /usr/bin/prog the result is /usr/share: two parent steps up, then
    // "share".
    return text::ansiToWide((executable.parent_path().parent_path() / "share").string());
}

std::wstring userAppDataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

std::wstring userConfigFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

} // namespace ormid::platform::system
