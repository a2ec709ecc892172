#include "configurator/controls/ProgramImages.h"

#include "configurator/controls/ToolbarImages.h"
#include "platform/qt/ResourceImages.h"

#include <QString>

// The compiled-in resource of the images lives in this library; naming it here links it in.
static void initConfiguratorResource() { Q_INIT_RESOURCE(configurator); }

namespace {

using platform::qt::ResourceType;

void registerScaled(int baseId, const QString& name)
{
    const std::span<const int> scales = scaleTable();
    for (std::size_t i = 0; i < scales.size(); ++i)
        platform::qt::registerResourceFile(ResourceType::Png, baseId + static_cast<int>(i),
                                           QStringLiteral(":/configurator/%1-%2.png").arg(name).arg(scales[i]));
}

} // namespace

void registerConfiguratorImages()
{
    static const bool registered = [] {
        using namespace configurator_images;
        initConfiguratorResource();
        registerScaled(kLogoBase, QStringLiteral("logo"));
        registerScaled(kToolbarBase, QStringLiteral("toolbar"));
        registerScaled(kToolbarDisabledBase, QStringLiteral("toolbar-disabled"));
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
