/*
 * Checks how scaled images are chosen and registered. A scaled image set is a run of consecutive
 * resource ids from a base, one for each entry of the scale table. chooseImage turns a named id
 * and a screen ratio into the id to load and the device pixel ratio to draw it at.
 * registerScaledImageSet and registerScaledImageFiles add sets that scaledImageSetOf then reports,
 * so each test uses its own range of ids. loadScreenImage returns the image together with the
 * screen's ratio.
 */
#include "foundation/ui/ScreenImages.h"

#include "foundation/ui/DpiScaling.h"

#include "platform/qt/ResourceImages.h"

#include "support/qt/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

using kem::windows::ui::chooseImage;
using kem::windows::ui::ImageChoice;
using ormid::platform::qt::ResourceType;

// Base 1000 holds the scales 100 (1000), 125, 133, 150, 175, 200 (1005), 225, 250, 300 (1008), 350,
// 400, 500 (1011).
TEST(ScreenImagesTest, ImageChosenForTheNamedScaleTimesTheScreensRatio)
{
    // Any base works, since the chosen ids are offsets 0 to 11 from it.
    constexpr int kBase = 1000;
    // The named scale times the ratio gives the wanted scale, and 100 × 4/3 comes to 133, an entry
    // itself. A wanted scale between entries takes the next one up, and the image ratio is the
    // chosen scale over the named one. So 133 % × 1.5 = 199.5 picks 200 % at 200/133. A ratio of
    // zero, below zero or NaN counts as 1.
    const struct {
        int named;
        qreal ratio;
        int chosen;
        qreal imageRatio;
    } cases[] = {
        {kBase, 1.0, kBase, 1.0},
        {kBase, 1.25, kBase + 1, 1.25},
        {kBase, 4.0 / 3.0, kBase + 2, 1.33},
        {kBase, 1.5, kBase + 3, 1.5},
        {kBase, 1.75, kBase + 4, 1.75},
        {kBase, 2.0, kBase + 5, 2.0},
        {kBase, 2.25, kBase + 6, 2.25},
        {kBase, 2.5, kBase + 7, 2.5},
        {kBase, 3.0, kBase + 8, 3.0},
        {kBase, 4.0, kBase + 10, 4.0},
        {kBase, 5.0, kBase + 11, 5.0},
        {kBase, 1.1, kBase + 1, 1.25},    // between two scales: the next one up, shrunk to size
        {kBase, 6.0, kBase + 11, 5.0},    // above the table: the largest, not the smallest
        {kBase, 0.5, kBase, 1.0},         // below the table: the smallest
        {kBase + 3, 1.0, kBase + 3, 1.0}, // a layout of 150 % on a standard screen
        {kBase + 3, 2.0, kBase + 8, 2.0}, // ... and on a 200 % one: 300 %
        {kBase + 1, 2.0, kBase + 7, 2.0}, // 125 % x 2: 250 %
        {kBase + 2, 1.5, kBase + 5, 200.0 / 133.0},
        {kBase + 11, 2.0, kBase + 11, 1.0}, // nothing larger than 500 %
        {kBase + 5, 0.5, kBase, 0.5},
        {kBase, 0.0, kBase, 1.0}, // no usable ratio: 1
        {kBase, -2.0, kBase, 1.0},
        {kBase, std::numeric_limits<qreal>::quiet_NaN(), kBase, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        // Two traces, so a failure shows both the named id and the ratio.
        SCOPED_TRACE(c.ratio);
        const ImageChoice choice = chooseImage(c.named, kBase, c.ratio);
        EXPECT_EQ(choice.resourceId, c.chosen);
        EXPECT_DOUBLE_EQ(choice.devicePixelRatio, c.imageRatio);
    }
}

TEST(ScreenImagesTest, ImageOutsideItsSetIsItselfAtRatioOne)
{
    const struct {
        int id;
        std::optional<int> base;
    } cases[] = {{500, std::nullopt}, {999, 1000}, {1012, 1000}, {1020, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Ids with no set, below a set or past its last id come back unchanged at ratio 1, even on
        // a screen of ratio 2. 1012 is one past 1011, the last id of the set at 1000.
        EXPECT_EQ(chooseImage(c.id, c.base, 2.0), (ImageChoice{c.id, 1.0}));
    }
}

TEST(ScreenImagesTest, PixelScaleIsTheLayoutScaleTimesTheRatio)
{
    const struct {
        int layout;
        qreal ratio;
        int pixels;
    } cases[] = {
        {100, 1.0, 100},       {100, 1.5, 150}, {100, 2.0, 200}, {150, 2.0, 300},
        {100, 4.0 / 3.0, 133}, {125, 1.1, 138}, {100, 0.0, 100}, {100, -1.0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(kem::windows::ui::pixelScale(c.layout, c.ratio), c.pixels);
    }
}

TEST(ScreenImagesTest, DeclaredSetsHoldTheirScalesOnly)
{
    kem::windows::ui::registerScaledImageSet(3000);
    // 3012 starts exactly where the twelve ids from 3000 end, so the two sets touch without
    // overlapping.
    kem::windows::ui::registerScaledImageSet(3012); // right after the first
    kem::windows::ui::registerScaledImageSet(3100);
    kem::windows::ui::registerScaledImageSet(3100); // again: nothing changes
    const struct {
        int id;
        std::optional<int> base;
    } cases[] = {
        {2999, std::nullopt}, {3000, 3000},         {3011, 3000}, {3012, 3012},         {3023, 3012},
        {3024, std::nullopt}, {3099, std::nullopt}, {3105, 3100}, {3112, std::nullopt},
    };
    // 3023 is the last id of the set at 3012, 3024 belongs to no set, and 3112 is one past the set
    // at 3100.
    for (const auto& c : cases)
        EXPECT_EQ(kem::windows::ui::scaledImageSetOf(c.id), c.base) << c.id;
}

TEST(ScreenImagesTest, ScaledFilesAreRegisteredByScale)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::span<const int> scales = kem::windows::ui::scaleTable();
    for (const int scale : scales) {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("picture-%1.png").arg(scale)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file's width is its scale over 25, from 4 pixels at 100 % to 20 at 500 %, so the
        // loaded width tells which file was read.
        file.write(ormid::testing::pngBytes(scale / 25, 1, Qt::green));
    }
    constexpr int kBase = 3300;
    // The %1 in the path is replaced by each scale to name that scale's file.
    kem::windows::ui::registerScaledImageFiles(kBase, QDir(folder.path()).filePath(QStringLiteral("picture-%1.png")));
    for (int i = 0; i < static_cast<int>(scales.size()); ++i) {
        SCOPED_TRACE(scales[static_cast<std::size_t>(i)]);
        // Every id from the base up to the table's length past it belongs to the one set.
        EXPECT_EQ(kem::windows::ui::scaledImageSetOf(kBase + i), kBase);
        // The standard screen: every image is itself.
        const kem::windows::ui::ScreenImage loaded = kem::windows::ui::loadScreenImage(kBase + i);
        EXPECT_EQ(loaded.resourceId, kBase + i);
        EXPECT_EQ(loaded.image.width(), scales[static_cast<std::size_t>(i)] / 25);
        EXPECT_EQ(loaded.image.devicePixelRatio(), 1.0);
        EXPECT_EQ(loaded.screenRatio, 1.0);
        (void)ormid::platform::qt::unregisterResource(ResourceType::Png, kBase + i); // gone either way
    }
}

} // namespace
