#include "foundation/ui/ScreenImages.h"

#include "foundation/ui/DpiScaling.h"

#include <QBuffer>

#include <iterator>
#include <map>
#include <mutex>
#include <set>

namespace kem::windows::ui {
namespace {

constexpr int kScales[] = {100, 125, 133, 150, 175, 200, 225, 250, 300, 350, 400, 500};
constexpr int kScaleCount = static_cast<int>(std::size(kScales));

struct SetTable {
    std::mutex lock; // guards bases, names and makers
    std::set<int> bases;
    std::map<int, int> names;               // an id outside the sets -> the base of the set it names
    std::map<int, ScaledImageMaker> makers; // the base of a made set -> what draws its pictures
};

// Built on first use, so that static registrations in any translation unit find it.
SetTable& setTable()
{
    static SetTable instance;
    return instance;
}

bool holds(int base, int resourceId) { return resourceId >= base && resourceId - base < kScaleCount; }

int baseOf(int base) { return base; }
template <typename Value>
int baseOf(const std::pair<const int, Value>& entry)
{
    return entry.first;
}

// The entry of the set that holds the id (the nearest base at or below it); end() when none does.
template <typename Bases>
typename Bases::const_iterator setHolding(const Bases& bases, int resourceId)
{
    auto it = bases.upper_bound(resourceId);
    if (it == bases.begin())
        return bases.end();
    --it;
    return holds(baseOf(*it), resourceId) ? it : bases.end();
}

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

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// The picture of an id of a made set, drawn now and kept as the id's resource; nothing when the id
// is in no made set or its maker draws nothing.
std::optional<QByteArray> makeImage(int resourceId)
{
    ScaledImageMaker make;
    int index = 0;
    {
        SetTable& table = setTable();
        std::lock_guard guard(table.lock);
        const auto it = setHolding(table.makers, resourceId);
        if (it == table.makers.end())
            return std::nullopt;
        make = it->second;
        index = resourceId - it->first;
    }
    // Drawn without the lock: a maker may load other images.
    const QByteArray bytes = encodePng(make(index, kScales[index]));
    if (bytes.isEmpty())
        return std::nullopt;
    // Another thread may have drawn it meanwhile: the first picture stays, and is the one returned.
    (void)ormid::platform::qt::registerResourceData(ormid::platform::qt::ResourceType::Png, resourceId, bytes);
    return ormid::platform::qt::resourceData(ormid::platform::qt::ResourceType::Png, resourceId);
}

// The resource decoded with the ratio given; a null image when it is missing or not a PNG.
ScreenImage decodeResource(const ormid::platform::qt::ResourceName& name, qreal ratio)
{
    ScreenImage loaded;
    std::optional<QByteArray> bytes = ormid::platform::qt::resourceData(ormid::platform::qt::ResourceType::Png, name);
    if (!bytes && name.isNumber())
        bytes = makeImage(name.number());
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
        (void)ormid::platform::qt::registerResourceFile(
            ormid::platform::qt::ResourceType::Png, baseId + i,
            pathPattern.arg(kScales[i])); // a name registered before keeps its file
    registerScaledImageSet(baseId);
}

void registerMadeImageSet(int baseId, ScaledImageMaker make)
{
    SetTable& table = setTable();
    std::lock_guard guard(table.lock);
    table.bases.insert(baseId);
    table.makers.emplace(baseId, std::move(make));
}

std::optional<int> scaledImageSetOf(int resourceId)
{
    SetTable& table = setTable();
    std::lock_guard guard(table.lock);
    const auto it = setHolding(table.bases, resourceId);
    return it == table.bases.end() ? std::nullopt : std::optional<int>(*it);
}

void registerScaledImageName(int resourceId, int setBase)
{
    SetTable& table = setTable();
    std::lock_guard guard(table.lock);
    table.names.emplace(resourceId, setBase);
}

std::optional<int> scaledImageNameOf(int resourceId)
{
    SetTable& table = setTable();
    std::lock_guard guard(table.lock);
    const auto it = table.names.find(resourceId);
    return it == table.names.end() ? std::nullopt : std::optional<int>(it->second);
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

ScreenImage loadScreenImage(const ormid::platform::qt::ResourceName& name, const QWidget* widget,
                            std::optional<int> setBase)
{
    const qreal screenRatio = devicePixelRatioOf(widget);
    ScreenImage loaded;
    if (name.isNumber()) {
        // A name of a set stands for the set's 100 % image.
        int named = name.number();
        if (!setBase)
            setBase = scaledImageSetOf(named);
        if (!setBase) {
            setBase = scaledImageNameOf(named);
            if (setBase)
                named = *setBase;
        }
        const ImageChoice choice = chooseImage(named, setBase, screenRatio);
        if (choice.resourceId != named) {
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
