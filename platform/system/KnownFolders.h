#pragma once

// The folders the system keeps its data in.
//
// - Machine-wide application data: the installed data directory, <prefix>/share, where <prefix> is
//   the folder above the one holding the running executable (<prefix>/bin/<program>). The
//   environment variable ORMID_DATA_DIR, when set and not empty, names this folder instead (a
//   build tree, a test).
// - The user's application data: $XDG_DATA_HOME, by default ~/.local/share.
// - The user's configuration folder: $XDG_CONFIG_HOME, by default ~/.config.
// As the XDG rules say, a relative $XDG_DATA_HOME or $XDG_CONFIG_HOME is ignored.

#include <string>

namespace ormid::platform::system {

// The variable that overrides the machine-wide application-data folder.
inline constexpr char kDataDirVariable[] = "ORMID_DATA_DIR";

std::wstring commonAppDataFolder();
std::wstring userAppDataFolder();
std::wstring userConfigFolder();

} // namespace ormid::platform::system
