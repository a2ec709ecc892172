/*
 * Checks a registry of resources keyed by a ResourceType and a ResourceName, which may be a number
 * or wide text. Resources are registered either as bytes or as a file path. Loaders decode them
 * into a QImage or an icon, and give a null result when the resource is missing, of another type
 * or undecodable. The fixture records each key it registers and unregisters them all in TearDown,
 * so keys do not carry over between tests; each test uses its own numbers.
 */
#include "platform/qt/ResourceImages.h"

#include "support/TestSupport.h"

#include <QFile>

#include "support/qt/QtTestSupport.h"

#include <gtest/gtest.h>

using namespace ormid::platform::qt;
using ormid::testing::pngBytes;

namespace {

// Registrations made by one test, removed after it.
class ResourceImagesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const auto& [type, name] : _registered)
            (void)unregisterResource(type, name); // gone either way
    }

    // The key is recorded before registering, so even a failed registration is unregistered
    // afterwards; the result of unregistering is ignored.
    bool add(ResourceType type, const ResourceName& name, const QByteArray& bytes)
    {
        _registered.emplace_back(type, name);
        return registerResourceData(type, name, bytes);
    }

    std::vector<std::pair<ResourceType, ResourceName>> _registered;
};

TEST_F(ResourceImagesTest, PngResourcesByNumberAndByText)
{
    ASSERT_TRUE(add(ResourceType::Png, 9147, pngBytes(40, 20, Qt::red)));
    ASSERT_TRUE(add(ResourceType::Png, L"LOGO", pngBytes(8, 4, Qt::blue)));

    const QImage byNumber = loadImageResource(ResourceType::Png, 9147);
    ASSERT_FALSE(byNumber.isNull());
    EXPECT_EQ(byNumber.size(), QSize(40, 20));
    EXPECT_EQ(byNumber.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(loadImageResource(ResourceType::Png, L"LOGO").size(), QSize(8, 4));
}

TEST_F(ResourceImagesTest, TheFirstRegistrationStays)
{
    ASSERT_TRUE(add(ResourceType::Png, 9148, pngBytes(2, 2, Qt::green)));
    // A second registration under an existing key is refused and the first data stays. It is not
    // recorded, since the first registration's entry already removes that key.
    EXPECT_FALSE(registerResourceData(ResourceType::Png, 9148, pngBytes(5, 5, Qt::red)));
    EXPECT_EQ(loadImageResource(ResourceType::Png, 9148).size(), QSize(2, 2));
}

TEST_F(ResourceImagesTest, MissingWrongTypeOrUndecodableGiveNothing)
{
    // PNG bytes registered as an Icon: the PNG loader does not see them, but loadIconResource
    // decodes them.
    ASSERT_TRUE(add(ResourceType::Icon, 9149, pngBytes(16, 16, Qt::black)));
    // Bytes that are not an image still register; only decoding fails.
    ASSERT_TRUE(add(ResourceType::Png, 9150, QByteArray("not an image")));

    EXPECT_TRUE(loadImageResource(ResourceType::Png, 9151).isNull());
    EXPECT_TRUE(loadImageResource(ResourceType::Png, 9149).isNull()) << "an icon is not a PNG resource";
    EXPECT_TRUE(loadImageResource(ResourceType::Png, 9150).isNull());
    EXPECT_FALSE(loadIconResource(9149).isNull());
    EXPECT_TRUE(loadIconResource(9151).isNull());
}

TEST_F(ResourceImagesTest, FileResourcesAreReadWhenFirstUsed)
{
    ormid::testing::TemporaryFolder folder;
    const QString path = QString::fromStdString((folder.path() / "toolbar.png").string());
    // Recorded by hand, because add takes only bytes.
    _registered.emplace_back(ResourceType::Png, 9152);
    ASSERT_TRUE(registerResourceFile(ResourceType::Png, 9152, path));
    // Registering a file path succeeds before the file exists, and the data stays empty until the
    // file is there.
    EXPECT_EQ(resourceData(ResourceType::Png, 9152), std::nullopt) << "the file does not exist yet";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(12, 6, Qt::white));
    file.close();
    // The file is read when the resource is first used, so the bytes written after registering are
    // the ones decoded.
    EXPECT_EQ(loadImageResource(ResourceType::Png, 9152).size(), QSize(12, 6));
}

} // namespace
