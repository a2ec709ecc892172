#include "vexa/resources/VexaResources.h"

#include "controls/AboutDlg.h"
#include "controls/ProgramImages.h"
#include "foundation/system/SystemHelpers.h"
#include "foundation/ui/ScreenImages.h"
#include "platform/qt/ResourceImages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>

namespace ormid::vexa {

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

// The width in pixels of an image named `width` wide at 100 %, drawn for a scale.
int scaledWidth(int width, int scalePercent) { return qRound(width * scalePercent / 100.0); }

// Declares the set at setBase, whose picture for a scale `draw` makes when it is first wanted, and
// registers its 100 % picture now under the program's name for it, which names the set.
void registerScaledSet(int name, int setBase, const kem::windows::ui::ScaledImageMaker& draw)
{
    if (const QImage named = draw(0, kem::windows::ui::scaleTable()[0]); !named.isNull())
        (void)platform::qt::registerResourceData(ResourceType::Png, name, pngBytes(named)); // first wins
    kem::windows::ui::registerMadeImageSet(setBase, draw);
    kem::windows::ui::registerScaledImageName(name, setBase);
}

// A strip of the buttons at the positions, picked from the shared strip of each scale.
void registerPicked(int name, int setBase, int sharedBase, std::vector<int> positions)
{
    registerScaledSet(name, setBase, [sharedBase, positions](int index, int scale) {
        const QImage strip = platform::qt::loadImageResource(ResourceType::Png, sharedBase + index);
        return strip.isNull() ? QImage() : pickImages(strip, scaledWidth(kToolbarImageWidth, scale), positions);
    });
}

// A tab's image: the shared icon at the tab image's size for each scale.
void registerTabImage(int name, int setBase, int sharedIcon)
{
    QImage icon;
    if (const auto bytes = platform::qt::resourceData(ResourceType::Icon, sharedIcon))
        icon.loadFromData(*bytes);
    registerScaledSet(name, setBase, [icon](int, int scale) {
        const int side = scaledWidth(kTabImageSize, scale);
        return icon.isNull() ? QImage() : icon.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
}

void registerCopy(ResourceType type, int id, ResourceType sharedType, int sharedId)
{
    if (const auto bytes = platform::qt::resourceData(sharedType, sharedId))
        (void)platform::qt::registerResourceData(type, id, *bytes); // first wins
}

// The shared logo reads on the button-face toolbar as it is: the program's logo names its set.
void registerLogo()
{
    registerCopy(ResourceType::Png, kLogoPng, ResourceType::Png, configurator_images::kLogoBase);
    kem::windows::ui::registerScaledImageName(kLogoPng, configurator_images::kLogoBase);
}

bool registerAll()
{
    registerConfiguratorImages();
    using namespace configurator_images;
    registerLogo();
    const std::vector<int> buttons{kConnectImage, kDisconnectImage, kUpdateFirmwareImage, kConsoleImage};
    registerPicked(kToolbarPng, kToolbarSet, kToolbarBase, buttons);
    registerPicked(kToolbarDisabledPng, kToolbarDisabledSet, kToolbarDisabledBase, buttons);
    registerPicked(kRefreshPng, kRefreshSet, kToolbarBase, {kRefreshImage});
    registerCopy(ResourceType::Icon, kProgramIcon, ResourceType::Icon, kUserIcon);
    registerCopy(ResourceType::Icon, kAdministratorIcon, ResourceType::Icon, configurator_images::kAdministratorIcon);
    registerCopy(ResourceType::Icon, kKorrinTabIcon, ResourceType::Icon, kUserIcon);
    registerCopy(ResourceType::Icon, kMervaleTabIcon, ResourceType::Icon, kRadioChooserIcon);
    registerTabImage(kKorrinTabIcon, kKorrinTabSet, kUserIcon);
    registerTabImage(kMervaleTabIcon, kMervaleTabSet, kRadioChooserIcon);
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
    // The title of every box that gives none of its own (platform/qt/UserInteraction.h), rather
    // than the executable's name.
    QCoreApplication::setApplicationName(
        QString::fromStdWString(kem::windows::system::loadResourceString(kApplicationTitleId)));
}

} // namespace ormid::vexa
