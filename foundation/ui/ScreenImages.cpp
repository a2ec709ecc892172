#include "foundation/ui/ScreenImages.h"

#include "foundation/ui/DpiScaling.h"

#include <iterator>
#include <mutex>
#include <set>

namespace kem::windows::ui {
namespace {

constexpr int kScales[] = {100, 125, 133, 150, 175, 200, 225, 250, 300, 350, 400, 500};
constexpr int kScaleCount = static_cast<int>(std::size(kScales));

struct SetTable {
    std::mutex lock; // guards bases
    std::set<int> bases;
};

// Built on first use, so that static registrations in any translation unit find it.
SetTable& setTable()
{
    static SetTable instance;
    return instance;
}

bool holds(int base, int resourceId) { return resourceId >= base && resourceId - base < kScaleCount; }

// The index of the first scale not below the given one; nothing when every scale is below it.
std::optional<int> firstScaleNotBelow(int scalePercent)
{
    for (int i = 0; i < kScaleCount; ++i)
        if (kScales[i] >= scalePercent)
            return i;
    return std::nullopt;
}

QImage decodePng(const QByteArray& bytes)
{
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes, "PNG"))
        return {};
    return image;
}

// The resource decoded with the ratio given; a null image when it is missing or not a PNG.
ScreenImage decodeResource(const platform::qt::ResourceName& name, qreal ratio)
{
    ScreenImage loaded;
    const std::optional<QByteArray> bytes = platform::qt::resourceData(platform::qt::ResourceType::Png, name);
    if (!bytes)
        return loaded;
    loaded.image = decodePng(*bytes);
    if (loaded.image.isNull())
        return loaded;
    loaded.image.setDevicePixelRatio(ratio);
    loaded.bytes = *bytes;
    return loaded;
}

} // namespace

std::span<const int> scaleTable() { return kScales; }

int scaleIndex(int scalePercent) { return firstScaleNotBelow(scalePercent).value_or(0); }

void registerScaledImageSet(int baseId)
{
    SetTable& table = setTable();
    std::lock_guard guard(table.lock);
    table.bases.insert(baseId);
}

void registerScaledImageFiles(int baseId, const QString& pathPattern)
{
    for (int i = 0; i < kScaleCount; ++i)
        platform::qt::registerResourceFile(platform::qt::ResourceType::Png, baseId + i, pathPattern.arg(kScales[i]));
    registerScaledImageSet(baseId);
}

std::optional<int> scaledImageSetOf(int resourceId)
{
    SetTable& table = setTable();
    std::lock_guard guard(table.lock);
    // The nearest base at or below the id.
    auto it = table.bases.upper_bound(resourceId);
    if (it == table.bases.begin())
        return std::nullopt;
    --it;
    return holds(*it, resourceId) ? std::optional<int>(*it) : std::nullopt;
}

ImageChoice chooseImage(int resourceId, std::optional<int> setBase, qreal devicePixelRatio)
{
    if (!setBase || !holds(*setBase, resourceId))
        return {resourceId, 1.0};
    const int named = kScales[resourceId - *setBase];
    // Above the table the largest image is the sharpest there is.
    const int chosen = firstScaleNotBelow(pixelScale(named, devicePixelRatio)).value_or(kScaleCount - 1);
    return {*setBase + chosen, static_cast<qreal>(kScales[chosen]) / named};
}

ScreenImage loadScreenImage(const platform::qt::ResourceName& name, const QWidget* widget, std::optional<int> setBase)
{
    const qreal screenRatio = devicePixelRatioOf(widget);
    ScreenImage loaded;
    if (name.isNumber()) {
        if (!setBase)
            setBase = scaledImageSetOf(name.number());
        const ImageChoice choice = chooseImage(name.number(), setBase, screenRatio);
        if (choice.resourceId != name.number()) {
            loaded = decodeResource(choice.resourceId, choice.devicePixelRatio);
            loaded.resourceId = choice.resourceId;
        }
    }
    if (loaded.image.isNull()) {
        loaded = decodeResource(name, 1.0);
        loaded.resourceId = name.isNumber() ? name.number() : 0;
    }
    loaded.screenRatio = screenRatio;
    return loaded;
}

ScreenImage loadScreenImageOfSet(int baseId, const QWidget* widget)
{
    int scaleX = 100, scaleY = 100;
    getDpiScale(scaleX, scaleY);
    return loadScreenImage(baseId + scaleIndex(scaleX), widget, baseId);
}

} // namespace kem::windows::ui
