#include "platform/system/NewFileStream.h"

#include "platform/kernel/Errors.h"
#include "platform/system/FileErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ormid::platform::system {

NewFileStream::NewFileStream() : std::ostream(nullptr) { setstate(std::ios::badbit); }

NewFileStream::~NewFileStream() { close(); }

std::uint32_t NewFileStream::create(const std::string& path)
{
    if (_buffer)
        return ERROR_INVALID_PARAMETER;
    // O_EXCL fails on any existing name, a symbolic link included; O_NOFOLLOW says so once more.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int error = errno;
        return error == EEXIST ? ERROR_FILE_EXISTS : fileErrorFromErrno(error, path);
    }
    // The buffer owns the descriptor from here on and closes it.
    _buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out);
    rdbuf(_buffer.get());
    clear();
    return ERROR_SUCCESS;
}

void NewFileStream::close()
{
    if (!_buffer)
        return;
    _buffer->close();
    rdbuf(nullptr);
    _buffer.reset();
    clear(std::ios::badbit);
}

} // namespace ormid::platform::system
