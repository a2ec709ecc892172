/*
 * Keeps the application's profile in the registry through the functions of Registry.h. Each read
 * opens the section's key under HKEY_CURRENT_USER, and each write creates it if needed; either way
 * the key is used for one value only. The company and application names live in one record guarded
 * by a mutex, and sectionPath reads them under that lock to build each key path. The first time
 * sectionPath finds no application name, it takes the running program's name.
 */
#include "platform/registry/AppProfile.h"

#include "platform/kernel/Errors.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace ormid::platform::registry {

namespace {

struct ProfileNames {
    std::mutex lock;
    std::wstring company;
    // Optional so that "never set" differs from "set to empty": an empty name is kept and left out
    // of the path, while an unset one is filled from programName on first use.
    std::optional<std::wstring> application;
};

ProfileNames& names()
{
    static ProfileNames profile;
    return profile;
}

std::wstring programName()
{
    std::error_code error;
    // On failure (no /proc link) the name is empty and the application level drops out of the
    // path. stem removes the folders and the last extension, so "/opt/x/app.bin" gives "app".
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::wstring() : text::ansiToWide(executable.stem().string());
}

// "Software\<company>\<application>\<section>", leaving out what is empty.
std::wstring sectionPath(std::wstring_view section)
{
    std::wstring path = L"Software";
    const auto append = [&path](std::wstring_view name) {
        if (!name.empty())
            path.append(L"\\").append(name);
    };
    {
        ProfileNames& profile = names();
        std::lock_guard guard(profile.lock);
        // Example: company L"Co", application unset, program "editor", section L"Prefs" gives
        // "Software\Co\editor\Prefs".
        if (!profile.application)
            profile.application = programName();
        append(profile.company);
        append(*profile.application);
    }
    append(section);
    return path;
}

[[nodiscard]] bool readEntry(std::wstring_view section, std::wstring_view entry, std::uint32_t& type,
                             std::vector<std::uint8_t>& data)
{
    KeyHandle key;
    if (openKey(HKEY_CURRENT_USER, sectionPath(section), KEY_READ, key) != ERROR_SUCCESS)
        return false;
    UniqueKey owned(key);
    return queryValue(key, entry, type, data) == ERROR_SUCCESS;
}

[[nodiscard]] bool writeEntry(std::wstring_view section, std::wstring_view entry, std::uint32_t type,
                              const std::vector<std::uint8_t>& data)
{
    KeyHandle key;
    if (createKey(HKEY_CURRENT_USER, sectionPath(section), L"", REG_OPTION_NON_VOLATILE, KEY_WRITE, key) !=
        ERROR_SUCCESS)
        return false;
    UniqueKey owned(key);
    return setValue(key, entry, type, data) == ERROR_SUCCESS;
}

} // namespace

void setProfileRegistryKey(std::wstring_view company)
{
    ProfileNames& profile = names();
    std::lock_guard guard(profile.lock);
    profile.company = company;
}

void setProfileApplicationName(std::wstring_view application)
{
    ProfileNames& profile = names();
    std::lock_guard guard(profile.lock);
    profile.application = std::wstring(application);
}

std::wstring getProfileString(std::wstring_view section, std::wstring_view entry, std::wstring_view defaultValue)
{
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
    if (readEntry(section, entry, type, data) && type == REG_SZ)
        return stringFromData(data);
    return std::wstring(defaultValue);
}

bool writeProfileString(std::wstring_view section, std::wstring_view entry, std::wstring_view value)
{
    return writeEntry(section, entry, REG_SZ, stringData(value));
}

unsigned getProfileInt(std::wstring_view section, std::wstring_view entry, int defaultValue)
{
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
    std::uint32_t value = 0;
    // dwordFromData takes exactly four bytes, so any other length also reads as the default.
    if (readEntry(section, entry, type, data) && type == REG_DWORD && dwordFromData(data, value))
        return value;
    // The result is unsigned, so a default of -1 comes back as 4294967295.
    return static_cast<unsigned>(defaultValue);
}

bool writeProfileInt(std::wstring_view section, std::wstring_view entry, int value)
{
    // The cast wraps modulo 2^32: -1 is stored as 0xFFFFFFFF and getProfileInt returns it as
    // 4294967295.
    return writeEntry(section, entry, REG_DWORD, dwordData(static_cast<std::uint32_t>(value)));
}

} // namespace ormid::platform::registry
