#include "platform/qt/ResourceImages.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <map>
#include <mutex>
#include <utility>

namespace ormid::platform::qt {
namespace {

struct Entry {
    QString path;     // read on first use when not empty
    QByteArray bytes; // the bytes once known
};

struct Table {
    std::mutex lock;
    std::map<std::pair<ResourceType, ResourceName>, Entry> entries;
};

// Built on first use, so that static registrations in any translation unit find it.
Table& table()
{
    static Table instance;
    return instance;
}

[[nodiscard]] bool add(ResourceType type, const ResourceName& name, Entry entry)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.entries.emplace(std::make_pair(type, name), std::move(entry)).second;
}

} // namespace

bool registerResourceFile(ResourceType type, const ResourceName& name, const QString& path)
{
    return add(type, name, Entry{path, {}});
}

bool registerResourceData(ResourceType type, const ResourceName& name, const QByteArray& bytes)
{
    return add(type, name, Entry{{}, bytes});
}

bool unregisterResource(ResourceType type, const ResourceName& name)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.entries.erase(std::make_pair(type, name)) > 0;
}

std::optional<QByteArray> resourceData(ResourceType type, const ResourceName& name)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.entries.find(std::make_pair(type, name));
    if (it == t.entries.end())
        return std::nullopt;
    Entry& entry = it->second;
    if (!entry.path.isEmpty()) {
        QFile file(entry.path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        entry.bytes = file.readAll();
        entry.path.clear();
    }
    return entry.bytes;
}

QImage loadImageResource(ResourceType type, const ResourceName& name)
{
    const std::optional<QByteArray> bytes = resourceData(type, name);
    if (!bytes || bytes->isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    // A PNG resource holds a PNG and nothing else.
    QImageReader reader(&buffer, type == ResourceType::Png ? QByteArray("png") : QByteArray());
    QImage image = reader.read();
    // The decoded image owns its pixels; nothing refers to the bytes afterwards.
    return image;
}

QIcon loadIconResource(const ResourceName& name)
{
    const std::optional<QByteArray> bytes = resourceData(ResourceType::Icon, name);
    if (!bytes || bytes->isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QIcon icon;
    // An icon file may hold several sizes; each becomes a size of the icon.
    QImageReader reader(&buffer);
    do {
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

} // namespace ormid::platform::qt
