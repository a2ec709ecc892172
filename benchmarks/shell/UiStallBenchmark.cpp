// The user interface never waits on the radio: the longest stall of the UI thread's event loop
// while Configurator's main frame connects to the emulated dongle on its own, while automatic polls
// run, during a poll the user asks for, during a transmitter save and when the user disconnects. A 1 ms timer on the UI
// thread records its own lateness; the stall of a phase is the largest gap between two of its firings less the
// interval.
//
//     ui_stall_benchmark [emulated-hardware.xml]
//
// Runs on the offscreen platform with the real clock, the shipped hardware table and settings of its
// own (automatic polls every second).

#include "EmulatedConfigurator.h"
#include "configurator/frame/FrameCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using namespace ormid::benchmarks;
using Clock = std::chrono::steady_clock;

// The lateness of a 1 ms timer.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(1);
        connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
        _timer.start();
    }

    void restart()
    {
        _longest = Clock::duration::zero();
        _last = Clock::now();
    }
    double longestMilliseconds() const { return std::chrono::duration<double, std::milli>(_longest).count(); }

private:
    void tick()
    {
        const Clock::time_point now = Clock::now();
        _longest = std::max(_longest, now - _last - std::chrono::milliseconds(1));
        _last = now;
    }

    QTimer _timer;
    Clock::time_point _last = Clock::now();
    Clock::duration _longest{};
};

struct Phase {
    const char* name;
    std::function<void()> start;
    std::function<bool()> done;
};

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path scratch = useScratchSettings("ormid-ui-stall-benchmark");
    QApplication application(argc, argv);
    const auto program = EmulatedConfigurator::start(argc > 1 ? argv[1] : EmulatedConfigurator::shippedHardware(), 1);
    if (!program)
        return 1;
    VexaImpl& link = program->link();
    StallMeter meter;
    int pollsBefore = 0;
    // The frame is built first (start-up work, not radio work).
    std::unique_ptr<ConfiguratorFrame> frame = program->showFrame();
    if (!frame)
        return 1;
    const Phase phases[] = {
        {"connect", [] {}, [&] { return link.isConnected() && !link.getDCEInfo().serialNumber.empty(); }},
        {"automatic polls (3)", [&] { pollsBefore = program->pollEnds(); },
         [&] { return program->pollEnds() >= pollsBefore + 3; }},
        {"user poll",
         [&] {
             runUntil([&] { return !frame->polling(); });
             pollsBefore = program->pollEnds();
             (void)frame->router().execute(ormid::frame_commands::kRefreshDevices); // the poll's end is awaited
         },
         [&] { return program->pollEnds() > pollsBefore; }},
        {"save",
         [&] {
             const auto known = link.getDTEList();
             if (!known.empty())
                 (void)link.saveDTEConfig(known.begin()->first, known.begin()->second);
         },
         [&] { return program->saves() > 0; }},
        {"disconnect", [&] { (void)frame->router().execute(ormid::frame_commands::kDisconnect); }, // awaited below
         [&] { return !link.isConnected(); }},
    };
    std::printf("Longest stall of the UI thread's event loop (a 1 ms timer's lateness), target below 50 ms\n");
    bool complete = true;
    for (const Phase& phase : phases) {
        QElapsedTimer elapsed;
        elapsed.start();
        meter.restart();
        phase.start();
        const bool done = runUntil(phase.done);
        // The timer fires again before the stall is read, so that a phase whose work was done at
        // once (synchronously, in start) is measured too.
        runUntil([deadline = Clock::now() + std::chrono::milliseconds(5)] { return Clock::now() >= deadline; });
        std::printf("  %-20s %8.2f ms stall   (phase %6lld ms)%s\n", phase.name, meter.longestMilliseconds(),
                    static_cast<long long>(elapsed.elapsed()), done ? "" : "   NOT COMPLETED");
        complete = complete && done;
    }
    frame->close();
    frame.reset();
    std::filesystem::remove_all(scratch);
    return complete ? 0 : 1;
}
