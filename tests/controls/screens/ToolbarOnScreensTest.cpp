// The main toolbar on screens of device pixel ratios 1, 1.5 and 2: the buttons and the logo show
// the art drawn for the screen's scale pixel for pixel, follow the window to another screen, and
// the logo's name reads on both of its backgrounds.

#include "controls/ToolbarImages.h"

#include "platform/qt/ResourceImages.h"

#include "controls/ProgramToolBar.h"
#include "support/qt/ScreensSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

using namespace ormid::testing;
using ormid::platform::qt::ResourceType;

// Expected images come straight from the PNG resources, so each check compares the toolbar's
// pixels with the art itself.
QImage art(int resourceId) { return ormid::platform::qt::loadImageResource(ResourceType::Png, resourceId); }

class ToolbarOnScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test first registers the configurator images and needs an unscaled primary screen;
        // a fatal failure here stops the test before its body runs.
        registerConfiguratorImages();
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
    }
};

TEST_F(ToolbarOnScreensTest, ButtonsAndLogoShowTheArtOfTheScreensScaleOneToOne)
{
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.ratio);
        // A fresh window for each screen case, so no images carry over from the previous ratio.
        ToolbarWindow window(700, screenWithRatio(c.ratio));
        window.frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.frame));
        // The toolbar must report the screen's ratio before any pixel is compared; otherwise the
        // device sizes below would not match.
        ASSERT_EQ(window.toolbar->devicePixelRatioF(), c.ratio);
        // The icon size stays 24x24 in layout pixels on every screen; only the device pixels
        // behind it grow.
        EXPECT_EQ(window.toolbar->iconSize(), QSize(24, 24));
        const QImage shot = grabPixels(*window.toolbar);

        // Every button shows its image of the screen's strip, cut and masked as the toolbar does.
        const QColor silver(192, 192, 192);
        // Device width of one button image: 24 at ratio 1, qRound(36.0) = 36 at 1.5, and 48 at 2.
        const int pixelWidth = qRound(24 * c.ratio);
        // The strip for this scale is flattened onto silver, then cut into pixelWidth-wide images
        // masked on silver, giving one image per command that is not 0.
        const std::vector<QPixmap> images = maskedImageList(
            flattenOnto(art(ormid::configurator_images::kToolbarBase + c.scaleIndex), silver), pixelWidth, silver);
        ASSERT_EQ(images.size(), 6u);
        int image = 0;
        for (const int command : kToolbarCommands) {
            // A command of 0 has no image, so the image index only advances for real buttons and
            // stays in step with the strip.
            if (command == 0)
                continue;
            SCOPED_TRACE(command);
            const QToolButton* button = window.toolbar->buttonWidget(command);
            ASSERT_NE(button, nullptr);
            const QImage expected = images[static_cast<std::size_t>(image++)].toImage();
            ASSERT_EQ(expected.size(), QSize(pixelWidth, pixelWidth));
            // Looks for the expected image's opaque pixels only inside the button's rectangle,
            // taken into device pixels.
            EXPECT_TRUE(findOpaquePixels(shot, expected, devicePixels(button->geometry(), c.ratio)));
        }

        // The logo: the screen's art at the logo's place.
        ASSERT_TRUE(window.toolbar->logoShown());
        const QImage logo = art(ormid::configurator_images::kLogoBase + c.scaleIndex);
        // The logo's corner in device pixels, from a 1x1 rectangle at logoPosition; the area takes
        // the art's own size, since that art is already at device resolution.
        const QRect logoArea(devicePixels(QRect(window.toolbar->logoPosition(), QSize(1, 1)), c.ratio).topLeft(),
                             logo.size());
        // The art must be found exactly at that corner, not just anywhere in the area.
        EXPECT_EQ(findOpaquePixels(shot, logo, logoArea), logoArea.topLeft());
    }
}

TEST_F(ToolbarOnScreensTest, ImagesFollowTheWindowToAScreenOfAnotherRatio)
{
    ToolbarWindow window(700, screenWithRatio(1.0));
    window.frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.frame));
    // Reads the ratio of the first normal image, which changes only once the toolbar has rebuilt
    // its images for the new screen.
    const auto shownRatio = [&window] {
        return window.toolbar->imageList(ToolbarImageList::Normal).front().devicePixelRatio();
    };
    EXPECT_EQ(shownRatio(), 1.0);

    // Visits the cases in reverse order; each move waits for the images to follow before they are
    // checked.
    for (const ScreenCase& c : {kScreens[2], kScreens[1], kScreens[0]}) {
        SCOPED_TRACE(c.ratio);
        window.frame.move(onScreen(c.ratio));
        // Waiting on the ratio keeps the checks below from reading the images built for the
        // previous screen.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownRatio() == c.ratio; }));
        const int pixels = qRound(24 * c.ratio);
        // The normal and the disabled lists must both be rebuilt at the new ratio, each still six
        // images.
        for (const ToolbarImageList list : {ToolbarImageList::Normal, ToolbarImageList::Disabled}) {
            const std::vector<QPixmap>& images = window.toolbar->imageList(list);
            ASSERT_EQ(images.size(), 6u);
            EXPECT_EQ(images.front().size(), QSize(pixels, pixels));
            EXPECT_EQ(images.front().devicePixelRatio(), c.ratio);
        }
        // Layout sizes stay fixed while the bitmaps change: icons at 24x24 here, the logo at
        // 112x26 below.
        EXPECT_EQ(window.toolbar->iconSize(), QSize(24, 24));
        // The logo follows the screen apart from the button images, so it has its own wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.toolbar->logo().screenRatio() == c.ratio; }));
        EXPECT_EQ(window.toolbar->logo().bitmap().size(),
                  art(ormid::configurator_images::kLogoBase + c.scaleIndex).size());
        EXPECT_EQ(window.toolbar->logo().size(), QSize(112, 26));
    }
}

TEST_F(ToolbarOnScreensTest, ScaledPngIsTheScreensArtAtTheLayoutSize)
{
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.ratio);
        QWidget widget;
        widget.move(onScreen(c.ratio));
        QPixmap bitmap;
        // loadScaledPng takes the base id and picks the art for the widget's screen; the height
        // check ties the result to the art at base plus scaleIndex.
        ASSERT_TRUE(loadScaledPng(ormid::configurator_images::kToolbarBase, bitmap, &widget));
        EXPECT_EQ(bitmap.height(), art(ormid::configurator_images::kToolbarBase + c.scaleIndex).height());
        EXPECT_EQ(bitmap.devicePixelRatio(), c.ratio);
        // Six 24-pixel images side by side: 144x24 in layout pixels on every screen.
        EXPECT_EQ(bitmap.deviceIndependentSize().toSize(), QSize(6 * 24, 24));
    }
}

TEST_F(ToolbarOnScreensTest, LogoNameReadsOnTheBarAndOnButtonFace)
{
    for (const ScreenCase& c : kScreens)
        for (const QPalette::ColorRole fill : {QPalette::Shadow, QPalette::Button}) {
            SCOPED_TRACE(c.ratio);
            SCOPED_TRACE(fill == QPalette::Shadow ? "grey logo bar" : "button face");
            ToolbarWindow window(700, screenWithRatio(c.ratio));
            window.toolbar->setFillRole(fill);
            window.frame.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.frame));
            ASSERT_TRUE(window.toolbar->logoShown());
            const QImage shot = grabPixels(*window.toolbar);
            const QPoint at = devicePixels(QRect(window.toolbar->logoPosition(), QSize(1, 1)), c.ratio).topLeft();
            // The background beside the logo, as drawn.
            const QColor background = shot.pixelColor(at - QPoint(2, 0));
            EXPECT_EQ(background.rgb(), window.toolbar->palette().color(fill).rgb());
            const NameInk ink = logoNameInk(shot, window.toolbar->logo().bitmap(), at);
            // More than a third of ink.covered must be ink pixels, so a name that hardly shows
            // fails.
            EXPECT_GT(ink.pixels, ink.covered / 3);
            // 4.5 is the WCAG minimum contrast ratio for normal text; on failure the ink colour's
            // name is printed.
            EXPECT_GE(contrastRatio(ink.colour, background), 4.5) << qPrintable(ink.colour.name());
        }
}

} // namespace
