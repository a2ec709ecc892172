/*
 * Checks that CGdiPlusBitmapResource loads a PNG resource by id and that any failed load leaves it
 * empty. SetUp registers the test's resources under its own ids and TearDown removes them, so each
 * test sees the same set. kMissing is never registered.
 */
#include "controls/CGdiPlusBitmap.h"

#include "platform/qt/ResourceImages.h"

#include "support/qt/QtTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ormid::platform::qt::ResourceType;
using ormid::testing::pngBytes;

class GdiPlusBitmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's own id is free.
        (void)ormid::platform::qt::registerResourceData(ResourceType::Png, kGood, pngBytes(12, 7, Qt::red));
        // The test's own id is free.
        (void)ormid::platform::qt::registerResourceData(ResourceType::Png, kNotPng, QByteArray("GIF89a not a png"));
        (void)ormid::platform::qt::registerResourceData(ResourceType::Png, kEmpty,
                                                        QByteArray()); // the test's own id is free
        // The test's own id is free.
        (void)ormid::platform::qt::registerResourceData(ResourceType::Icon, kIconOnly, pngBytes(4, 4, Qt::blue));
    }
    void TearDown() override
    {
        (void)ormid::platform::qt::unregisterResource(ResourceType::Png, kGood);      // gone either way
        (void)ormid::platform::qt::unregisterResource(ResourceType::Png, kNotPng);    // gone either way
        (void)ormid::platform::qt::unregisterResource(ResourceType::Png, kEmpty);     // gone either way
        (void)ormid::platform::qt::unregisterResource(ResourceType::Icon, kIconOnly); // gone either way
    }

    // kIconOnly is registered as an Icon, so a Png lookup for it finds nothing. kNotPng and kEmpty
    // are found but hold no decodable PNG.
    static constexpr int kGood = 64001, kNotPng = 64002, kEmpty = 64003, kIconOnly = 64004, kMissing = 64005;
};

TEST_F(GdiPlusBitmapTest, LoadsAPngResourceAndKeepsItsBytes)
{
    CGdiPlusBitmapResource bitmap;
    ASSERT_TRUE(bitmap.Load(kGood));
    EXPECT_FALSE(bitmap.empty());
    EXPECT_EQ(bitmap.size(), QSize(12, 7));
    EXPECT_EQ(bitmap.bitmap().pixelColor(3, 3), QColor(Qt::red));
    // The bytes kept equal the registered resource's bytes.
    EXPECT_EQ(bitmap.data(), ormid::platform::qt::resourceData(ResourceType::Png, kGood).value());
}

TEST_F(GdiPlusBitmapTest, FailedLoadHoldsNothingEvenAfterAGoodOne)
{
    for (const int id : {kNotPng, kEmpty, kIconOnly, kMissing}) {
        // Each pass starts from a good load, so the checks prove a failed Load clears the earlier
        // image, bytes and size.
        CGdiPlusBitmapResource bitmap(kGood);
        ASSERT_FALSE(bitmap.empty());
        EXPECT_FALSE(bitmap.Load(id)) << id;
        EXPECT_TRUE(bitmap.empty()) << id;
        EXPECT_TRUE(bitmap.data().isEmpty()) << id;
        EXPECT_EQ(bitmap.size(), QSize()) << id;
    }
}

} // namespace
