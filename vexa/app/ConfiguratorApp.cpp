/*
 * Sets up and tears down the Vexa configurator application. InitInstance sets the profile registry
 * key, starts the UI thread bridge, the config manager and the log, and registers resources,
 * controls and version. It then obtains a VexaInterface through the stored link source and builds
 * and shows the main dialog around it. The admin and debug modes are each decided once, on first
 * use, from the command line and are then cached. ExitInstance releases these in roughly the
 * reverse order before handing over to the base class.
 */
#include "vexa/app/ConfiguratorApp.h"

#include "platform/kernel/Errors.h"
#include "vexa/app/Screenshot.h"
#include "vexa/controls/VexaControls.h"
#include "vexa/dialogs/ConfiguratorDlg.h"
#include "vexa/logic/LogSettings.h"
#include "vexa/logic/VexaModes.h"
#include "vexa/resources/VexaResources.h"

#include "controls/ProgramVersion.h"
#include "dongle/link/VexaExecutive.h"
#include "dongle/usbx/USBXDongle.h"
#include "foundation/config/ConfigMgr.h"
#include "foundation/logging/Log.h"
#include "foundation/logging/LogBeacon.h"
#include "foundation/system/OSVersion.h"
#include "foundation/system/SystemHelpers.h"
#include "foundation/ui/WaitCursor.h"
#include "platform/registry/AppProfile.h"
#include "platform/system/Workgroup.h"
#include "platform/text/CodePage.h"

#include <ctime>
#include <iostream>

namespace ormid::vexa {

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;

namespace {

constexpr wchar_t kRegistryKey[] = L"Local AppWizard-Generated Applications";

// Function-local static, so the beacon lives until the program ends. initializeLog publishes its
// address as the active beacon.
kem::windows::logging::LogBeacon& logBeacon()
{
    static kem::windows::logging::LogBeacon beacon;
    return beacon;
}

// Return codes of the version queries are ignored. high and low are zeroed before each query, so a
// failed query is formatted from zeros rather than from the previous query's values.
SystemFacts systemFacts()
{
    const kem::windows::system::OSDescription os = kem::windows::system::describeOS();
    SystemFacts facts;
    facts.osName = os.name;
    facts.architecture = os.processorArchitecture;
    facts.servicePack = os.servicePack;
    facts.buildNumber = os.buildNumber;
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    (void)usbx::getDriverVersion(high, low);
    facts.driverVersion = usbx::versionText(high, low);
    high = low = 0;
    (void)usbx::getDLLVersion(high, low);
    facts.libraryVersion = usbx::versionText(high, low);
    return facts;
}

} // namespace

::ormid::vexa::VexaInterface* processLink()
{
    // A nonzero result from queryInterface means no interface, and the caller gets null.
    void* link = nullptr;
    if (::ormid::vexa::VexaExecutive::queryInterface(InterfaceId::VexaInterface, &link) != 0)
        return nullptr;
    return static_cast<::ormid::vexa::VexaInterface*>(link);
}

// The LAN group and link lookups are stored as callables. Each use checks that one is set before
// calling it.
ConfiguratorApp::ConfiguratorApp(int& argc, char** argv)
    : TGDIPlusApp(argc, argv), _lanGroup(platform::system::lanGroup), _linkSource(processLink)
{}

ConfiguratorApp::~ConfiguratorApp() = default;

kem::windows::system::CommandLineOptions ConfiguratorApp::options() const
{
    kem::windows::system::CommandLineOptions parsed;
    // The name L"vexa" is put first so the parser sees an argv-like list with the program name
    // ahead of the arguments.
    std::vector<std::wstring> words{L"vexa"};
    const std::vector<std::wstring> given = const_cast<ConfiguratorApp*>(this)->arguments();
    words.insert(words.end(), given.begin(), given.end());
    kem::windows::system::parseCommandLine(parsed, words);
    return parsed;
}

bool ConfiguratorApp::isAdminMode()
{
    // Decided on the first call only, using an empty group name when no lookup is set. Later calls
    // return the cached result.
    if (_adminMode == kUndecided)
        _adminMode = decideAdminMode(options(), _lanGroup ? _lanGroup() : std::wstring()) ? kOn : kOff;
    return _adminMode == kOn;
}

bool ConfiguratorApp::isDebugMode()
{
    if (_debugMode == kUndecided)
        _debugMode = decideDebugMode(options()) ? kOn : kOff;
    return _debugMode == kOn;
}

bool ConfiguratorApp::InitInstance()
{
    if (!TGDIPlusApp::InitInstance())
        return false;
    // The profile key is set before the config manager singleton is created and before logging
    // starts.
    platform::registry::setProfileRegistryKey(kRegistryKey);
    _bridge = std::make_unique<platform::qt::UiThreadBridge>();
    kem::windows::config::ConfigMgr::instance();
    initializeLog();
    kem::windows::logging::logFailedChecks();

    registerVexaResources();
    registerVexaControls();
    registerConfiguratorVersion();
    ::ormid::vexa::VexaInterface* link = _linkSource ? _linkSource() : nullptr;
    // Without a link no window is created, and start-up fails.
    if (!link)
        return false;
    auto* dialog =
        new kem::windows::ui::TWaitCursor<ConfiguratorDlg>(*link, ConfiguratorDlg::Modes{isAdminMode(), isDebugMode()});
    setMainWindow(dialog);
    // If creation fails, the dialog is deleted here and start-up fails.
    if (!dialog->Create()) {
        delete dialog;
        return false;
    }
    setMainWindow(dialog);
    dialog->show();
    // Built from the link and the dialog, so ExitInstance resets it before the window is deleted.
    _screenshot = ScreenshotWatch::fromEnvironment(*link, *dialog);
    return true;
}

void ConfiguratorApp::initializeLog()
{
    constexpr const char* context = "ConfiguratorApp::initializeLog";
    // The beacon is published before the first logMessage call.
    kem::windows::logging::activeLogBeacon = &logBeacon();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The filter is set before the file is opened.
    _logFile.setFilter(logFileFilter());
    const std::wstring baseName = logBaseName(local);
    _logOpenResult = _logFile.open(kLogFolder, baseName);
    if (_logOpenResult == platform::ERROR_SUCCESS) {
        (void)_logFile.attach();
    } else {
        // The program runs without a file log; the trace output tells why.
        std::wcerr << L"vexa: cannot open the log file " << kLogFolder << L'/' << baseName << L".log: error "
                   << _logOpenResult << L' ' << kem::windows::system::systemErrorText(_logOpenResult) << std::flush;
    }
    // The configuration block is logged whether or not the file opened.
    for (const std::wstring& line : configurationBlock(systemFacts()))
        logMessage(context, LogVerbosity::Information, L"%s", line);
    // The background writer starts only for an open file. A start result of 0 counts as started.
    if (_logFile.isOpen())
        _writerStarted = _logFile.startWriter() == 0;
}

int ConfiguratorApp::ExitInstance()
{
    _screenshot.reset();
    if (QWidget* window = mainWindow()) {
        // The program ends (its window closed, or a signal): nothing is asked any more.
        if (ConfiguratorDlg* dialog = mainDialog())
            dialog->closeWithoutAsking();
        else
            window->close();
        delete window;
    }
    (void)_logFile.stopWriter();
    if (kem::windows::logging::activeLogBeacon.load())
        kem::windows::logging::pumpLogMessages();
    (void)_logFile.close();
    _bridge.reset();
    return TGDIPlusApp::ExitInstance();
}

bool ConfiguratorApp::OnIdle(long count)
{
    const bool more = TGDIPlusApp::OnIdle(count);
    auto* frame = dynamic_cast<kem::windows::ui::IDialogFrameWnd*>(mainWindow());
    // The base idle handler always runs. Idle continues if either it or the dialog frame asks for
    // more.
    return (frame && frame->onIdle(count)) || more;
}

// Null when there is no main window or when it is not a ConfiguratorDlg.
ConfiguratorDlg* ConfiguratorApp::mainDialog() const { return dynamic_cast<ConfiguratorDlg*>(mainWindow()); }

} // namespace ormid::vexa
