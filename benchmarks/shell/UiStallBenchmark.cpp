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

#include "configurator/app/ConfiguratorProgramDialogs.h"
#include "configurator/frame/FrameCommands.h"
#include "configurator/frame/MainFrame.h"
#include "dongle/link/VexaImpl.h"
#include "dongle/usbx/EmulatedRadioFirmware.h"
#include "dongle/usbx/USBXDeviceImpl.h"
#include "foundation/config/ConfigMgr.h"
#include "platform/qt/ScriptedUserInteraction.h"
#include "platform/qt/UiThreadBridge.h"
#include "platform/usbxpress/EmulatedBus.h"
#include "platform/xml/XmlLibrary.h"
#include "zq/ZQHWConfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace pu = ormid::platform::usbxpress;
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

bool runUntil(const std::function<bool()>& done, int limitMs = 30000)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

struct Phase {
    const char* name;
    std::function<void()> start;
    std::function<bool()> done;
};

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "ormid-ui-stall-benchmark";
    std::filesystem::create_directories(scratch);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("ORMID_REGISTRY_FILE", (scratch / "registry.db").c_str(), 1);
    QApplication application(argc, argv);

    const std::filesystem::path data = std::filesystem::path(ORMID_SOURCE_DIR) / "data";
    std::wstring error;
    const auto hardware = pu::readEmulatedHardware(argc > 1 ? argv[1] : data / "emulated-hardware.xml", error);
    const ormid::platform::xml::XmlLibraryUse xml;
    if (!hardware || ZQHWConfig::initialize((data / "config.xml").string(), "", true, nullptr) != 0) {
        std::fprintf(stderr, "the emulated hardware or the hardware table does not load\n");
        return 1;
    }
    auto& settings = kem::windows::config::ConfigMgr::instance();
    settings.set(L"Vexa.PollingTime", 1);
    settings.set(L"Vexa.AutomaticPolling", true);

    ormid::platform::qt::ScriptedUserInteraction user; // nothing may wait for an answer
    ormid::platform::qt::ScopedUserInteraction installed(user);
    ormid::platform::qt::UiThreadBridge bridge;
    auto bus = std::make_shared<pu::EmulatedBus>(*hardware, std::make_shared<usbx::emulation::EmulatedRadioFirmware>());
    pu::ScopedBackend backend(bus);
    usbx::USBXDeviceImpl usb;
    VexaImpl link(usb);
    ConfiguratorProgramDialogs dialogs;

    int pollEnds = 0;
    int saves = 0;
    boost::signals2::scoped_connection notices = link.subscribe([&](const tagVEXANMHDR* header) {
        if (header->code == &VexaNotification::NotifyDTEPolling &&
            !static_cast<const VexaPollingRecord*>(header)->started)
            ++pollEnds;
        if (header->code == &VexaNotification::NotifyDTESave)
            ++saves;
    });

    FrameServices services;
    services.link = &link;
    services.dialogs = &dialogs;
    services.settings = &settings;
    std::unique_ptr<ConfiguratorFrame> frame;
    StallMeter meter;
    int pollsBefore = 0;
    // The frame is built first (start-up work, not radio work); its link announces the dongle, which
    // the frame then connects on its own.
    frame = std::make_unique<ConfiguratorFrame>(std::move(services));
    if (!frame->LoadFrame()) {
        std::fprintf(stderr, "the main frame could not be created\n");
        return 1;
    }
    frame->show();
    const Phase phases[] = {
        {"connect", [] {}, [&] { return link.isConnected() && !link.getDCEInfo().serialNumber.empty(); }},
        {"automatic polls (3)", [&] { pollsBefore = pollEnds; }, [&] { return pollEnds >= pollsBefore + 3; }},
        {"user poll",
         [&] {
             runUntil([&] { return !frame->polling(); });
             pollsBefore = pollEnds;
             (void)frame->router().execute(ormid::frame_commands::kRefreshDevices); // the poll's end is awaited
         },
         [&] { return pollEnds > pollsBefore; }},
        {"save",
         [&] {
             const auto known = link.getDTEList();
             if (!known.empty())
                 (void)link.saveDTEConfig(known.begin()->first, known.begin()->second);
         },
         [&] { return saves > 0; }},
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
