#include "vexa/resources/VexaResources.h"

#include "configurator/controls/ProgramImages.h"
#include "foundation/system/SystemHelpers.h"
#include "platform/qt/ResourceImages.h"

#include <QBuffer>
#include <QPainter>

namespace vexa {

namespace {

using kem::windows::system::StringResource;
using platform::qt::ResourceType;

// Prompt, then tooltip after a newline.
const StringResource kStrings[] = {
    {32771, L"Connect to the Vexa USB dongle\nConnect"},
    {32772, L"Disconnect from the Vexa USB dongle\nDisconnect"},
    {32773, L"View the debug console\nView Console"},
    {32786, L"Update the USB firmware\nUpdate Firmware"},
    {32787, L"Set the USB Configuration\nUSF Config"},
    {32788, L"Set the Transmitter Configuration\nTransmitter Config"},
    {57665, L"Quit the application\nExit"},
    {57670, L"Opens Help\nHelp"},
    {59392, L"Show or hide the toolbar\nToggle Toolbar"},
    {59393, L"Show or hide the status bar\nToggle Status Bar"},
    {32775, L" "},
    {57344, L"Ormid Configurator"},
    {57345, L"Ready"},
    {32776, L"Retrieving the list of transmitters from the Vexa USB dongle"},
    {401, L"Saving the configuration to the transmitter"},
    {1301, L"Refresh list of Transmitters"},
    {1303, L"Signal Strength between the Vexa USB dongle and the transmitter"},
    {1305, L"Suspend/Resume Transmitter Broadcast"},
    {1306, L"Saves the current configuration to the selected transmitter"},
};

// The positions of the shared toolbar strip's buttons: connect, disconnect, refresh, update
// firmware, trace output, about.
constexpr int kConnectImage = 0;
constexpr int kDisconnectImage = 1;
constexpr int kRefreshImage = 2;
constexpr int kUpdateFirmwareImage = 3;
constexpr int kConsoleImage = 4;

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void registerPicked(int id, int sharedBase, const std::vector<int>& positions)
{
    const QImage strip = platform::qt::loadImageResource(ResourceType::Png, sharedBase);
    if (!strip.isNull())
        platform::qt::registerResourceData(ResourceType::Png, id,
                                           pngBytes(pickImages(strip, kToolbarImageWidth, positions)));
}

void registerCopy(ResourceType type, int id, ResourceType sharedType, int sharedId)
{
    if (const auto bytes = platform::qt::resourceData(sharedType, sharedId))
        platform::qt::registerResourceData(type, id, *bytes);
}

// The shared logo reads on the button-face toolbar as it is.
void registerLogo()
{
    registerCopy(ResourceType::Png, kLogoPng, ResourceType::Png, configurator_images::kLogoBase);
}

bool registerAll()
{
    registerConfiguratorImages();
    using namespace configurator_images;
    registerLogo();
    const std::vector<int> buttons{kConnectImage, kDisconnectImage, kUpdateFirmwareImage, kConsoleImage};
    registerPicked(kToolbarPng, kToolbarBase, buttons);
    registerPicked(kToolbarDisabledPng, kToolbarDisabledBase, buttons);
    registerPicked(kRefreshPng, kToolbarBase, {kRefreshImage});
    registerCopy(ResourceType::Icon, kProgramIcon, ResourceType::Icon, kUserIcon);
    registerCopy(ResourceType::Icon, kAdministratorIcon, ResourceType::Icon, configurator_images::kAdministratorIcon);
    registerCopy(ResourceType::Icon, kKorrinTabIcon, ResourceType::Icon, kUserIcon);
    registerCopy(ResourceType::Icon, kMervaleTabIcon, ResourceType::Icon, kRadioChooserIcon);
    return true;
}

} // namespace

QImage pickImages(const QImage& strip, int imageWidth, const std::vector<int>& positions)
{
    QImage picked(imageWidth * static_cast<int>(positions.size()), strip.height(), QImage::Format_ARGB32_Premultiplied);
    picked.fill(Qt::transparent);
    QPainter painter(&picked);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const QRect source(positions[i] * imageWidth, 0, imageWidth, strip.height());
        if (positions[i] >= 0 && source.right() < strip.width())
            painter.drawImage(QPoint(static_cast<int>(i) * imageWidth, 0), strip, source);
    }
    return picked;
}

void registerVexaResources()
{
    static const bool registered = registerAll();
    (void)registered;
    (void)kStrings;
}

} // namespace vexa
