// Pixel ratios, window DPI and image choice on screens of device pixel ratios 1, 1.5 and 2; and
// the watcher that tells a widget's owner when its window has moved to another of them.

#include "foundation/ui/DpiScaling.h"
#include "foundation/ui/GdiPlus.h"
#include "foundation/ui/PixelRatioWatcher.h"
#include "foundation/ui/ScreenImages.h"

#include "platform/qt/ResourceImages.h"

#include "support/qt/QtTestSupport.h"
#include "support/qt/ScreensSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace platform = ormid::platform;

namespace {

using ormid::testing::onScreen;
using platform::qt::ResourceType;

TEST(PixelRatioTest, PixelsFollowTheScreenWhileTheLayoutStaysUnscaled)
{
    const struct {
        qreal ratio;
        int dpi;
    } cases[] = {{1.0, 96}, {1.5, 144}, {2.0, 192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        QWidget widget;
        widget.move(onScreen(c.ratio));
        EXPECT_EQ(kem::windows::ui::devicePixelRatioOf(&widget), c.ratio);
        int dpiX = 0, dpiY = 0;
        kem::windows::ui::getWindowDpi(&widget, dpiX, dpiY);
        EXPECT_EQ(dpiX, c.dpi);
        EXPECT_EQ(dpiY, c.dpi);
        int scaleX = 0, scaleY = 0;
        kem::windows::ui::getDpiScale(scaleX, scaleY);
        EXPECT_EQ(scaleX, 100);
        EXPECT_EQ(scaleY, 100);
    }
    // Without a widget: the primary screen, the standard one here.
    EXPECT_EQ(kem::windows::ui::devicePixelRatioOf(), 1.0);
}

TEST(PixelRatioTest, WatcherReportsShowingAndEveryMoveToAScreenOfItsOwn)
{
    QWidget window;
    window.resize(200, 100);
    window.move(onScreen(1.0));
    auto* child = new QWidget;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(child);
    std::vector<qreal> reported;
    kem::windows::ui::PixelRatioWatcher watcher(child, [&reported](qreal ratio) { reported.push_back(ratio); });

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(reported, std::vector<qreal>{1.0});

    for (const qreal ratio : {2.0, 1.5, 1.0}) {
        SCOPED_TRACE(ratio);
        const std::size_t before = reported.size();
        window.move(onScreen(ratio));
        ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() > before; }));
        EXPECT_EQ(reported.back(), ratio);
    }
    // A move within the screen says nothing.
    const std::size_t before = reported.size();
    window.move(onScreen(1.0) + QPoint(40, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.pos() == onScreen(1.0) + QPoint(40, 0); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(reported.size(), before);
}

// An image loaded for a widget on the screen of the ratio.
kem::windows::ui::ScreenImage loadOnScreen(int resourceId, qreal ratio)
{
    QWidget widget;
    widget.move(onScreen(ratio));
    return kem::windows::ui::loadScreenImage(resourceId, &widget);
}

class ScreenImageTest : public ::testing::Test {
protected:
    static constexpr int kBase = 64200;
    static constexpr int kSingle = 64250;

    // Each image of the set is 4 x 2 at 100 % and filled with a colour of its own.
    static QColor colourOf(int index) { return QColor(10 * index, 100, 200); }

    void SetUp() override
    {
        const std::span<const int> scales = kem::windows::ui::scaleTable();
        for (int i = 0; i < static_cast<int>(scales.size()); ++i) {
            const int width = (4 * scales[i] + 50) / 100, height = (2 * scales[i] + 50) / 100;
            // The test's own id is free.
            (void)platform::qt::registerResourceData(ResourceType::Png, kBase + i,
                                                     ormid::testing::pngBytes(width, height, colourOf(i)));
        }
        kem::windows::ui::registerScaledImageSet(kBase);
        // The test's own id is free.
        (void)platform::qt::registerResourceData(ResourceType::Png, kSingle, ormid::testing::pngBytes(3, 3, Qt::red));
    }

    void TearDown() override
    {
        for (int i = 0; i < static_cast<int>(kem::windows::ui::scaleTable().size()); ++i)
            (void)platform::qt::unregisterResource(ResourceType::Png, kBase + i); // gone either way
        (void)platform::qt::unregisterResource(ResourceType::Png, kSingle);       // gone either way
    }
};

TEST_F(ScreenImageTest, WidgetOnAScreenGetsTheArtOfItsScaleAtTheNamedSize)
{
    const struct {
        qreal ratio;
        int named, chosen;
    } cases[] = {
        {1.0, kBase, kBase},     {1.5, kBase, kBase + 3},
        {2.0, kBase, kBase + 5}, {2.0, kBase + 3, kBase + 8}, // 150 % named on a 200 % screen: 300 %
        {2.0, kSingle, kSingle},                              // no set: itself, as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        SCOPED_TRACE(c.named);
        QWidget widget;
        widget.move(onScreen(c.ratio));
        const kem::windows::ui::ScreenImage loaded = kem::windows::ui::loadScreenImage(c.named, &widget);
        ASSERT_FALSE(loaded.image.isNull());
        EXPECT_EQ(loaded.resourceId, c.chosen);
        EXPECT_EQ(loaded.screenRatio, c.ratio);
        EXPECT_EQ(loaded.bytes, platform::qt::resourceData(ResourceType::Png, c.chosen).value());
        const QImage named = platform::qt::loadImageResource(ResourceType::Png, c.named);
        EXPECT_EQ(loaded.image.deviceIndependentSize().toSize(), named.size());
        const QColor expected = c.named == kSingle ? QColor(Qt::red) : colourOf(c.chosen - kBase);
        EXPECT_EQ(loaded.image.pixelColor(0, 0).rgb(), expected.rgb());
        // The bitmap class of the programs chooses the same.
        kem::windows::gdiplus::GdiPlusBitmapEx bitmap;
        ASSERT_TRUE(bitmap.load(c.named, &widget));
        EXPECT_EQ(bitmap.bitmap()->pixelColor(0, 0).rgb(), expected.rgb());
        EXPECT_EQ(bitmap.bitmap()->devicePixelRatio(), loaded.image.devicePixelRatio());
    }
}

TEST_F(ScreenImageTest, AnImageNamingASetIsChosenFromItOnEveryScreen)
{
    // A program's own name for the set's 100 % image, with bytes of its own.
    constexpr int kName = 64260;
    // The test's own id is free.
    (void)platform::qt::registerResourceData(ResourceType::Png, kName, ormid::testing::pngBytes(4, 2, Qt::green));
    kem::windows::ui::registerScaledImageName(kName, kBase);
    EXPECT_EQ(kem::windows::ui::scaledImageNameOf(kName), std::optional<int>(kBase));
    EXPECT_EQ(kem::windows::ui::scaledImageNameOf(kSingle), std::nullopt);
    EXPECT_EQ(kem::windows::ui::scaledImageSetOf(kName), std::nullopt) << "a name is no member of the set";

    const struct {
        qreal ratio;
        int chosen;
        QColor colour;
    } cases[] = {{1.0, kName, Qt::green}, {1.5, kBase + 3, colourOf(3)}, {2.0, kBase + 5, colourOf(5)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        const kem::windows::ui::ScreenImage loaded = loadOnScreen(kName, c.ratio);
        EXPECT_EQ(loaded.resourceId, c.chosen);
        EXPECT_EQ(loaded.image.devicePixelRatio(), c.ratio);
        EXPECT_EQ(loaded.image.deviceIndependentSize().toSize(), QSize(4, 2));
        EXPECT_EQ(loaded.image.pixelColor(0, 0).rgb(), c.colour.rgb());
    }
    // Without the set's art for the screen the name's own image is loaded.
    (void)platform::qt::unregisterResource(ResourceType::Png, kBase + 5); // gone either way
    EXPECT_EQ(loadOnScreen(kName, 2.0).resourceId, kName);
    (void)platform::qt::unregisterResource(ResourceType::Png, kName); // gone either way
}

TEST(MadeImageSetTest, EachScalesPictureIsDrawnWhenFirstWantedAndOnlyOnce)
{
    constexpr int kMade = 64300;
    constexpr int kName = 64350;
    std::vector<int> drawn;
    // 6 x 3 at 100 %; nothing for 150 %.
    kem::windows::ui::registerMadeImageSet(kMade, [&drawn](int index, int scale) {
        drawn.push_back(index);
        if (scale == 150)
            return QImage();
        QImage image((6 * scale + 50) / 100, (3 * scale + 50) / 100, QImage::Format_ARGB32);
        image.fill(QColor(index, 50, 50));
        return image;
    });
    // The test's own id is free.
    (void)platform::qt::registerResourceData(ResourceType::Png, kName, ormid::testing::pngBytes(6, 3, Qt::blue));
    kem::windows::ui::registerScaledImageName(kName, kMade);

    const struct {
        qreal ratio;
        int chosen;
        QSize pixels;
        std::vector<int> drawnSoFar;
    } cases[] = {
        {1.0, kName, {6, 3}, {}},       // the name's own picture, nothing drawn
        {2.0, kMade + 5, {12, 6}, {5}}, // drawn for 200 %
        {2.0, kMade + 5, {12, 6}, {5}}, // and kept
        {1.5, kName, {6, 3}, {5, 3}},   // nothing for 150 %: the name's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        const kem::windows::ui::ScreenImage loaded = loadOnScreen(kName, c.ratio);
        EXPECT_EQ(loaded.resourceId, c.chosen);
        EXPECT_EQ(loaded.image.size(), c.pixels);
        EXPECT_EQ(loaded.image.deviceIndependentSize().toSize(), QSize(6, 3));
        EXPECT_EQ(drawn, c.drawnSoFar);
    }
    EXPECT_EQ(platform::qt::loadImageResource(ResourceType::Png, kMade + 5).pixelColor(0, 0), QColor(5, 50, 50))
        << "kept as the id's resource";
}

TEST_F(ScreenImageTest, MissingOrBrokenArtFallsBackToTheNamedImage)
{
    QWidget widget;
    widget.move(onScreen(2.0));
    for (const QByteArray& broken : {QByteArray(), QByteArray("not a png")}) {
        (void)platform::qt::unregisterResource(ResourceType::Png, kBase + 5); // gone either way
        if (!broken.isNull())
            (void)platform::qt::registerResourceData(ResourceType::Png, kBase + 5,
                                                     broken); // the test's own id is free
        const kem::windows::ui::ScreenImage loaded = kem::windows::ui::loadScreenImage(kBase, &widget);
        EXPECT_EQ(loaded.resourceId, kBase);
        EXPECT_EQ(loaded.image.size(), QSize(4, 2));
        EXPECT_EQ(loaded.image.devicePixelRatio(), 1.0);
    }
    // Nothing to fall back to: nothing loads.
    EXPECT_TRUE(kem::windows::ui::loadScreenImage(kBase + 40, &widget).image.isNull());
}

} // namespace
