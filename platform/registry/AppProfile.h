#pragma once

// The application's profile: strings and numbers by section and entry, kept in the registry below
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>. Integers are REG_DWORD values,
// strings REG_SZ values. Reading creates nothing; a stored value of another type reads as the
// default. The application name is the program's file name until the application sets another.
// Safe to call from any thread.

#include <string>
#include <string_view>

namespace ormid::platform::registry {

// The key below HKEY_CURRENT_USER\Software under which the profile lives, and the application name below it.
void setProfileRegistryKey(std::wstring_view company); // e.g. L"Local AppWizard-Generated Applications"
void setProfileApplicationName(std::wstring_view application);

std::wstring getProfileString(std::wstring_view section, std::wstring_view entry, std::wstring_view defaultValue);
[[nodiscard]] bool writeProfileString(std::wstring_view section, std::wstring_view entry, std::wstring_view value);
unsigned getProfileInt(std::wstring_view section, std::wstring_view entry, int defaultValue);
[[nodiscard]] bool writeProfileInt(std::wstring_view section, std::wstring_view entry, int value);

} // namespace ormid::platform::registry
