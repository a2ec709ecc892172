// Configurator with the most transmitters the radio protocol reports in one list (127), all in
// range of the emulated dongle: the UI thread's processor time for one poll's updates (polls the
// user asks for, the lower pane showing one of the transmitters), and the program's processor use
// while it sits idle with automatic polls at their usual interval (8 s).
//
//     many_transmitters_benchmark [idle seconds, default 24]
//
// Runs on the offscreen platform with the real clock, the shipped hardware table and settings of its
// own. Targets: below 16 ms of UI time for one poll's updates, below 1 % of a core when idle. A
// poll the user asks for costs more: the frame is disabled while it waits and enabled at its end,
// two repaints of the whole window, which the figure of the user poll shows apart.

#include "EmulatedConfigurator.h"
#include "configurator/frame/FrameCommands.h"
#include "configurator/views/DeviceView.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using namespace ormid::benchmarks;
using Clock = std::chrono::steady_clock;

constexpr int kTransmitters = 127;
constexpr int kPolls = 10;

double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9; }

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return seconds(now);
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return seconds(now);
}

// One dongle with 127 ZQ transmitters of the four models, on the KORRIN channels, in range.
std::filesystem::path writeHardware(const std::filesystem::path& folder)
{
    const char* frequencies[] = {"17.578", "21.484", "23.437", "25.391", "27.342", "29.297", "31.25"};
    const std::filesystem::path file = folder / "many-transmitters.xml";
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<EmulatedHardware driverLoaded=\"true\" libraryVersion=\"3.1.0.0\" driverVersion=\"2.4.0.0\">\n"
        << "  <Timing write=\"0\" dongleReply=\"5\" listReply=\"40\" saveReply=\"250\" reenumeration=\"1000\"/>\n"
        << "  <Dongle serialNumber=\"10001\" firmware=\"0.0025\">\n";
    for (int i = 0; i < kTransmitters; ++i)
        out << "    <Transmitter serialNumber=\"" << 5001 + i << "\" model=\"" << 100 * (1 + i % 4) << "\" chemistry=\""
            << 1 + i % 2 << "\" cells=\"" << 2 + i % 2 << "\" frequency=\"" << frequencies[i % 7]
            << "\" dutyCycle=\"50\" batteryVoltage=\"31\" rssi=\"" << 120 + i % 100 << "\" firmware=\"0.0025\"/>\n";
    out << "  </Dongle>\n</EmulatedHardware>\n";
    return file;
}

// Runs `start`, then the event loop until the next poll ends (woken by nothing else: no timer of
// the benchmark's own runs meanwhile), the frame's own handling of that notice included.
void waitForPollEnd(EmulatedConfigurator& program, const std::function<void()>& start)
{
    QEventLoop pollRuns;
    boost::signals2::scoped_connection end = program.link().subscribe([&](const tagVEXANMHDR* header) {
        if (header->code == &VexaNotification::NotifyDTEPolling &&
            !static_cast<const VexaPollingRecord*>(header)->started)
            QTimer::singleShot(0, &pollRuns, &QEventLoop::quit);
    });
    QTimer::singleShot(60000, &pollRuns, &QEventLoop::quit);
    start();
    pollRuns.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 24;
    const std::filesystem::path scratch = useScratchSettings("ormid-many-transmitters-benchmark");
    QApplication application(argc, argv);
    // Automatic polls at their usual interval.
    const auto program = EmulatedConfigurator::start(writeHardware(scratch), 8);
    if (!program)
        return 1;
    std::unique_ptr<ConfiguratorFrame> frame = program->showFrame();
    if (!frame)
        return 1;
    DeviceView& list = *frame->deviceView();
    for (int poll = 0; poll < 10 && list.devices().count() < kTransmitters + 1; ++poll)
        waitForPollEnd(*program, [] {});
    if (list.devices().count() != kTransmitters + 1) {
        std::fprintf(stderr, "the transmitters were not listed (%d of %d)\n", list.devices().count() - 1,
                     kTransmitters);
        return 1;
    }
    list.selectDevice(kTransmitters / 2); // the ZQ editor shows one of them

    // Polls the user asks for, one after the other: the UI thread's time from the request to the
    // poll's end, its updates included.
    std::vector<double> perPoll;
    for (int poll = 0; poll < kPolls; ++poll) {
        if (frame->polling())
            waitForPollEnd(*program, [] {});
        const int before = program->pollEnds();
        const double start = threadCpuSeconds();
        waitForPollEnd(*program, [&] { (void)frame->router().execute(ormid::frame_commands::kRefreshDevices); });
        const double used = threadCpuSeconds() - start;
        if (program->pollEnds() == before) {
            std::fprintf(stderr, "a poll did not end\n");
            return 1;
        }
        perPoll.push_back(used * 1000.0);
    }
    std::sort(perPoll.begin(), perPoll.end());

    // Idle: automatic polls every 8 s, nobody touching anything. The UI thread's time over the idle
    // spell, shared out over the automatic polls that ended in it, bounds one automatic poll's
    // updates from above (the frame is not disabled for them, so no whole-window repaint).
    const double cpuBefore = processCpuSeconds();
    const double uiBefore = threadCpuSeconds();
    const int pollsBefore = program->pollEnds();
    const Clock::time_point idleStart = Clock::now();
    {
        QEventLoop idle; // no timer of the benchmark's own runs meanwhile
        QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
        idle.exec();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const double idlePercent = (processCpuSeconds() - cpuBefore) / wall * 100.0;
    const int automaticPolls = program->pollEnds() - pollsBefore;
    const double uiIdle = (threadCpuSeconds() - uiBefore) * 1000.0;

    std::printf("%d transmitters in range\n", kTransmitters);
    std::printf("  UI time of one user poll (wait begun and ended, updates): median %7.2f ms, max %7.2f ms\n",
                perPoll[perPoll.size() / 2], perPoll.back());
    if (automaticPolls > 0)
        std::printf("  UI time of one automatic poll's updates: at most %7.2f ms (%d polls)   (target below 16 ms)\n",
                    uiIdle / automaticPolls, automaticPolls);
    else
        std::printf("  no automatic poll ended in the idle spell\n");
    std::printf("  idle processor use over %.0f s:  %7.2f %% of a core          (target below 1 %%)\n", wall,
                idlePercent);
    frame->close();
    frame.reset();
    std::filesystem::remove_all(scratch);
    return 0;
}
