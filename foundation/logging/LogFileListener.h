#pragma once

// The listener that writes the log file.
//
// File format (UTF-8, every line ending in CR LF, as text mode writes it):
//   Date|Time|Verbosity|Context|Message
//   12/08/2026|22:25:13.042|16|kem::windows::logging::LogFileListener::open|Log file opened
// The date and time are the record's local time (a year before 1900 prints the time value 0), the
// verbosity is its numeric value, and the message is written as it comes (bars and line breaks
// included).
//
// The listener starts in direct mode: each line is written and flushed on the UI thread. Once the
// owner has started the writer thread, it is in background mode: the line is queued and the writer
// writes it. stopWriter drains the queue and stops the writer; a writer that ended on its own is
// noticed at the next line, whose queue is then written here, and the listener goes back to direct
// mode, so no line is lost.

#include "foundation/logging/LogFileWriteThread.h"
#include "foundation/logging/LogListener.h"
#include "foundation/threading/ThreadImpl.h"
#include "platform/system/NewFileStream.h"

#include <cstdint>
#include <string>

namespace kem::windows::logging {

class LogFileListener : public LogListener, public TLogFilter<LogFileListener> {
public:
    static constexpr char kWriterName[] = "Background Log Writer";

    LogFileListener() = default;
    // Stops the writer, closes the file and disconnects.
    ~LogFileListener() override;

    // Creates folder/baseName.log and writes the header and "Log file opened". The folder may be
    // one that others write to (the shared temporary folder): the file is always a new one, made
    // exclusively and readable by its owner only; a name that is taken (by a file, or a symbolic
    // link, which is never followed) is left alone and the next of baseName-1.log, baseName-2.log,
    // ... up to kMaxNameCounter is tried. ERROR_SUCCESS; ERROR_INVALID_PARAMETER when a file is
    // open; ERROR_INVALID_NAME when the folder keeps a "%" after expansion or names a file; the
    // error of the folder's attributes (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND);
    // ERROR_FILE_EXISTS when every name is taken; the error of creating the file.
    [[nodiscard]] std::uint32_t open(const std::wstring& folder, const std::wstring& baseName);
    // Detaches, stops the writer, writes "Log file closed" and closes the file: ERROR_SUCCESS, or the detach's
    // result when no file is open.
    [[nodiscard]] std::uint32_t close();
    bool isOpen() const { return _stream.is_open(); }
    // The file the last successful open created (kept after it is closed, to be shown); empty
    // before and after an open that failed.
    const std::wstring& filePath() const { return _filePath; }
    // The highest counter open puts after the base name.
    static constexpr int kMaxNameCounter = 99;

    void onLog(const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context, const wchar_t* message) override;
    virtual void writeHeader();
    // The line as the file holds it, line end included.
    virtual std::string formatLine(const LogVerbosity& verbosity, SYSTEMTIME time, const wchar_t* context,
                                   const wchar_t* message);

    // Starts the writer thread (writing first what an earlier writer left) and, when it started,
    // background mode; the thread template's result.
    [[nodiscard]] std::uint32_t startWriter();
    // Writes every queued line, stops the writer (at most 2000 ms) and returns to direct mode; 0.
    [[nodiscard]] std::uint32_t stopWriter();
    bool isBackground() const { return _background; }
    system::threading::IThread& writer() { return _writer; }

private:
    // Creates the first free one of the file names in the folder (an expanded, existing folder).
    [[nodiscard]] std::uint32_t createFile(const std::wstring& folder, const std::wstring& baseName);
    // The local date and time of a record, as "MM/DD/YYYY|hh:mm:ss", for one second at a time.
    const std::string& dateTimeText(const SYSTEMTIME& time);

    bool _background = false;
    std::wstring _filePath;
    ormid::platform::system::NewFileStream _stream;
    system::threading::ThreadImpl<LogFileWriteThread> _writer;
    SYSTEMTIME _cachedTime{};
    std::string _cachedText;
};

} // namespace kem::windows::logging
