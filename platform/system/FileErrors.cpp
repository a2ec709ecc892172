/*
 * Translates errno values into Windows error numbers. For a missing file it checks the path's
 * parent folder to tell a missing file from a missing folder. It also builds a note for a missing
 * file that names its folder.
 */
#include "platform/system/FileErrors.h"

#include "platform/kernel/Errors.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace ormid::platform::system {

namespace {

// Whether the folder that holds `path` exists; the current folder holds a bare name.
bool parentFolderExists(std::string_view path)
{
    // Trailing slashes are stripped first, so "a/b/" is checked against "a"; a lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return true;
    // A slash at position 0 means the parent is the root: "/x" checks "/".
    const std::string parent(slash == 0 ? std::string_view("/") : path.substr(0, slash));
    struct stat status {};
    return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::uint32_t errorFromErrno(int error)
{
    // Errors without a close Windows counterpart fall to ERROR_GEN_FAILURE.
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG:
    case EINVAL: return ERROR_INVALID_NAME;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EBUSY: return ERROR_BUSY;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EIO: return ERROR_IO_DEVICE;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
    }
}

std::uint32_t fileErrorFromErrno(int error, std::string_view path)
{
    // ENOENT alone cannot tell which part is missing; when the parent folder is absent too, the
    // error becomes ERROR_PATH_NOT_FOUND.
    if (error == ENOENT && !parentFolderExists(path))
        return ERROR_PATH_NOT_FOUND;
    return errorFromErrno(error);
}

std::optional<std::wstring> missingFileNote(std::string_view path, std::uint32_t error)
{
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        return std::nullopt;
    const std::filesystem::path file(path);
    std::wstring folder = text::ansiToWide(file.parent_path().string());
    // A bare file name has no parent part, so the note names the current folder ".".
    if (folder.empty())
        folder = L".";
    return L"The file '" + text::ansiToWide(file.filename().string()) + L"' is not in the folder '" + folder + L"'" +
           (error == ERROR_PATH_NOT_FOUND ? L", which does not exist." : L".");
}

} // namespace ormid::platform::system
