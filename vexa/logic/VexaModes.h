#pragma once

// The Vexa program's administrator and debug modes, decided from the command line's options (the
// option rule both programs share, foundation/system/CommandLine.h) and the workstation's LAN group.
// Pure functions; the application keeps the answers for the run.

#include "foundation/system/CommandLine.h"

#include <string_view>

namespace ormid::vexa {

// The LAN group whose workstations run in administrator mode: compared in full, case included.
inline constexpr std::wstring_view kAdministratorLanGroup = L"QWN";

// "-admin" turns administrator mode on, else "-noadmin" off, else the LAN group decides.
bool decideAdminMode(const kem::windows::system::CommandLineOptions& options, std::wstring_view lanGroup);
// "-debug" alone makes debug mode; the Vexa program knows no other switch.
bool decideDebugMode(const kem::windows::system::CommandLineOptions& options);

} // namespace ormid::vexa
