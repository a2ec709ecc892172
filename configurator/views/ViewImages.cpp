#include "configurator/views/ViewImages.h"

#include "configurator/controls/ToolbarImages.h"
#include "platform/qt/ResourceImages.h"

#include <QString>

// The compiled-in resource of the view images lives in this library; naming it here links it in.
static void initViewResource() { Q_INIT_RESOURCE(views); }

namespace {

using platform::qt::ResourceType;

const char* const kDeviceImageNames[] = {"transmitter-ok", "transmitter-off", "transmitter-warning",
                                         "pinger-ok",      "pinger-off",      "pinger-warning"};

} // namespace

void registerViewImages()
{
    static const bool registered = [] {
        initViewResource();
        const std::span<const int> scales = scaleTable();
        // A name registered before keeps its first file: the registrations' answers are not needed.
        for (std::size_t image = 0; image < std::size(view_images::kDeviceImageBases); ++image)
            for (std::size_t i = 0; i < scales.size(); ++i)
                (void)platform::qt::registerResourceFile(ResourceType::Png,
                                                         view_images::kDeviceImageBases[image] + static_cast<int>(i),
                                                         QStringLiteral(":/configurator/views/%1-%2.png")
                                                             .arg(QLatin1String(kDeviceImageNames[image]))
                                                             .arg(scales[i]));
        (void)platform::qt::registerResourceFile(ResourceType::Png, view_images::kKorrinLogo,
                                                 QStringLiteral(":/configurator/views/korrin-logo.png"));
        (void)platform::qt::registerResourceFile(ResourceType::Png, view_images::kMervaleLogo,
                                                 QStringLiteral(":/configurator/views/mervale-logo.png"));
        return true;
    }();
    (void)registered;
}
