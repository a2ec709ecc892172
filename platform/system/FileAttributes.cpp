/*
 * Maps what stat reports for a path onto the Windows attribute bits for folder, read-only and
 * normal.
 */
#include "platform/system/FileAttributes.h"

#include "platform/kernel/Errors.h"
#include "platform/system/FileErrors.h"
#include "platform/system/Paths.h"

#include <cerrno>
#include <sys/stat.h>

namespace ormid::platform::system {

std::uint32_t getFileAttributes(std::wstring_view path, std::uint32_t& attributes)
{
    attributes = INVALID_FILE_ATTRIBUTES;
    if (path.empty())
        return ERROR_PATH_NOT_FOUND;
    const std::string native = toNativePath(path);
    struct stat status {};
    if (::stat(native.c_str(), &status) != 0)
        return fileErrorFromErrno(errno, native);

    std::uint32_t result = 0;
    if (S_ISDIR(status.st_mode))
        result |= FILE_ATTRIBUTE_DIRECTORY;
    // Read-only only when no write bit is set for owner, group or others, whoever the caller is:
    // mode 0444 is read-only, 0644 is not.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        result |= FILE_ATTRIBUTE_READONLY;
    attributes = result == 0 ? FILE_ATTRIBUTE_NORMAL : result;
    return ERROR_SUCCESS;
}

} // namespace ormid::platform::system
