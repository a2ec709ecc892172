#pragma once

// Whole small files (system descriptions, configuration files) read at once.

#include "platform/kernel/Errors.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ormid::platform::system {

// The bytes of the file, or nothing when it cannot be opened or read.
std::optional<std::string> readFileContents(const std::filesystem::path& file);

enum class ReadMode {
    Binary, // the bytes as stored
    Text,   // as the system's C runtime reads in text mode: CR LF is one LF, a Ctrl-Z ends the data
};

// The outcome of reading a whole file: ERROR_SUCCESS with its data, or the error number of the
// failure.
struct FileData {
    std::uint32_t error = ERROR_SUCCESS;
    std::string bytes;
};

// Reads the whole file in `mode`. Errors: the Windows number of a failed open or read (FileErrors.h:
// ERROR_FILE_NOT_FOUND for a missing file, ERROR_PATH_NOT_FOUND for a missing folder,
// ERROR_ACCESS_DENIED for a folder or a file that may not be read), and
// ERROR_FILE_TOO_LARGE when the data, as translated, are longer than `limit` bytes (reading stops
// there, so a huge file is never held in memory).
[[nodiscard]] FileData readWholeFile(const std::filesystem::path& file, ReadMode mode, std::size_t limit);

// Writes `bytes` as the whole content of `file`, creating or replacing it, so that the file never
// holds anything else: the bytes go to a new file in the same folder, are flushed to the disk and
// the new file is renamed over `file`. A file that is replaced keeps its permissions. Returns
// ERROR_SUCCESS or the Windows error number of the failure (FileErrors.h); on failure `file` is as
// it was.
[[nodiscard]] std::uint32_t replaceFileContents(const std::filesystem::path& file, std::string_view bytes);

// Text-mode translation of one buffer: every CR LF pair becomes LF and the first Ctrl-Z (0x1A) ends
// the data. A lone CR stays.
std::string translateTextMode(std::string_view bytes);

} // namespace ormid::platform::system
