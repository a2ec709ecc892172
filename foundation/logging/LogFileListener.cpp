#include "foundation/logging/LogFileListener.h"

#include "foundation/logging/LogTime.h"
#include "foundation/system/FormatString.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Time.h"
#include "platform/system/Environment.h"
#include "platform/system/FileAttributes.h"
#include "platform/system/FileErrors.h"
#include "platform/system/Paths.h"
#include "platform/text/CodePage.h"

#include <ctime>
#include <string_view>

namespace platform = ormid::platform;

namespace kem::windows::logging {

namespace sys = platform::system;
using system::threading::ThreadState;

namespace {

constexpr std::uint32_t kStopLimitMs = 2000;

bool sameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

// Appends the text in the ANSI code page with every line feed written as CR LF, as a text-mode
// stream writes it.
void appendTextMode(std::string& out, std::wstring_view text)
{
    const std::string narrow = platform::text::wideToAnsi(text);
    for (const char c : narrow) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
}

} // namespace

LogFileListener::~LogFileListener()
{
    // The writer ends before the stream it writes; the file is closed as it stands.
    (void)stopWriter(); // closing anyway; the writer's end is logged
    _stream.close();
}

std::uint32_t LogFileListener::open(const std::wstring& folder, const std::wstring& baseName)
{
    if (_stream.is_open())
        return platform::ERROR_INVALID_PARAMETER;
    std::wstring path = folder;
    if (path.find(L'%') != std::wstring::npos)
        path = sys::expandEnvironmentStrings(path);
    if (path.find(L'%') != std::wstring::npos)
        return platform::ERROR_INVALID_NAME;
    std::uint32_t attributes = 0;
    if (const std::uint32_t error = sys::getFileAttributes(path, attributes))
        return error;
    if (!(attributes & sys::FILE_ATTRIBUTE_DIRECTORY))
        return platform::ERROR_INVALID_NAME;

    if (const std::uint32_t error = createFile(path, baseName))
        return error;
    writeHeader();
    onLog(LogVerbosity::Information, platform::kernel::getLocalTime(), L"kem::windows::logging::LogFileListener::open",
          L"Log file opened");
    return platform::ERROR_SUCCESS;
}

std::uint32_t LogFileListener::createFile(const std::wstring& folder, const std::wstring& baseName)
{
    _filePath.clear();
    for (int counter = 0; counter <= kMaxNameCounter; ++counter) {
        const std::wstring name = counter == 0 ? baseName : baseName + L"-" + std::to_wstring(counter);
        const std::wstring path = sys::joinPath(folder, name + L".log");
        const std::uint32_t error = _stream.create(sys::toNativePath(path));
        if (error == platform::ERROR_SUCCESS)
            _filePath = path;
        if (error != platform::ERROR_FILE_EXISTS)
            return error;
    }
    return platform::ERROR_FILE_EXISTS;
}

std::uint32_t LogFileListener::close()
{
    const std::uint32_t detached = detach();
    if (!_stream.is_open())
        return detached;
    // The writer must be gone before the stream closes, and the closing line must not be queued.
    (void)stopWriter(); // closing anyway; the writer's end is logged
    onLog(LogVerbosity::Information, platform::kernel::getLocalTime(), L"kem::windows::logging::LogFileListener::close",
          L"Log file closed");
    _stream.close();
    return platform::ERROR_SUCCESS;
}

void LogFileListener::writeHeader()
{
    static constexpr std::string_view kHeader = "Date|Time|Verbosity|Context|Message\r\n";
    _stream.write(kHeader.data(), static_cast<std::streamsize>(kHeader.size()));
    _stream.flush();
}

const std::string& LogFileListener::dateTimeText(const SYSTEMTIME& time)
{
    if (!_cachedText.empty() && sameSecond(time, _cachedTime))
        return _cachedText;
    const std::tm local = recordLocalTime(time);
    _cachedText = system::formatString("%02d/%02d/%04d|%02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                                       local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    _cachedTime = time;
    return _cachedText;
}

std::string LogFileListener::formatLine(const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context,
                                        const wchar_t* message)
{
    std::string line = dateTimeText(time);
    line += system::formatString(".%03d|%d|", static_cast<int>(time.milliseconds), verbosity.value);
    appendTextMode(line, context ? context : L"");
    line += '|';
    appendTextMode(line, message ? message : L"");
    line += "\r\n";
    return line;
}

void LogFileListener::onLog(const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context,
                            const wchar_t* message)
{
    if (!_stream.is_open() || !passes(verbosity))
        return;
    const std::string line = formatLine(verbosity, time, context, message);
    if (_background) {
        if (_writer.getState() != ThreadState::Stopped && _writer.getAdapter()->enqueue(line))
            return;
        // The writer has ended on its own: write what it left, then this line, here.
        (void)stopWriter(); // the lines go on the caller's thread from here
    }
    _stream.write(line.data(), static_cast<std::streamsize>(line.size()));
    _stream.flush();
}

std::uint32_t LogFileListener::startWriter()
{
    LogFileWriteThread& adapter = *_writer.getAdapter();
    if (_background) {
        std::size_t left = 0;
        (void)adapter.writePending(left); // lines that cannot be written are counted in `left`
    }
    const std::uint32_t result = _writer.create(kWriterName, &_stream);
    if (result == platform::ERROR_SUCCESS)
        _background = true;
    return result;
}

std::uint32_t LogFileListener::stopWriter()
{
    if (!_background)
        return platform::ERROR_SUCCESS;
    LogFileWriteThread& adapter = *_writer.getAdapter();
    if (_writer.getState() != ThreadState::Stopped) {
        std::size_t count = 0;
        do {
            if (adapter.writePending(count) || adapter.pendingCount(count))
                break;
        } while (count != 0);
    }
    _background = false;
    (void)_writer.shutdown(kStopLimitMs); // a shutdown that times out is logged by the thread
    adapter.writeRemaining(_stream);
    return platform::ERROR_SUCCESS;
}

} // namespace kem::windows::logging
