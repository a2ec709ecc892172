/*
 * Reads and writes whole files. readWholeFile reads 64 KiB chunks, optionally passes them through
 * a TextModeTranslator that keeps its state from one chunk to the next, and gives up once the
 * result passes a limit. replaceFileContents writes to a fresh file beside the target, syncs it
 * and renames it over the target.
 */
#include "platform/system/FileContents.h"

#include "platform/system/FileErrors.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace ormid::platform::system {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = '\x1A';

// Incremental text-mode translation: a CR at the end of one chunk waits for the next chunk.
class TextModeTranslator {
public:
    // Appends the translation of `chunk` to `out`; false once a Ctrl-Z has ended the data.
    [[nodiscard]] bool add(std::string_view chunk, std::string& out)
    {
        for (const char c : chunk) {
            // A CR held back from the previous character, or the previous chunk, is written only
            // when this character is not LF: CR LF gives LF, CR A gives CR A.
            if (_pendingReturn) {
                _pendingReturn = false;
                if (c != kLineFeed)
                    out += kCarriageReturn;
            }
            // Ctrl-Z is checked after the held CR is settled, so CR Ctrl-Z keeps the CR; the
            // Ctrl-Z and everything after it are dropped.
            if (c == kEndOfText)
                return false;
            if (c == kCarriageReturn)
                _pendingReturn = true;
            else
                out += c;
        }
        return true;
    }

    // Appends what is still held back at the end of the data.
    void finish(std::string& out)
    {
        if (_pendingReturn)
            out += kCarriageReturn;
        _pendingReturn = false;
    }

private:
    bool _pendingReturn = false;
};

} // namespace

std::optional<std::string> readFileContents(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string contents((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        return std::nullopt;
    return contents;
}

std::string translateTextMode(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    TextModeTranslator translator;
    if (translator.add(bytes, out))
        translator.finish(out);
    return out;
}

FileData readWholeFile(const std::filesystem::path& file, ReadMode mode, std::size_t limit)
{
    const std::string native = file.string();
    const int descriptor = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {fileErrorFromErrno(errno, native), {}};

    FileData result;
    TextModeTranslator translator;
    std::array<char, 65536> buffer;
    bool more = true;
    while (more) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            result = {fileErrorFromErrno(errno, native), {}};
            break;
        }
        if (count == 0) {
            if (mode == ReadMode::Text)
                translator.finish(result.bytes);
            more = false;
        } else if (mode == ReadMode::Text) {
            // Once add reports a Ctrl-Z the loop ends without reading further, and the rest of the
            // file is ignored.
            more = translator.add(std::string_view(buffer.data(), static_cast<std::size_t>(count)), result.bytes);
        } else {
            result.bytes.append(buffer.data(), static_cast<std::size_t>(count));
        }
        // Checked after each chunk, so up to one chunk past the limit is held briefly before being
        // dropped; in text mode the limit counts translated bytes.
        if (result.bytes.size() > limit) {
            result = {ERROR_FILE_TOO_LARGE, {}};
            break;
        }
    }
    ::close(descriptor);
    return result;
}

std::uint32_t replaceFileContents(const std::filesystem::path& file, std::string_view bytes)
{
    const std::string native = file.string();
    // A new name beside the file; created exclusively, with the permissions the user's mask allows.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
        // The process id and a counter shared by all threads make each name distinct in this
        // process; a name that exists (EEXIST) tries the next number, up to 100 times, and any
        // other error stops.
        temporary = native + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0)
        return fileErrorFromErrno(errno, native);

    int failure = 0;
    struct stat existing {};
    // A replaced file's mode is copied onto the new file; when the target does not exist yet, the
    // new file keeps the 0666 that the umask allows.
    if (::stat(native.c_str(), &existing) == 0 && ::fchmod(descriptor, existing.st_mode & 07777) != 0)
        failure = errno;
    // write may store fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted write is retried.
    for (std::size_t written = 0; failure == 0 && written < bytes.size();) {
        const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno != EINTR)
            failure = errno;
        else if (count > 0)
            written += static_cast<std::size_t>(count);
    }
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = errno;
    if (::close(descriptor) != 0 && failure == 0)
        failure = errno;
    // The rename is the only step that touches the target, so an earlier failure leaves it as it
    // was, and the temporary file is removed.
    if (failure == 0 && ::rename(temporary.c_str(), native.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        return fileErrorFromErrno(failure, native);
    }
    return ERROR_SUCCESS;
}

} // namespace ormid::platform::system
