/*
 * Supplies the program's dialogs and the ZQ device view to the frame and the device list, reaching
 * the running program through the attached application. Each dialog that needs the frame looks it
 * up through frame(), which gives null before attach, before the frame exists and after it is
 * gone; then the show functions do nothing and the run functions return IDCANCEL. The About and
 * System Info dialogs get their link, switches and device list through a SystemInfoSources built
 * on each call. The virtual configuration and the ZQ view need no frame.
 */
#include "configurator/app/ConfiguratorProgramDialogs.h"

#include "configurator/app/ConfiguratorApp.h"
#include "configurator/dialogs/ConfiguratorDialogs.h"
#include "configurator/frame/MainFrame.h"
#include "configurator/views/DeviceView.h"
#include "configurator/zq/ZQDeviceView.h"
#include "configurator/zq/ZQVirtualConfigDlg.h"

#include "platform/qt/UserInteraction.h"

#include <vector>

namespace {

// The device list's items in list order; every item stands in the "Transmitters" group.
std::vector<ormid::configurator_dialogs::ListedDevice> listedDevices(const ConfiguratorApp& application)
{
    // Empty when there is no frame or no device view, and list positions without a config are
    // skipped.
    std::vector<ormid::configurator_dialogs::ListedDevice> listed;
    const ConfiguratorFrame* frame = application.frame();
    if (!frame || !frame->deviceView())
        return listed;
    const auto& devices = frame->deviceView()->devices();
    for (int index = 0; index < devices.count(); ++index)
        if (const TransmitterConfig* config = devices.config(index))
            listed.push_back({ormid::configurator_dialogs::kTransmittersGroup, *config});
    return listed;
}

ormid::configurator_dialogs::SystemInfoSources systemInfoSources(ConfiguratorApp& application, ConfiguratorFrame& frame)
{
    // The device list is passed as a function that reads the list each time it is called,
    // capturing the application by reference, so it must not outlive the application.
    return {frame.link(), frame.switches(), [&application] { return listedDevices(application); }};
}

} // namespace

// Null when no application has been attached.
ConfiguratorFrame* ConfiguratorProgramDialogs::frame() const { return _application ? _application->frame() : nullptr; }

void ConfiguratorProgramDialogs::showAbout(QWidget* owner)
{
    if (ConfiguratorFrame* main = frame())
        ormid::configurator_dialogs::showAboutDialog(owner, systemInfoSources(*_application, *main));
}

void ConfiguratorProgramDialogs::showSystemInfo(QWidget* owner)
{
    if (ConfiguratorFrame* main = frame())
        ormid::configurator_dialogs::showSystemInfoDialog(owner, systemInfoSources(*_application, *main));
}

void ConfiguratorProgramDialogs::showPreferences(QWidget* owner)
{
    ConfiguratorFrame* main = frame();
    if (!main)
        return;
    ormid::configurator_dialogs::PreferencesContext context;
    context.switches = main->switches();
    // Copies the application pointer, and the lambda reports the file's state at the time it is
    // called.
    context.logFileOpen = [app = _application] { return app->logFile().isAttached(); };
    (void)ormid::configurator_dialogs::showPreferences(owner, context);
}

int ConfiguratorProgramDialogs::runVexaConfig(QWidget* owner)
{
    ConfiguratorFrame* main = frame();
    // Without a frame nothing opens and the answer is IDCANCEL.
    return main ? ormid::configurator_dialogs::runVexaConfigDialog(owner, main->link()) : ormid::platform::qt::IDCANCEL;
}

int ConfiguratorProgramDialogs::runDeviceConfig(QWidget* owner, TransmitterConfig& config)
{
    ConfiguratorFrame* main = frame();
    return main ? ormid::configurator_dialogs::runDeviceConfigDialog(owner, main->link(), config)
                : ormid::platform::qt::IDCANCEL;
}

int ConfiguratorProgramDialogs::runVirtualConfig(QWidget* owner, TransmitterConfig& config)
{
    // Needs no frame, so it runs even when frame() is null.
    return ZQVirtualConfigDlg::runVirtualConfig(owner, config);
}

PaneView* ConfiguratorProgramDialogs::createZQDeviceView(ViewHost& host, QWidget* parent)
{
    // Makes a new view with the given host and parent; no frame lookup is involved.
    return new ZQDeviceView(host, parent);
}
