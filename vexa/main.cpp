// The Vexa program: the dialog-based configurator of Korrin transmitters.

#include "vexa/app/ConfiguratorApp.h"
#include "vexa/frame/DialogFrame.h"

#include "platform/qt/Display.h"

#include <iostream>

// Checks the display before the application object is built. An unreachable display prints one
// line naming the run script to standard error and exits with status 1.
int main(int argc, char** argv)
{
    const ormid::platform::qt::DisplayCheck display = ormid::platform::qt::checkDisplay(argc, argv);
    if (!display.reachable()) {
        std::cerr << ormid::platform::qt::displayProblemLine("Vexa", "scripts/run-vexa.sh", display) << std::endl;
        return 1;
    }
    kem::windows::ui::TDialogApp<ormid::vexa::ConfiguratorApp> app(argc, argv);
    return app.Run();
}
