#pragma once

// The programs' image resources: PNG images, icons and bitmaps found by type and by name (a number
// or a text), as the programs' tables declare them. The bytes come from Qt resources (":/...")
// or files, or are given directly.
//
//     static const platform::qt::ImageResource kLogo{platform::qt::ResourceType::Png, 135,
//                                                    ":/configurator/logo-100.png"};
//
// The first registration of a type and name is kept.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ormid::platform::qt {

enum class ResourceType { Png, Icon, Bitmap };

// A resource's name: a number or a text.
class ResourceName {
public:
    ResourceName(int id) : _name(id) {}
    ResourceName(std::wstring name) : _name(std::move(name)) {}
    ResourceName(const wchar_t* name) : _name(std::wstring(name)) {}

    bool isNumber() const { return std::holds_alternative<int>(_name); }
    int number() const { return std::get<int>(_name); }
    const std::wstring& text() const { return std::get<std::wstring>(_name); }

    auto operator<=>(const ResourceName&) const = default;

private:
    std::variant<int, std::wstring> _name;
};

// Registers a resource whose bytes are read from a Qt resource or a file when it is first used.
[[nodiscard]] bool registerResourceFile(ResourceType type, const ResourceName& name, const QString& path);
// Registers a resource with its bytes.
[[nodiscard]] bool registerResourceData(ResourceType type, const ResourceName& name, const QByteArray& bytes);
// Removes a registration (for tests); false when there was none.
[[nodiscard]] bool unregisterResource(ResourceType type, const ResourceName& name);

// The resource's bytes; nothing when the type and name are not registered or the file cannot be read.
std::optional<QByteArray> resourceData(ResourceType type, const ResourceName& name);

// The decoded image of a PNG resource (or a bitmap resource for ResourceType::Bitmap); a null image
// when there is none or it does not decode.
QImage loadImageResource(ResourceType type, const ResourceName& name);
// An icon resource; a null icon when there is none.
QIcon loadIconResource(const ResourceName& name);

// A resource declared by a program's table at static initialisation.
struct ImageResource {
    ImageResource(ResourceType type, ResourceName name, const char* path)
    {
        (void)registerResourceFile(type, name, QString::fromUtf8(path)); // a name declared twice keeps its first file
    }
};

} // namespace ormid::platform::qt
