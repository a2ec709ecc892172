/*
 * Registers the program's compiled-in images under their ids, once per run: scaled image families
 * for the logo and the toolbars, and single icons for users, administrators, battery chemistry and
 * radio choosing.
 */
#include "configurator/controls/ProgramImages.h"

#include "foundation/ui/ScreenImages.h"
#include "platform/qt/ResourceImages.h"

#include <QString>

// The compiled-in resource of the images lives in this library; naming it here links it in.
static void initConfiguratorResource() { Q_INIT_RESOURCE(configurator); }

using platform::qt::ResourceType;

void registerConfiguratorImages()
{
    // The function-local static runs the lambda once, so later calls do nothing.
    static const bool registered = [] {
        using namespace configurator_images;
        // The compiled-in resource is initialised before any of its paths are registered.
        initConfiguratorResource();
        using kem::windows::ui::registerScaledImageFiles;
        // Scaled families get a base id and a path pattern with a %1 placeholder; loadScaledPng
        // later asks for the base id plus a scale index.
        registerScaledImageFiles(kLogoBase, QStringLiteral(":/configurator/logo-%1.png"));
        registerScaledImageFiles(kToolbarBase, QStringLiteral(":/configurator/toolbar-%1.png"));
        registerScaledImageFiles(kToolbarDisabledBase, QStringLiteral(":/configurator/toolbar-disabled-%1.png"));
        platform::qt::registerResourceFile(ResourceType::Icon, kUserIcon, QStringLiteral(":/configurator/user.png"));
        platform::qt::registerResourceFile(ResourceType::Icon, kAdministratorIcon,
                                           QStringLiteral(":/configurator/administrator.png"));
        platform::qt::registerResourceFile(ResourceType::Icon, kBatteryChemistryIcon,
                                           QStringLiteral(":/configurator/battery.png"));
        platform::qt::registerResourceFile(ResourceType::Icon, kRadioChooserIcon, QStringLiteral(":/configurator/radio.png"));
        return true;
    }();
    (void)registered;
}
