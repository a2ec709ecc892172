/*
 * Opens the debug log file and gathers what its banner reports. openDebugLog takes every outside
 * fact from a LogEnvironment of functions: whether a path exists or is writable, the local time
 * and the banner facts; systemEnvironment fills it with the real system calls, so the open can
 * also be driven with other functions. It chooses the folder from the settings, checks the folder
 * and then the file it would write, sets the file's filter, opens and attaches the listener, and
 * logs the banner. Each failure returns a platform error code and leaves the listener unopened.
 */
#include "configurator/app/DebugLog.h"

#include "configurator/common/ConfigKeys.h"
#include "configurator/app/Switches.h"
#include "controls/CFileVersionInfo.h"
#include "dongle/usbx/USBXDongle.h"
#include "foundation/system/OSVersion.h"
#include "foundation/ui/DpiScaling.h"
#include "platform/kernel/Errors.h"
#include "platform/system/Environment.h"
#include "platform/system/Paths.h"
#include "platform/text/CodePage.h"


#include <unistd.h>

namespace ormid::debug_log {

namespace keys = ormid::configurator_keys;
using kem::windows::config::ConfigMgr;
using kem::windows::logging::LogVerbosity;

namespace {

constexpr char kContext[] = "ConfiguratorApp::openLog";

// True only when access() succeeds for the path in native form and the given mode.
bool accessible(const std::wstring& path, int mode)
{
    return ::access(platform::system::toNativePath(path).c_str(), mode) == 0;
}

} // namespace

LogEnvironment systemEnvironment()
{
    LogEnvironment environment;
    environment.exists = [](const std::wstring& path) { return accessible(path, F_OK); };
    environment.writable = [](const std::wstring& path) { return accessible(path, W_OK); };
    environment.localTime = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r fills a local tm rather than a shared buffer.
        localtime_r(&now, &local);
        return local;
    };
    environment.bannerFacts = gatherBannerFacts;
    return environment;
}

configuration_log::BannerFacts gatherBannerFacts()
{
    namespace sys = kem::windows::system;
    configuration_log::BannerFacts facts;
    // The build number stays 0 when the OS record cannot be read.
    if (sys::initOSVersion())
        facts.buildNumber = sys::osVersion().buildNumber;
    facts.osName = sys::getOSName();
    facts.processorArchitecture = sys::getProcessorArchitecture();
    facts.servicePack = sys::getServicePack();

    kem::windows::ui::initDpiScaling scaling;
    // The DPI fields stay 0 when no DPI record is available.
    if (const auto* dpi = kem::windows::ui::dpiInfo()) {
        facts.dpiX = dpi->dpiX;
        facts.dpiY = dpi->dpiY;
    }
    // The primary screen's own pixels and the scale in effect, as System Info reports them.
    const kem::windows::ui::DisplayFigures display = kem::windows::ui::displayFigures();
    facts.screenWidth = display.width;
    facts.screenHeight = display.height;
    facts.scaleX = display.scaleX;
    facts.scaleY = display.scaleY;

    CFileVersionInfo version;
    // Both file version words stay 0 when the version record cannot be created, which prints as
    // "0.0.0" and build 0.
    if (version.Create()) {
        facts.fileVersionMS = version.fixedInfo().fileVersionMS;
        facts.fileVersionLS = version.fixedInfo().fileVersionLS;
    }
    facts.adminMode = configurator_switches::isAdminMode();
    facts.debugMode = configurator_switches::isDebugMode();
    (void)usbx::getDriverVersion(facts.driverVersionHigh, facts.driverVersionLow);
    (void)usbx::getDLLVersion(facts.libraryVersionHigh, facts.libraryVersionLow);
    return facts;
}

std::wstring logFolder(const ConfigMgr& settings)
{
    std::wstring folder = keys::readString(settings, keys::kDebugLogLocation, L"");
    // An empty or missing setting falls back to the temp-folder marker.
    if (folder.empty())
        folder = keys::kTempFolder;
    // The marker is matched without regard to case and only then expanded through the environment.
    if (platform::text::equalsIgnoreCase(folder, keys::kTempFolder))
        folder = platform::system::expandEnvironmentStrings(keys::kTempFolder);
    return folder;
}

std::wstring logBaseName(const std::tm& localTime)
{
    char stamp[260] = {};
    // Year, month, day, an underscore, then hour, minute and second, all as digits; each char is
    // widened on its own, which holds because the stamp is plain digits and an underscore.
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &localTime);
    const std::string narrow(stamp);
    return kNamePrefix + std::wstring(narrow.begin(), narrow.end());
}

std::uint16_t fileMask(const ConfigMgr& settings, bool debugMode)
{
    // Debug mode forces every level; otherwise the stored int is cut to its low 16 bits, so
    // 0x10003 gives 0x0003.
    if (debugMode)
        return 0xFFFF;
    return static_cast<std::uint16_t>(keys::readInt(settings, keys::kDebugLogFilter, 0xFFFF));
}

std::uint32_t openDebugLog(kem::windows::logging::LogFileListener& file, const ConfigMgr& settings, bool debugMode,
                           const LogEnvironment& environment)
{
    const std::wstring folder = logFolder(settings);
    // A missing folder is reported as not found before writability is tested, so it is never
    // reported as access denied.
    if (!environment.exists(folder))
        return platform::ERROR_PATH_NOT_FOUND;
    if (!environment.writable(folder))
        return platform::ERROR_ACCESS_DENIED;

    // The filter is set before the file opens.
    file.setFilter(fileMask(settings, debugMode));
    const std::wstring name = logBaseName(environment.localTime());
    const std::wstring path = platform::system::joinPath(folder, name + L".log");
    // An existing file that cannot be written is refused before open is called; a file that does
    // not exist yet passes.
    if (environment.exists(path) && !environment.writable(path))
        return platform::ERROR_ACCESS_DENIED;

    // Any nonzero result of open is passed back to the caller as it is.
    if (const std::uint32_t opened = file.open(folder, name))
        return opened;
    (void)file.attach();
    // The listener is attached before the banner is logged, so the banner's lines can reach the
    // new file.
    configuration_log::logLines(kContext, configuration_log::banner(environment.bannerFacts()));
    return platform::ERROR_SUCCESS;
}

} // namespace ormid::debug_log
