// Start-up as the user feels it: from starting the process to its first paint, and the peak memory
// of the process, for Configurator (first paint of the device list with the simulated tile) and for
// a bare Qt window built beside it. Each program runs `runs` times, alternately, on the offscreen
// platform; the medians and their ratios are printed.
//
//     startup_benchmark <configurator> <bare_window> [runs]
//
// Each program writes "first paint <ns>" (monotonic clock) and ends; the time is that moment less
// the moment just before the process was started; the memory is the largest resident set the
// process had (wait4).

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kLimitMs = 30000;

struct Run {
    double milliseconds = 0.0;           // process start to first paint
    double beforeMainMilliseconds = 0.0; // process start to main: loading the program and its libraries
    long peakKilobytes = 0;
};

long long stamp(const std::string& output, const char* name)
{
    const std::string key = std::string("\n") + name + " ";
    const std::size_t at = ("\n" + output).find(key);
    return at == std::string::npos ? -1 : std::atoll(output.c_str() + at + key.size() - 1);
}

long long nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<Run> runOnce(const std::string& program)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const long long started = nowNanoseconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    // A program that waits (on a dialog, say) is stopped after the time limit.
    std::string output;
    char buffer[256];
    pollfd readable{pipeEnds[0], POLLIN, 0};
    while (poll(&readable, 1, kLimitMs) > 0) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    if (output.find('\n') == std::string::npos)
        kill(child, SIGKILL);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const long long main = stamp(output, "main");
    const long long painted = stamp(output, "first paint");
    if (main < 0 || painted < 0)
        return std::nullopt;
    return Run{(painted - started) / 1e6, (main - started) / 1e6, usage.ru_maxrss};
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <configurator> <bare_window> [runs]\n", argv[0]);
        return 2;
    }
    const std::string programs[] = {argv[1], argv[2]};
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;

    // Offscreen, with settings of the measurement's own, and the program ending at its first paint.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "ormid-startup-benchmark";
    std::filesystem::create_directories(scratch);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("ORMID_REGISTRY_FILE", (scratch / "registry.db").c_str(), 1);
    setenv("ORMID_EXIT_AFTER_FIRST_PAINT", "1", 1);

    std::vector<double> times[2];
    std::vector<double> loading[2];
    std::vector<long> memory[2];
    // One run of each first, not counted: the files are in the cache for every counted run.
    for (const std::string& program : programs)
        if (!runOnce(program)) {
            std::fprintf(stderr, "%s did not start and paint\n", program.c_str());
            return 1;
        }
    for (int i = 0; i < runs; ++i)
        for (int p = 0; p < 2; ++p) {
            const std::optional<Run> run = runOnce(programs[p]);
            if (!run) {
                std::fprintf(stderr, "%s failed in run %d\n", programs[p].c_str(), i + 1);
                return 1;
            }
            times[p].push_back(run->milliseconds);
            loading[p].push_back(run->beforeMainMilliseconds);
            memory[p].push_back(run->peakKilobytes);
        }
    std::filesystem::remove_all(scratch);

    const double time[2] = {median(times[0]), median(times[1])};
    const double fastest[2] = {*std::min_element(times[0].begin(), times[0].end()),
                               *std::min_element(times[1].begin(), times[1].end())};
    const long peak[2] = {median(memory[0]), median(memory[1])};
    std::printf("Start-up to first paint, median of %d runs (offscreen; the fastest run in brackets)\n", runs);
    std::printf("  configurator  %8.1f ms (%6.1f)  %8ld KiB peak\n", time[0], fastest[0], peak[0]);
    std::printf("  bare window   %8.1f ms (%6.1f)  %8ld KiB peak\n", time[1], fastest[1], peak[1]);
    std::printf("  ratio         %8.2f    (%6.2f)  %8.2f      (target: at most 1.5 each)\n", time[0] / time[1],
                fastest[0] / fastest[1], static_cast<double>(peak[0]) / static_cast<double>(peak[1]));
    std::printf("Of which loading the program and its libraries (process start to main), median\n");
    std::printf("  configurator  %8.1f ms\n  bare window   %8.1f ms\n", median(loading[0]), median(loading[1]));
    return 0;
}
