#pragma once

// The attributes of a file or folder, as the system's platform reports them.

#include <cstdint>
#include <string_view>

namespace ormid::platform::system {

inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr std::uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Reads the attributes of `path` ("\" counts as a separator; symbolic links are followed):
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_READONLY when nobody may write the entry
// (no write permission bit), FILE_ATTRIBUTE_NORMAL for a file with no other attribute. Returns
// ERROR_SUCCESS, or the Windows error number (FileErrors.h) with INVALID_FILE_ATTRIBUTES in
// `attributes`: ERROR_FILE_NOT_FOUND for a missing entry in an existing folder,
// ERROR_PATH_NOT_FOUND for a missing folder on the way or an empty path.
[[nodiscard]] std::uint32_t getFileAttributes(std::wstring_view path, std::uint32_t& attributes);

} // namespace ormid::platform::system
