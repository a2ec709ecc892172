// The Vexa program: the dialog-based configurator of Korrin transmitters.

#include "vexa/app/ConfiguratorApp.h"
#include "vexa/frame/DialogFrame.h"

#include "platform/qt/Display.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (!ormid::platform::qt::displayAvailable(argc, argv)) {
        std::cerr << ormid::platform::qt::noDisplayLine("Vexa", "scripts/run-vexa.sh") << std::endl;
        return 1;
    }
    kem::windows::ui::TDialogApp<ormid::vexa::ConfiguratorApp> app(argc, argv);
    return app.Run();
}
