// The Vexa program: the dialog-based configurator of Korrin transmitters.

#include "vexa/app/ConfiguratorApp.h"
#include "vexa/frame/DialogFrame.h"

int main(int argc, char** argv)
{
    kem::windows::ui::TDialogApp<ormid::vexa::ConfiguratorApp> app(argc, argv);
    return app.Run();
}
