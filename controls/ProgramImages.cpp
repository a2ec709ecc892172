/*
 * Registers the Configurator's image files with the image lookup by resource id: each scaled set
 * by its base id and a file pattern, and each icon by its own id. The work is done on the first
 * call only.
 */
#include "controls/ProgramImages.h"

#include "foundation/ui/ScreenImages.h"
#include "platform/qt/ResourceImages.h"

#include <QString>

// The compiled-in resource of the images lives in this library; naming it here links it in.
static void initConfiguratorResource() { Q_INIT_RESOURCE(configurator); }

using ormid::platform::qt::ResourceType;

void registerConfiguratorImages()
{
    // The lambda runs on the first call only; the static holds its result, so later calls skip it.
    static const bool registered = [] {
        using namespace ormid::configurator_images;
        // The compiled-in resource is initialised first so that the :/configurator paths below can
        // be found.
        initConfiguratorResource();
        using kem::windows::ui::registerScaledImageFiles;
        // The %1 in each pattern is left for registerScaledImageFiles to fill for each scale.
        registerScaledImageFiles(kLogoBase, QStringLiteral(":/configurator/logo-%1.png"));
        registerScaledImageFiles(kToolbarBase, QStringLiteral(":/configurator/toolbar-%1.png"));
        registerScaledImageFiles(kToolbarDisabledBase, QStringLiteral(":/configurator/toolbar-disabled-%1.png"));
        const std::pair<int, const char*> icons[] = {{kUserIcon, ":/configurator/user.png"},
                                                     {kAdministratorIcon, ":/configurator/administrator.png"},
                                                     {kBatteryChemistryIcon, ":/configurator/battery.png"},
                                                     {kRadioChooserIcon, ":/configurator/radio.png"}};
        // Each icon's registration result is discarded, so one refused id does not stop the
        // others.
        for (const auto& [id, path] : icons)
            (void)ormid::platform::qt::registerResourceFile(ResourceType::Icon, id,
                                                            QString::fromUtf8(path)); // first wins
        return true;
    }();
    (void)registered;
}
