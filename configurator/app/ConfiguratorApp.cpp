/*
 * Runs the Configurator's start-up, its application-level commands, the debug log file, the trace
 * console and the exit. InitInstance calls the private steps in a fixed order and returns false at
 * the first failure; _started is set only when every step passed, and ExitInstance turns its
 * absence into kStartupFailed. The settings object (_settings) is read by nearly every step and,
 * once subscribed, reports each change to onConfigChange, which can open or close _fileLog while
 * the program runs. The product data is loaded on a worker started early and collected later
 * through _productData, which must exist when loadProductData runs.
 */
#include "configurator/app/ConfiguratorApp.h"

#include "configurator/common/ConfigKeys.h"
#include "configurator/app/ConfigurationLog.h"
#include "configurator/common/ProgramMessages.h"
#include "configurator/app/SettingsStoreNotices.h"
#include "configurator/app/StartupChecks.h"
#include "configurator/app/Switches.h"
#include "configurator/frame/FrameCommands.h"
#include "controls/CustomControls.h"
#include "controls/HelpDocument.h"
#include "controls/ProgramImages.h"
#include "controls/ProgramVersion.h"
#include "dongle/link/VexaExecutive.h"
#include "foundation/logging/Log.h"
#include "foundation/logging/LogBeacon.h"
#include "foundation/system/SystemHelpers.h"
#include "platform/kernel/Errors.h"
#include "platform/qt/TraceConsole.h"
#include "platform/registry/AppProfile.h"
#include "platform/system/Paths.h"
#include "platform/xml/XmlLibrary.h"

#include <QApplication>
#include <QFontMetrics>

#include <utility>

namespace platform = ormid::platform;

namespace keys = ormid::configurator_keys;
namespace msg = ormid::program_messages;
namespace sw = ormid::configurator_switches;
using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;

namespace {

// Context shared by the start-up log lines, including the settings dump and the store-check error.
constexpr char kInitContext[] = "ConfiguratorApp::InitInstance";
// The Continue choice offered by both "Failed to open local log file." dialogs, at start-up and
// when logging is switched on later.
const platform::qt::TaskDialogButton kContinueWithoutLog{msg::kContinueLink, L"Continue\nNo log file will be created."};

// The process's log beacon, made on the first pass through start-up.
kem::windows::logging::LogBeacon& logBeacon()
{
    // A function-local static, made on the first call and kept for the rest of the process, so the
    // address given to activeLogBeacon stays valid.
    static kem::windows::logging::LogBeacon beacon;
    return beacon;
}

// Returns null when queryInterface reports a nonzero result; createMainFrame then ends start-up
// without making a frame.
VexaInterface* programLink()
{
    void* link = nullptr;
    if (VexaExecutive::queryInterface(InterfaceId::VexaInterface, &link) != 0)
        return nullptr;
    return static_cast<VexaInterface*>(link);
}

} // namespace

ConfiguratorApp::ConfiguratorApp(int& argc, char** argv, ProgramDialogs& dialogs)
    : TGDIPlusApp(argc, argv), _dialogs(dialogs), _settings(kem::windows::config::ConfigMgr::instance())
{
    // Lets every level through until openDebugLog sets the mask from the settings or the debug
    // switch.
    _fileLog.setFilter(0xFFFF);
    _commands.on(ormid::frame_commands::kSystemInfo, [this] { OnSystemInfo(); });
    _commands.on(ormid::frame_commands::kHelp, [this] { OnHelp(); });
    _commands.on(ormid::frame_commands::kAppAbout, [this] { OnAppAbout(); });
}

ConfiguratorApp::~ConfiguratorApp() = default;

// ---- start-up ----

bool ConfiguratorApp::InitInstance()
{
    // Set first, before the settings store is checked or read.
    platform::registry::setProfileRegistryKey(keys::kProfileRegistryKey);
    // The beacon is installed before anything logs, so logFailedChecks and every later step can
    // use it.
    kem::windows::logging::activeLogBeacon = &logBeacon();
    kem::windows::logging::logFailedChecks();
    // The check runs before the settings load; its result is kept in _storeCheck and is shown by
    // tellSettingsStore only once the base InitInstance has run, and it is used again for the exit
    // notice.
    checkSettingsStore();
    (void)loadConfiguration();
    // The XML library starts and the product data loads while the window system and the fonts
    // start; the data is judged below, in its place.
    startProductDataLoad();

    if (!TGDIPlusApp::InitInstance())
        return false;
    QCoreApplication::setApplicationName(QStringLiteral("Configurator"));
    tellSettingsStore();
    // An end signal while the notice was open: the program ends here, as the questions' Cancel does.
    if (endRequested())
        return false;
    registerConfiguratorImages();
    registerConfiguratorVersion();
    registerCustomControls();
    _bridge = std::make_unique<platform::qt::UiThreadBridge>();

    if (sw::isShowLog())
        setTraceOutput();
    // openStartupLog gives false only when the user picks Cancel; Continue goes on without a file.
    if (sw::isDebugMode() && !openStartupLog())
        return false;
    // Written to whatever listeners are attached at this point, which in debug mode includes the
    // file just opened.
    ormid::configuration_log::logLines(kInitContext, ormid::configuration_log::settingsDump(_settings.entries()));
    // Subscribed after the dump, so loading the settings is not reported as changes; the scoped
    // connection drops the subscription when the application is destroyed.
    _configConnection =
        _settings.connect([this](const std::wstring& key, const kem::windows::config::ConfigValue& value) {
            onConfigChange(key, value);
        });
    // The first text measurement loads the fonts, while the product data is still loading.
    (void)QFontMetrics(QApplication::font()).height();
    // The product data is judged before the frame exists, and a failed check means no frame is
    // made.
    if (!loadProductData() || !createMainFrame())
        return false;
    // Set only after every step above has succeeded.
    _started = true;
    return true;
}

void ConfiguratorApp::startXml()
{
    try {
        // Leaves _xml empty when the library fails to start.
        _xml.emplace();
    } catch (const platform::xml::XmlLibraryError&) {
        // The next XML step reports its own error.
    }
}

void ConfiguratorApp::startProductDataLoad()
{
    const std::wstring folder = ormid::startup_checks::dataFolder();
    // A missing stored digest is passed on as empty text.
    const std::wstring digest = keys::readString(_settings, keys::kConfigHash, L"");
    ormid::startup_checks::TableLoad table =
        ormid::startup_checks::programTableLoad(platform::system::joinPath(folder, L"config.xml"), digest);
    // The XML library starts on the worker, before its first load; nothing else uses it until the
    // worker has ended (the UI thread waits for its results).
    auto firstStartsXml = [this, table, first = true](bool skipDigest, std::vector<std::wstring>& errors) mutable {
        // std::exchange yields true only on the first call and leaves first false, so the library
        // starts once, right before the first table load on the worker; the lambda is mutable so
        // it can change its own copy of first.
        if (std::exchange(first, false))
            startXml();
        return table(skipDigest, errors);
    };
    _productData = std::make_unique<ormid::startup_checks::EarlyProductData>(
        firstStartsXml, ormid::startup_checks::programSchemaLoad(platform::system::joinPath(folder, L"zq.xsd")));
}

bool ConfiguratorApp::openStartupLog()
{
    // Any result other than ERROR_SUCCESS asks the user, with the system's text for that error
    // code.
    const std::uint32_t result = openLog();
    if (result == platform::ERROR_SUCCESS)
        return true;
    const int answer = msg::showTaskDialog(
        msg::startupChoiceDialog(L"Failed to open local log file.", L"Click cancel to exit the program.",
                                 kem::windows::system::systemErrorText(result),
                                 {kContinueWithoutLog, {msg::kCancelLink, L"Cancel\nConfigurator will exit."}}));
    // True for Continue, false for Cancel, which ends start-up.
    return !msg::isCancel(answer);
}

bool ConfiguratorApp::loadProductData()
{
    std::vector<std::wstring> errors;
    // The schema is checked only when the table loaded; both checks add their messages to the same
    // error list.
    const bool loaded = ormid::startup_checks::loadHardwareTable(_productData->tableLoad(), errors) &&
                        ormid::startup_checks::loadProfileSchema(_productData->schemaLoad(), errors);
    // The loader is released whichever way the checks went.
    _productData.reset();
    return loaded;
}

bool ConfiguratorApp::createMainFrame()
{
    FrameServices services;
    // Every service is filled in before the link is tested, but nothing is made when it is null.
    services.link = programLink();
    services.dialogs = &_dialogs;
    services.settings = &_settings;
    services.switches = sw::programSwitches();
    services.application = this;
    services.toggleTraceOutput = [this] { setTraceOutput(); };
    services.traceOutputOpen = [this] { return traceOutputOpen(); };
    // Qt's own quit after the last window is taken back by any window shown after it (a box owned
    // by the hidden frame would keep the program running without a window once it closes): the
    // frame's close ends every event loop itself.
    services.endProgram = [] { QCoreApplication::exit(0); };
    if (!services.link)
        return false;
    _frame = std::make_unique<ConfiguratorFrame>(std::move(services));
    setMainWindow(_frame.get());
    // A frame that fails to load is destroyed here, so frame() gives null and the dialogs open
    // nothing.
    if (!_frame->LoadFrame()) {
        _frame.reset();
        return false;
    }
    _frame->show();
    // Made only after the frame is shown.
    _readyHooks = ReadyHooks::fromEnvironment(*_frame);
    return true;
}

void ConfiguratorApp::checkSettingsStore()
{
    _storeCheck = platform::registry::checkCurrentUserStore();
    // Any outcome other than Ready is logged at Error with the file's path, the error code and
    // where the damaged file was kept.
    if (_storeCheck.outcome != platform::registry::StoreCheck::Outcome::Ready)
        logMessage(kInitContext, LogVerbosity::Error, L"The settings file [%s] cannot be used [%d]; kept as [%s].",
                   _storeCheck.path, _storeCheck.error, _storeCheck.damagedPath);
}

void ConfiguratorApp::tellSettingsStore()
{
    // The notice is optional; nothing is shown when the check found nothing to tell.
    if (const auto notice = ormid::settings_notices::storeCheckNotice(_storeCheck))
        (void)platform::qt::userInteraction().messageBox(nullptr, *notice);
}

int ConfiguratorApp::loadConfiguration()
{
    // Always reports ERROR_SUCCESS; the settings are loaded with the debug switch passed on.
    logMessage("ConfiguratorApp::loadConfiguration", LogVerbosity::Debug1, L" ");
    keys::loadConfiguration(_settings, sw::isDebugMode());
    return platform::ERROR_SUCCESS;
}

std::uint32_t ConfiguratorApp::openLog()
{
    logMessage("ConfiguratorApp::openLog", LogVerbosity::Debug1, L" ");
    // On failure the file's writer is left as it was and the error code goes to the caller.
    const std::uint32_t result =
        ormid::debug_log::openDebugLog(_fileLog, _settings, sw::isDebugMode(), ormid::debug_log::systemEnvironment());
    if (result != platform::ERROR_SUCCESS)
        return result;
    // The file is written by its own thread from here on.
    if (_fileLog.isBackground())
        (void)_fileLog.stopWriter();
    (void)_fileLog.startWriter();
    return result;
}

// ---- running ----

void ConfiguratorApp::onConfigChange(const std::wstring& key, const kem::windows::config::ConfigValue& value)
{
    // Every change is logged as a change block; only the debug-logging key acts on the log file.
    logMessage("ConfiguratorApp::onConfigChange", LogVerbosity::Debug1, L" ");
    ormid::configuration_log::logLines("ConfiguratorApp::onConfigChange",
                                       ormid::configuration_log::changeBlock(key, value));
    if (key == keys::kDebugLogging)
        setLogging();
}

// Makes the log file match the stored debug-logging setting: on with no file opens one, off with a
// file closes it, any other case does nothing.
void ConfiguratorApp::setLogging()
{
    const bool on = keys::readBool(_settings, keys::kDebugLogging, false);
    const bool attached = _fileLog.isAttached();
    if (!on) {
        if (!attached)
            return;
        (void)_fileLog.stopWriter();
        if (kem::windows::logging::activeLogBeacon.load())
            kem::windows::logging::pumpLogMessages();
        (void)_fileLog.close();
        return;
    }
    if (attached)
        return;
    // Opening here writes the banner into the new file, as at start-up.
    const std::uint32_t result = openLog();
    if (result == platform::ERROR_SUCCESS)
        return;
    // Only Continue is offered and the answer is not used; logging simply stays off.
    runModal([&] {
        return msg::showTaskDialog(msg::startupChoiceDialog(L"Failed to open local log file.", L"",
                                                            kem::windows::system::systemErrorText(result),
                                                            {kContinueWithoutLog}));
    });
}

// Toggles the trace console: an open one is detached and destroyed; otherwise a new one is made,
// and when it cannot be opened _console stays null and traceOutputOpen reports false.
void ConfiguratorApp::setTraceOutput()
{
    if (_console) {
        if (_console->isAttached())
            (void)_console->detach();
        _console.reset();
        return;
    }
    auto console = std::make_unique<kem::windows::logging::LogConsoleListener>();
    console->setFilter(0xFFFF);
    if (!console->open())
        return;
    // A console without a cursor is cosmetic; nothing to do when it fails.
    (void)platform::qt::console::setCursorVisible(false);
    (void)console->attach(); // attached by open already
    _console = std::move(console);
}

int ConfiguratorApp::runModal(const std::function<int()>& dialog)
{
    // Goes through the frame when one exists; before the frame is made or after it is gone the
    // dialog is called directly.
    return _frame ? _frame->runModal(dialog) : dialog();
}

void ConfiguratorApp::OnHelp()
{
    runModal([this] {
        (void)ormid::help_document::openHelp(mainWindow(), L"UserGuide.pdf"); // a failure is shown
        // The value returned by each of these command dialogs is not used.
        return 0;
    });
}

void ConfiguratorApp::OnAppAbout()
{
    runModal([this] {
        _dialogs.showAbout(mainWindow());
        return 0;
    });
}

void ConfiguratorApp::OnSystemInfo()
{
    runModal([this] {
        _dialogs.showSystemInfo(mainWindow());
        return 0;
    });
}

// ---- exit ----

int ConfiguratorApp::ExitInstance()
{
    // The product data, ready hooks and frame go first, before the settings are saved.
    _productData.reset();
    _readyHooks.reset();
    _frame.reset();
    // Cut before the save, so saving triggers no onConfigChange.
    _settings.disconnectAll();
    const std::uint32_t saved = keys::saveConfiguration(_settings, sw::isDebugMode());
    // The save's result, the registry file path and the start-up store check decide whether an
    // exit notice is shown.
    if (const auto notice =
            ormid::settings_notices::exitSaveNotice(saved, platform::registry::registryFilePath(), _storeCheck))
        (void)platform::qt::userInteraction().messageBox(nullptr, *notice);
    (void)_fileLog.stopWriter();
    if (kem::windows::logging::activeLogBeacon.load())
        kem::windows::logging::pumpLogMessages();
    (void)_fileLog.close();
    _console.reset();
    _xml.reset();
    _bridge.reset();
    const int code = TGDIPlusApp::ExitInstance();
    // A run whose start-up never finished exits with kStartupFailed whatever the base class
    // returned.
    return _started ? code : kStartupFailed;
}
