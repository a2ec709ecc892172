// Log lines from a worker thread through the UI thread's queue into the log file, written directly
// on the UI thread or by the background writer. Reports lines per second from the first log call
// to the last line in the file, and the UI thread's time per line.

#include "foundation/logging/Log.h"
#include "foundation/logging/LogBeacon.h"
#include "foundation/logging/LogFileListener.h"
#include "platform/messaging/Queue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace kem::windows::logging;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 100000;

// A new folder for the benchmark's files, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ormid-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            _path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

void logThroughTheUiThread(benchmark::State& state, bool background)
{
    ScratchFolder folder;
    LogBeacon beacon;
    activeLogBeacon = &beacon;
    LogFileListener listener;
    if (listener.open(folder.path().wstring(), L"bench") != 0 || listener.attach() != 0) {
        state.SkipWithError("cannot open the log file");
        activeLogBeacon = nullptr;
        return;
    }
    const auto window = beacon.window().handle();
    double uiSeconds = 0;
    std::int64_t lines = 0;

    for (auto _ : state) {
        if (background && listener.startWriter() != 0) {
            state.SkipWithError("cannot start the writer");
            break;
        }
        const Clock::time_point start = Clock::now();
        std::thread worker([] {
            for (int i = 0; i < kLines; ++i)
                logMessage("kem::windows::logging::Benchmark::worker", LogVerbosity::Information,
                           L"Line %d of the benchmark, with a value of %d and some words.", i, i * 7);
        });
        int delivered = 0;
        while (delivered < kLines) {
            const Clock::time_point before = Clock::now();
            const int dispatched = ormid::platform::messaging::dispatchPendingMessages(window);
            if (dispatched > 0) {
                uiSeconds += std::chrono::duration<double>(Clock::now() - before).count();
                delivered += dispatched;
            } else {
                std::this_thread::yield();
            }
        }
        worker.join();
        if (background)
            (void)listener.stopWriter(); // the lines still queued are written on this thread
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        lines += kLines;
    }
    state.SetItemsProcessed(lines);
    state.counters["ui_us_per_line"] = lines ? uiSeconds * 1e6 / static_cast<double>(lines) : 0.0;
    (void)listener.close(); // the measurement is over
    activeLogBeacon = nullptr;
}

void BM_LogFileDirect(benchmark::State& state) { logThroughTheUiThread(state, false); }
void BM_LogFileBackground(benchmark::State& state) { logThroughTheUiThread(state, true); }

BENCHMARK(BM_LogFileDirect)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogFileBackground)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
