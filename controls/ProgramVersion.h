#pragma once

// The version resource of the Configurator's build: its four version numbers come from the build
// (CONFIGURATOR_VERSION in configurator/CMakeLists.txt), its strings are the program's.

#include "controls/CFileVersionInfo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The numbers of a version text "major.minor.release.build"; nothing unless it has four numbers
// that each fit in 16 bits.
std::optional<std::array<std::uint16_t, 4>> parseVersionNumbers(std::string_view text);

// The Configurator's version resource: US English, Unicode.
VersionResource configuratorVersionResource();

// Registers it as the running executable's version resource; the program calls it once at
// start-up (later calls change nothing).
void registerConfiguratorVersion();
