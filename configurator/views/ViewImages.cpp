#include "configurator/views/ViewImages.h"

#include "foundation/ui/ScreenImages.h"
#include "platform/qt/ResourceImages.h"

#include <QString>

// The compiled-in resource of the view images lives in this library; naming it here links it in.
static void initViewResource() { Q_INIT_RESOURCE(views); }

namespace {

using ormid::platform::qt::ResourceType;

const char* const kDeviceImageNames[] = {"transmitter-ok", "transmitter-off", "transmitter-warning",
                                         "pinger-ok",      "pinger-off",      "pinger-warning"};

} // namespace

void registerViewImages()
{
    static const bool registered = [] {
        initViewResource();
        // Each tile image is a set drawn at every scale, chosen for the screen the list is on. A name
        // registered before keeps its first file: the registrations' answers are not needed.
        for (std::size_t image = 0; image < std::size(ormid::view_images::kDeviceImageBases); ++image)
            kem::windows::ui::registerScaledImageFiles(
                ormid::view_images::kDeviceImageBases[image],
                QStringLiteral(":/configurator/views/%1-").arg(QLatin1String(kDeviceImageNames[image])) +
                    QStringLiteral("%1.png"));
        (void)ormid::platform::qt::registerResourceFile(ResourceType::Png, ormid::view_images::kKorrinLogo,
                                                        QStringLiteral(":/configurator/views/korrin-logo.png"));
        (void)ormid::platform::qt::registerResourceFile(ResourceType::Png, ormid::view_images::kMervaleLogo,
                                                        QStringLiteral(":/configurator/views/mervale-logo.png"));
        return true;
    }();
    (void)registered;
}
