// The Configurator program: configures the radio transmitters in range of a Vexa USB dongle.
// Without dongle hardware it talks to the emulated dongles of the emulated-hardware file.

#include "configurator/app/ConfiguratorApp.h"
#include "configurator/app/ConfiguratorProgramDialogs.h"
#include "configurator/app/ReadyHooks.h"
#include "configurator/app/Switches.h"
#include "dongle/usbx/EmulatedRadioFirmware.h"
#include "platform/qt/Display.h"
#include "platform/text/CodePage.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    ReadyHooks::noteProgramStart();
    const ormid::platform::qt::DisplayCheck display = ormid::platform::qt::checkDisplay(argc, argv);
    if (!display.reachable()) {
        std::cerr << ormid::platform::qt::displayProblemLine("Configurator", "scripts/run.sh", display) << std::endl;
        return 1;
    }
    usbx::emulation::installEmulatedRadioFirmware();
    std::vector<std::wstring> words;
    for (int i = 0; i < argc; ++i)
        words.push_back(ormid::platform::text::ansiToWide(argv[i]));
    ormid::configurator_switches::setProgramCommandLine(std::move(words));

    ConfiguratorProgramDialogs dialogs;
    ConfiguratorApp application(argc, argv, dialogs);
    dialogs.attach(application);
    return application.Run();
}
