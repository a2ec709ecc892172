/*
 * gatherSystemInfoFacts fills one SystemInfoFacts in four steps: program, operating system and
 * display, USB library, and radio link. Each step writes only its own fields. A null hardware
 * table or settings pointer in the sources falls back to the program-wide instance. usbLibraryPath
 * asks dladdr which loaded module holds a function of the USB library.
 */
#include "configurator/dialogs/SystemInfoFacts.h"

#include "controls/CFileVersionInfo.h"
#include "dongle/link/VexaInterface.h"
#include "dongle/usbx/USBXDongle.h"
#include "foundation/system/OSVersion.h"
#include "foundation/ui/DpiScaling.h"
#include "platform/text/CodePage.h"
#include "platform/usbxpress/UsbXpress.h"

#include <dlfcn.h>

namespace ormid::configurator_dialogs {
namespace {

namespace usb = platform::usbxpress;

// The module that holds an address: its base and file.
std::optional<Dl_info> moduleOf(const void* address)
{
    Dl_info info{};
    // dladdr returns 0 on failure; a module without a file name is treated as unknown too.
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return std::nullopt;
    return info;
}

void readProgram(SystemInfoFacts& facts, const SystemInfoSources& sources)
{
    CFileVersionInfo version;
    // When the version resource cannot be read, the version entries keep their initial values.
    if (version.Create())
        for (int i = 0; i < 4; ++i)
            facts.version[static_cast<std::size_t>(i)] = version.fileVersion(i);
    facts.adminMode = sources.switches.adminMode;
    facts.debugMode = sources.switches.debugMode;
    const ZQHWConfig::Table& table = sources.hardware ? *sources.hardware : ZQHWConfig::table();
    // -1.0 stands for a table that is not loaded, and the report prints it as such.
    facts.configRevision = table.loaded() ? table.revision() : -1.0;
}

void readSystem(SystemInfoFacts& facts)
{
    const kem::windows::system::OSDescription os = kem::windows::system::describeOS();
    facts.osName = os.name;
    facts.processorArchitecture = os.processorArchitecture;
    facts.servicePack = os.servicePack;
    facts.osBuildNumber = os.buildNumber;

    const kem::windows::ui::DisplayFigures display = kem::windows::ui::displayFigures();
    facts.screenWidth = display.width;
    facts.screenHeight = display.height;
    facts.scaleX = display.scaleX;
    facts.scaleY = display.scaleY;
}

void readUsb(SystemInfoFacts& facts)
{
    // A failed version query leaves its words 0.
    (void)usbx::getDriverVersion(facts.driverVersionHigh, facts.driverVersionLow);
    (void)usbx::getDLLVersion(facts.libraryVersionHigh, facts.libraryVersionLow);
    facts.libraryPath = usbLibraryPath();
    std::uint32_t count = 0;
    // A failed count lists no devices.
    if (usb::getNumDevices(count) != usb::status::kSuccess)
        count = 0;
    for (std::uint32_t index = 0; index < count; ++index) {
        usb::DeviceString name{};
        if (usb::getProductString(index, name, usb::StringOption::LinkName) != usb::status::kSuccess)
            name[0] = '\0';
        // The last byte is always forced to NUL, so the conversion stops within the buffer even
        // when the library fills it completely.
        name.back() = '\0';
        facts.usbDevices.push_back(platform::text::ansiToWide(name.data()));
    }
}

void readLink(SystemInfoFacts& facts, const SystemInfoSources& sources)
{
    // The dongle information is read even when the link is down; the report then skips it.
    facts.connected = sources.link.isConnected();
    facts.dongle = sources.link.getDCEInfo();
    const kem::windows::config::ConfigMgr& settings =
        sources.settings ? *sources.settings : kem::windows::config::ConfigMgr::instance();
    bool automatic = false;
    try {
        // Polling counts as automatic only when the key exists and holds true; a value of another
        // type throws bad_get and counts as manual.
        facts.automaticPolling = settings.get(L"Vexa.AutomaticPolling", automatic) && automatic;
    } catch (const boost::bad_get&) {
        facts.automaticPolling = false;
    }
    // An empty source leaves the device list empty.
    if (sources.devices)
        facts.devices = sources.devices();
}

} // namespace

std::optional<std::wstring> usbLibraryPath()
{
    // The function pointer's address locates the module that provides the library's code.
    const std::optional<Dl_info> library = moduleOf(reinterpret_cast<const void*>(&usb::getNumDevices));
    if (!library)
        return std::nullopt;
    // Built into the program: the program's own file.
    const std::optional<Dl_info> program = moduleOf(reinterpret_cast<const void*>(&gatherSystemInfoFacts));
    // The same base address means the library is linked into the program itself.
    if (program && program->dli_fbase == library->dli_fbase)
        return programPath();
    return platform::text::ansiToWide(library->dli_fname);
}

SystemInfoFacts gatherSystemInfoFacts(const SystemInfoSources& sources)
{
    SystemInfoFacts facts;
    readProgram(facts, sources);
    readSystem(facts);
    readUsb(facts);
    readLink(facts, sources);
    return facts;
}

} // namespace ormid::configurator_dialogs
