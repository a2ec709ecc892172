#pragma once

// The workstation's LAN group: the workgroup of the local Samba configuration, the nearest this
// platform has to the group a Windows workstation belongs to.

#include <filesystem>
#include <string>
#include <string_view>

namespace ormid::platform::system {

// Where Samba keeps its configuration.
inline constexpr char kSambaConfigFile[] = "/etc/samba/smb.conf";

// The value of "workgroup" in the [global] section of smb.conf text, as written; empty when it is
// not set. As Samba reads the file: section and parameter names ignore case and blanks, "#" and ";"
// begin comment lines, a "\" at the end of a line continues it, the last setting wins.
std::wstring parseSambaWorkgroup(std::wstring_view smbConf);

// The workgroup set in the given file; empty when the file cannot be read.
std::wstring readSambaWorkgroup(const std::filesystem::path& smbConf);

// The workstation's LAN group: the workgroup of kSambaConfigFile, or empty.
std::wstring lanGroup();

} // namespace ormid::platform::system
