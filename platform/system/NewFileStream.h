#pragma once

// An output stream on a file that did not exist before: the file is created exclusively, so a
// name that is taken (by a file, a folder or a symbolic link, dangling or not) is never opened,
// followed or truncated, and it is readable and writable by its owner only. For files written
// into folders others may write to, such as the shared temporary folder.
//
// Used by one thread at a time, like any std::ostream.

#include <cstdint>
#include <ext/stdio_filebuf.h>
#include <memory>
#include <ostream>
#include <string>

namespace ormid::platform::system {

class NewFileStream : public std::ostream {
public:
    NewFileStream();
    ~NewFileStream() override;
    NewFileStream(const NewFileStream&) = delete;
    NewFileStream& operator=(const NewFileStream&) = delete;

    // Creates the file at `path` (a native path) and opens the stream on it. ERROR_SUCCESS;
    // ERROR_FILE_EXISTS when the name is taken; ERROR_INVALID_PARAMETER when the stream is open;
    // otherwise the Windows number of the failure (FileErrors.h: ERROR_PATH_NOT_FOUND for a missing
    // folder, ERROR_ACCESS_DENIED for one that may not be written, ...).
    [[nodiscard]] std::uint32_t create(const std::string& path);
    bool is_open() const { return _buffer != nullptr; }
    // Writes what is buffered and closes the file; the stream's state is cleared for the next file.
    void close();

private:
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> _buffer;
};

} // namespace ormid::platform::system
