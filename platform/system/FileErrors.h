#pragma once

// The Windows error numbers of file operations, from the C library's errno values. Every file
// function of the platform layer reports its failures through these.

#include <cstdint>
#include <string_view>

namespace platform::system {

// Error numbers of file operations that the kernel's table does not hold.
inline constexpr std::uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
inline constexpr std::uint32_t ERROR_NOT_SAME_DEVICE = 17;
inline constexpr std::uint32_t ERROR_WRITE_PROTECT = 19;
inline constexpr std::uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr std::uint32_t ERROR_DISK_FULL = 112;
inline constexpr std::uint32_t ERROR_DIR_NOT_EMPTY = 145;
inline constexpr std::uint32_t ERROR_BUSY = 170;
inline constexpr std::uint32_t ERROR_IO_DEVICE = 1117;
inline constexpr std::uint32_t ERROR_CANT_RESOLVE_FILENAME = 1921;

// The Windows error number for an errno value: 0 for 0; ENOENT is ERROR_FILE_NOT_FOUND (2),
// ENOTDIR ERROR_PATH_NOT_FOUND (3), EACCES/EPERM/EISDIR ERROR_ACCESS_DENIED (5), EEXIST
// ERROR_ALREADY_EXISTS (183), ENOSPC/EDQUOT ERROR_DISK_FULL (112), ENAMETOOLONG/EINVAL
// ERROR_INVALID_NAME (123); an errno without a counterpart is ERROR_GEN_FAILURE (31).
std::uint32_t errorFromErrno(int error);

// The same for a failed operation on `path` (a native path): a missing entry is
// ERROR_FILE_NOT_FOUND (2) when its folder exists and ERROR_PATH_NOT_FOUND (3) when a folder on
// the way to it is missing, as the system's platform tells the two apart.
std::uint32_t fileErrorFromErrno(int error, std::string_view path);

} // namespace platform::system
