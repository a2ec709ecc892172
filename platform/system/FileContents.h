#pragma once

// Whole small files (system descriptions, configuration files) read at once.

#include <filesystem>
#include <optional>
#include <string>

namespace platform::system {

// The bytes of the file, or nothing when it cannot be opened or read.
std::optional<std::string> readFileContents(const std::filesystem::path& file);

} // namespace platform::system
