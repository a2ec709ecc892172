#pragma once

// The Vexa program's application object: start-up (the painting system, the bridge of the UI
// thread's messages into the Qt event loop, the settings store without persistence, the log file at
// every start, the main dialog as the modeless main window), the idle kick of the main window, and
// exit (the log writer stopped, queued log lines written, the log file closed). It also decides the
// administrator and debug modes once from the command line and the LAN group.
//
// UI thread only.
//
//     kem::windows::ui::TDialogApp<vexa::ConfiguratorApp> app(argc, argv);
//     return app.Run();

#include "foundation/logging/LogFileListener.h"
#include "foundation/system/CommandLine.h"
#include "foundation/ui/GdiPlus.h"
#include "platform/qt/Application.h"
#include "platform/qt/UiThreadBridge.h"

#include "dongle/link/VexaInterface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ormid::vexa {

class ConfiguratorDlg;
class ScreenshotWatch;

class ConfiguratorApp : public kem::windows::gdiplus::TGDIPlusApp<platform::qt::Application> {
public:
    // The predicates' tri-states.
    static constexpr int kOff = 0;
    static constexpr int kOn = 1;
    static constexpr int kUndecided = 2;

    ConfiguratorApp(int& argc, char** argv);
    ~ConfiguratorApp() override;

    [[nodiscard]] bool InitInstance() override;
    int ExitInstance() override;
    bool OnIdle(long count) override;

    // Opens the log file in %TEMP% under the start time's name, with every verbosity but the four
    // application ones, logs the configuration block and starts the background writer. A file that
    // cannot be opened is reported on the trace output (standard error); the program runs on
    // without it.
    void initializeLog();

    // Decided on first ask and kept for the run.
    bool isAdminMode();
    bool isDebugMode();

    // Where the LAN group comes from (the workstation's by default).
    void setLanGroupSource(std::function<std::wstring()> source) { _lanGroup = std::move(source); }
    // Where the radio link comes from (the process's radio link by default).
    void setLinkSource(std::function<::ormid::vexa::VexaInterface*()> source) { _linkSource = std::move(source); }

    kem::windows::logging::LogFileListener& logFile() { return _logFile; }
    [[nodiscard]] std::uint32_t logOpenResult() const { return _logOpenResult; }
    bool writerStarted() const { return _writerStarted; }
    ConfiguratorDlg* mainDialog() const;

private:
    kem::windows::system::CommandLineOptions options() const;

    int _adminMode = kUndecided;
    int _debugMode = kUndecided;
    kem::windows::logging::LogFileListener _logFile;
    bool _writerStarted = false;
    std::uint32_t _logOpenResult = 0;
    std::unique_ptr<platform::qt::UiThreadBridge> _bridge;
    std::function<std::wstring()> _lanGroup;
    std::function<::ormid::vexa::VexaInterface*()> _linkSource;
    std::unique_ptr<ScreenshotWatch> _screenshot;
};

// The process's radio link for the Vexa program; null when it cannot be had.
::ormid::vexa::VexaInterface* processLink();

} // namespace ormid::vexa
