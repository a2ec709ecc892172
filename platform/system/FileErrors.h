#pragma once

// The Windows error numbers of file operations, from the C library's errno values. Every file
// function of the platform layer reports its failures through these.

#include "platform/kernel/Errors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ormid::platform::system {

// The Windows error number for an errno value: ERROR_SUCCESS for 0; ENOENT is ERROR_FILE_NOT_FOUND,
// ENOTDIR ERROR_PATH_NOT_FOUND, EACCES/EPERM/EISDIR ERROR_ACCESS_DENIED, EEXIST
// ERROR_ALREADY_EXISTS, ENOSPC/EDQUOT ERROR_DISK_FULL, ENAMETOOLONG/EINVAL ERROR_INVALID_NAME; an
// errno without a counterpart is ERROR_GEN_FAILURE.
[[nodiscard]] std::uint32_t errorFromErrno(int error);

// The same for a failed operation on `path` (a native path): a missing entry is
// ERROR_FILE_NOT_FOUND when its folder exists and ERROR_PATH_NOT_FOUND when a folder on
// the way to it is missing, as the system's platform tells the two apart.
[[nodiscard]] std::uint32_t fileErrorFromErrno(int error, std::string_view path);

// For a file that could not be opened with `error`: when the error says it is not there, which file
// is missing from which folder, "The file 'config.xml' is not in the folder '/data/Ormid'." (with
// ", which does not exist" before the full stop for ERROR_PATH_NOT_FOUND); nothing for any other
// error. `path` is a native path.
std::optional<std::wstring> missingFileNote(std::string_view path, std::uint32_t error);

} // namespace ormid::platform::system
