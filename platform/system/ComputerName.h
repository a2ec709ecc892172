#pragma once

// The local computer's name as the system's platform gives it: the NetBIOS form of the host name.

#include <cstdint>
#include <string>
#include <string_view>

namespace ormid::platform::system {

// The longest NetBIOS computer name.
inline constexpr std::size_t kMaxComputerNameLength = 15;

// The NetBIOS form of a host name: its first label (up to the first "."), cut to 15 characters
// and upper-cased.
std::wstring netBiosName(std::wstring_view hostName);

// Reads the local computer's name into `name`; returns ERROR_SUCCESS or the Windows error number.
[[nodiscard]] std::uint32_t getComputerName(std::wstring& name);

} // namespace ormid::platform::system
