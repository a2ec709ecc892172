#pragma once

// What the shell's benchmarks share: Configurator's main frame with the program's own dialogs on
// the real radio link and an emulated bus, the shipped hardware table, settings of the benchmark's
// own on the offscreen platform and the real clock; and a wait that runs the event loop.

#include "configurator/app/ConfiguratorProgramDialogs.h"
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

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace ormid::benchmarks {

// Runs the event loop until done() holds or the limit passes; whether it holds.
inline bool runUntil(const std::function<bool()>& done, int limitMs = 30000)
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

// The offscreen platform and a settings store in a scratch folder of the benchmark's own (emptied
// first); before the QApplication is made.
inline std::filesystem::path useScratchSettings(const char* name)
{
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("ORMID_REGISTRY_FILE", (scratch / "registry.db").c_str(), 1);
    return scratch;
}

// The radio on the emulated hardware of `hardwareFile`, automatic polls every `pollingSeconds`,
// polls and saves counted, and the main frame on it.
class EmulatedConfigurator {
public:
    EmulatedConfigurator(platform::usbxpress::EmulatedHardware hardware, int pollingSeconds)
        : _polling(setPolling(pollingSeconds)),
          _bus(std::make_shared<platform::usbxpress::EmulatedBus>(
              std::move(hardware), std::make_shared<usbx::emulation::EmulatedRadioFirmware>()))
    {
        _notices = _link.subscribe([this](const tagVEXANMHDR* header) {
            if (header->code == &VexaNotification::NotifyDTEPolling &&
                !static_cast<const VexaPollingRecord*>(header)->started)
                ++_pollEnds;
            if (header->code == &VexaNotification::NotifyDTESave)
                ++_saves;
        });
    }

    // The emulated hardware of the file and the shipped hardware table; null, after saying why,
    // when either does not load.
    static std::unique_ptr<EmulatedConfigurator> start(const std::filesystem::path& hardwareFile, int pollingSeconds)
    {
        const std::filesystem::path data = std::filesystem::path(ORMID_SOURCE_DIR) / "data";
        std::wstring error;
        auto hardware = platform::usbxpress::readEmulatedHardware(hardwareFile, error);
        static const platform::xml::XmlLibraryUse xml;
        if (!hardware || ZQHWConfig::initialize((data / "config.xml").string(), "", true, nullptr) != 0) {
            std::fprintf(stderr, "the emulated hardware or the hardware table does not load\n");
            return nullptr;
        }
        return std::make_unique<EmulatedConfigurator>(std::move(*hardware), pollingSeconds);
    }

    static std::filesystem::path shippedHardware()
    {
        return std::filesystem::path(ORMID_SOURCE_DIR) / "data" / "emulated-hardware.xml";
    }

    // The main frame, shown; null, after saying so, when it cannot be created. Its link announces
    // the dongle, which the frame then connects on its own.
    std::unique_ptr<ConfiguratorFrame> showFrame()
    {
        FrameServices services;
        services.link = &_link;
        services.dialogs = &_dialogs;
        services.settings = &settings();
        auto frame = std::make_unique<ConfiguratorFrame>(std::move(services));
        if (!frame->LoadFrame()) {
            std::fprintf(stderr, "the main frame could not be created\n");
            return nullptr;
        }
        frame->show();
        return frame;
    }

    VexaImpl& link() { return _link; }
    int pollEnds() const { return _pollEnds; }
    int saves() const { return _saves; }

private:
    static kem::windows::config::ConfigMgr& settings() { return kem::windows::config::ConfigMgr::instance(); }
    static int setPolling(int seconds)
    {
        settings().set(L"Vexa.PollingTime", seconds);
        settings().set(L"Vexa.AutomaticPolling", true);
        return seconds;
    }

    int _polling; // first: the link reads the polling settings when it is made

    platform::qt::ScriptedUserInteraction _user; // nothing may wait for an answer
    platform::qt::ScopedUserInteraction _installed{_user};
    platform::qt::UiThreadBridge _bridge;
    std::shared_ptr<platform::usbxpress::EmulatedBus> _bus;
    platform::usbxpress::ScopedBackend _backend{_bus};
    usbx::USBXDeviceImpl _usb;
    VexaImpl _link{_usb};
    ConfiguratorProgramDialogs _dialogs;
    int _pollEnds = 0;
    int _saves = 0;
    boost::signals2::scoped_connection _notices;
};

} // namespace ormid::benchmarks
