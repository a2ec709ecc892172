#pragma once

// The body of the "Background Log Writer" thread: it takes formatted log lines from a queue and
// writes them to the log file's stream, flushing once per wake-up.
//
// The queue has a lock of its own, private to this writer and held only to append or take lines,
// and a data-ready event set while it may hold lines. Once the stop event is set every queue
// operation is refused with ERROR_CANCELLED, so none blocks once shutdown has begun; after the
// writer's exit has closed its handles they fail with ERROR_INVALID_HANDLE. Writing the stream is serialised by a
// second lock that appending never takes, so the UI thread never waits for the disk to queue a line.

#include "foundation/threading/Thread.h"
#include "platform/kernel/Handle.h"
#include "platform/system/NewFileStream.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace kem::windows::logging {

class LogFileWriteThread : public system::threading::IBasicThreadAdapter {
public:
    static constexpr const char* kClassName = "kem::windows::logging::LogFileWriteThread";

    // The exit code of a writer whose wait failed without an error number.
    static constexpr std::uint32_t kWaitFailedExit = 0xFFFFFFFF;

    LogFileWriteThread() = default;
    ~LogFileWriteThread() override;
    LogFileWriteThread(const LogFileWriteThread&) = delete;
    LogFileWriteThread& operator=(const LogFileWriteThread&) = delete;

    // Keeps the owner and the stream (the start record's parameter, the listener's
    // platform::system::NewFileStream) and makes the stop event and the data-ready event, set at
    // once when an earlier writer left lines queued; false when one cannot be made.
    bool initThread(system::threading::ThreadStartRecord& start) override;
    // Closes the two events and forgets the stream; the queued lines stay.
    void exitThread() override;
    void notifyShutdown() override;
    // Waits for lines and writes them until the stop event is set. A failed wait ends the writer
    // with its error (ERROR_CANCELLED as ERROR_SUCCESS), or with kWaitFailedExit when it has none.
    [[nodiscard]] std::uint32_t run() override;

    // Appends a copy of the line; false when refused.
    [[nodiscard]] bool enqueue(const std::string& line);
    // Writes every queued line (on the caller's thread) and stores the number left (0).
    [[nodiscard]] std::uint32_t writePending(std::size_t& left);
    [[nodiscard]] std::uint32_t pendingCount(std::size_t& count);
    // The writer's own step: writes every queued line, then flushes.
    [[nodiscard]] std::uint32_t drain();
    // Writes to `stream` the lines a writer thread left queued, once none runs; returns how many.
    // Nothing is written while an abandoned writer is still writing.
    std::size_t writeRemaining(ormid::platform::system::NewFileStream& stream);

protected:
    // Waits for the stop event or for lines; a wait result.
    [[nodiscard]] virtual std::uint32_t waitForWork();

private:
    class QueueLock;

    // Takes every queued line under the queue's lock and writes them (the write lock held).
    [[nodiscard]] std::uint32_t writeQueued(std::size_t* left);
    static void writeText(ormid::platform::system::NewFileStream* stream, const std::string& text);

    system::threading::IThread* _owner = nullptr;
    std::atomic<ormid::platform::system::NewFileStream*> _stream{nullptr};
    ormid::platform::kernel::AtomicUniqueHandle _stop;
    ormid::platform::kernel::AtomicUniqueHandle _dataReady;
    // Guarded by _queueLock: the queued lines one after the other and their number, whether the
    // events exist, whether the stop event is set.
    std::mutex _queueLock;
    std::string _queued;
    std::size_t _queuedLines = 0;
    bool _open = false;
    bool _stopping = false;
    // Guarded by _writeLock: the lines being written. Its buffer goes back to the queue with the
    // next batch, so queueing a line allocates nothing once the buffers have grown.
    std::mutex _writeLock;
    std::string _writing;
};

} // namespace kem::windows::logging
