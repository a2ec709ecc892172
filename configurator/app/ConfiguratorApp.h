#pragma once

// The Configurator's application object: start-up, the commands that reach the application
// (System Info, Help, About), the debug log file and the trace console, and exit.
//
// Start-up (InitInstance), in this order: the log beacon, the settings (loadConfiguration), the Qt
// application, the trace console with "-showlog" in administrator mode, the debug log file in debug
// mode ("Failed to open local log file.": Continue or quit), the settings dump, the subscription to
// setting changes, the checks of the hardware table and the profile schema (StartupChecks.h), then
// the main frame, which starts the radio link. The XML library starts and both files load on a
// worker thread from the moment the settings are known, so that the window system and the fonts
// start meanwhile; their results are judged in their place. Any step that fails ends start-up; Run
// then goes straight to ExitInstance. An end signal (SIGTERM, SIGINT, SIGHUP) during any question of
// start-up answers it with Cancel, which ends start-up; one during the settings store's notice ends
// start-up right after it.
//
// Exit (ExitInstance): no more setting notices; in debug mode automatic polling stored as on; the
// settings saved; the log file's writer stopped, its last lines written and the file closed; the
// XML library and the Qt application shut down. The main frame has finalised the radio link before.
//
// UI thread only.

#include "configurator/app/DebugLog.h"
#include "configurator/app/ReadyHooks.h"
#include "configurator/app/StartupChecks.h"
#include "configurator/frame/MainFrame.h"
#include "configurator/host/ProgramDialogs.h"
#include "foundation/config/ConfigMgr.h"
#include "foundation/logging/LogFileListener.h"
#include "foundation/ui/GdiPlus.h"
#include "foundation/ui/LogConsoleListener.h"
#include "platform/qt/Application.h"
#include "platform/qt/CommandRouter.h"
#include "platform/qt/UiThreadBridge.h"
#include "platform/registry/Registry.h"
#include "platform/xml/XmlLibrary.h"

#include <boost/signals2.hpp>

#include <memory>
#include <optional>
#include <string>

class ConfiguratorApp : public kem::windows::gdiplus::TGDIPlusApp<ormid::platform::qt::Application>,
                        public ormid::platform::qt::CommandTarget {
public:
    static constexpr wchar_t kAppId[] = L"Configurator.AppID.NoVersion";
    // The exit code when start-up ended early.
    static constexpr int kStartupFailed = 1;

    ConfiguratorApp(int& argc, char** argv, ProgramDialogs& dialogs);
    ~ConfiguratorApp() override;

    [[nodiscard]] bool InitInstance() override;
    int ExitInstance() override;

    // Checks the settings file before the settings are loaded (a damaged one is replaced), and
    // tells the user once what the check found, when it found something wrong.
    void checkSettingsStore();
    void tellSettingsStore();
    [[nodiscard]] int loadConfiguration();
    [[nodiscard]] std::uint32_t openLog();
    void onConfigChange(const std::wstring& key, const kem::windows::config::ConfigValue& value);
    void setLogging();
    void setTraceOutput();
    bool traceOutputOpen() const { return _console != nullptr; }

    void OnHelp();
    void OnAppAbout();
    void OnSystemInfo();

    ConfiguratorFrame* frame() const { return _frame.get(); }
    kem::windows::logging::LogFileListener& logFile() { return _fileLog; }

    bool onCommand(int id) override { return _commands.onCommand(id); }
    bool onUpdateCommand(ormid::platform::qt::CommandUi& ui) override { return _commands.onUpdateCommand(ui); }
    bool hasHandler(int id) const override { return _commands.hasHandler(id); }

private:
    [[nodiscard]] bool openStartupLog();
    void startXml();
    void startProductDataLoad();
    [[nodiscard]] bool loadProductData();
    [[nodiscard]] bool createMainFrame();
    int runModal(const std::function<int()>& dialog);

    ProgramDialogs& _dialogs;
    kem::windows::config::ConfigMgr& _settings;
    kem::windows::logging::LogFileListener _fileLog;
    std::unique_ptr<kem::windows::logging::LogConsoleListener> _console;
    boost::signals2::scoped_connection _configConnection;
    std::unique_ptr<ormid::startup_checks::EarlyProductData> _productData;
    std::unique_ptr<ormid::platform::qt::UiThreadBridge> _bridge;
    std::unique_ptr<ConfiguratorFrame> _frame;
    std::unique_ptr<ReadyHooks> _readyHooks;
    ormid::platform::qt::CommandMap _commands;
    // The program's use of the XML library, from the first load of the product data to the exit.
    std::optional<ormid::platform::xml::XmlLibraryUse> _xml;
    bool _started = false;
    ormid::platform::registry::StoreCheck _storeCheck;
};
