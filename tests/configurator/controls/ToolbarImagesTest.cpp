/*
 * Checks toolbar images from resources to screen. scaleIndex picks an entry of the twelve-entry
 * scale table. loadScaledPng and loadToolbarImages turn registered PNG resources into opaque
 * pixmaps, and the latter cuts a strip into equal images with silver as the transparent colour.
 * CommandToolBar lays out buttons from command ids and takes images in button order. The program's
 * registered images are checked for size at every scale, and the logo toolbar is painted and
 * compared pixel by pixel with its logo and fill.
 */
#include "configurator/controls/ToolbarImages.h"
#include "configurator/controls/LogoToolBar.h"
#include "configurator/controls/ProgramImages.h"

#include "platform/qt/ResourceImages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QToolButton>

#include "support/qt/QtTestSupport.h"

namespace {

using ormid::testing::pngBytes;
using platform::qt::ResourceType;

// Each scale maps to the first table entry at or above it, so 101 through 125 give 1; a scale
// above the last entry, such as 501, falls back to index 0.
TEST(ToolbarImagesTest, ScaleIndexIsTheFirstScaleNotBelow)
{
    const struct {
        int scale, index;
    } cases[] = {{50, 0},  {100, 0}, {101, 1}, {125, 1}, {126, 2},  {133, 2},  {134, 3},
                 {150, 3}, {200, 5}, {240, 7}, {300, 8}, {450, 11}, {500, 11}, {501, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(scaleIndex(c.scale), c.index) << c.scale;
    EXPECT_EQ(scaleTable().size(), 12u);
}

class ToolbarResourcesTest : public ::testing::Test {
protected:
    // These resource ids are registered in SetUp and unregistered in TearDown, so every test in
    // the fixture finds the same images.
    static constexpr int kBase = 65100;
    static constexpr int kStrip = 65120;

    void SetUp() override
    {
        // 100 %: 4 x 2, one transparent pixel, one half-transparent white one.
        QImage small(4, 2, QImage::Format_ARGB32);
        small.fill(QColor(0, 200, 0));
        small.setPixelColor(0, 0, Qt::transparent);
        small.setPixelColor(1, 0, QColor(255, 255, 255, 128));
        platform::qt::registerResourceData(ResourceType::Png, kBase, pngBytes(small));
        // A second image of a different size is registered at the next id, yet the load at the
        // standard scale below still returns the 4 x 2 one.
        platform::qt::registerResourceData(ResourceType::Png, kBase + 1, pngBytes(QImage(5, 3, QImage::Format_ARGB32)));

        // Three images of 8 x 4 and 4 columns left over; image 1 holds a transparent, a silver and a
        // half-transparent pixel.
        QImage strip(28, 4, QImage::Format_ARGB32);
        strip.fill(QColor(200, 0, 0));
        strip.setPixelColor(8, 0, Qt::transparent);
        strip.setPixelColor(9, 0, QColor(192, 192, 192));
        strip.setPixelColor(10, 0, QColor(0, 0, 0, 128));
        platform::qt::registerResourceData(ResourceType::Png, kStrip, pngBytes(strip));
    }

    void TearDown() override
    {
        for (const int id : {kBase, kBase + 1, kStrip})
            platform::qt::unregisterResource(ResourceType::Png, id);
    }
};

TEST_F(ToolbarResourcesTest, ScaledPngAtTheStandardScaleIsTheBaseImageOverBlack)
{
    QPixmap bitmap;
    ASSERT_TRUE(loadScaledPng(kBase, bitmap));
    const QImage image = bitmap.toImage();
    ASSERT_EQ(image.size(), QSize(4, 2));
    // The alpha is dropped by composing over black: the transparent pixel turns black, and
    // half-transparent white becomes about 255 * 128 / 255 = 128 grey.
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_NEAR(image.pixelColor(1, 0).red(), 128, 1);
    EXPECT_EQ(image.pixelColor(2, 0), QColor(0, 200, 0));

    QPixmap unchanged(7, 7);
    // An id with no resource fails and leaves the target pixmap as it was, still 7 x 7.
    EXPECT_FALSE(loadScaledPng(kBase + 50, unchanged));
    EXPECT_EQ(unchanged.size(), QSize(7, 7));
}

TEST_F(ToolbarResourcesTest, ToolbarImageListIsCutAndMaskedBySilver)
{
    CommandToolBar toolbar;
    // With an image width of 8, the 28-column strip gives 3 whole images and drops the 4 columns
    // left over; only the requested Disabled list is filled.
    ASSERT_TRUE(loadToolbarImages(toolbar, kStrip, 8, ToolbarImageList::Disabled));
    EXPECT_TRUE(toolbar.imageList(ToolbarImageList::Normal).empty());
    const std::vector<QPixmap>& images = toolbar.imageList(ToolbarImageList::Disabled);
    ASSERT_EQ(images.size(), 3u);
    const QImage second = images[1].toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(second.size(), QSize(8, 4));
    EXPECT_EQ(second.pixelColor(0, 0).alpha(), 0);  // transparent: drawn as silver, masked
    EXPECT_EQ(second.pixelColor(1, 0).alpha(), 0);  // silver itself
    const QColor blended = second.pixelColor(2, 0); // half black over silver
    EXPECT_EQ(blended.alpha(), 255);
    // Half-transparent black over silver gives 192 * (255 - 128) / 255, about 96, made fully
    // opaque.
    EXPECT_NEAR(blended.red(), 96, 1);
    EXPECT_EQ(second.pixelColor(3, 0), QColor(200, 0, 0));

    EXPECT_FALSE(loadToolbarImages(toolbar, kStrip + 1, 8, ToolbarImageList::Normal));
    // Width 30 is wider than the whole strip, so not one image can be cut; neither failure fills
    // the Normal list.
    EXPECT_FALSE(loadToolbarImages(toolbar, kStrip, 30, ToolbarImageList::Normal)); // no whole image
    EXPECT_TRUE(toolbar.imageList(ToolbarImageList::Normal).empty());
}

TEST(CommandToolBarTest, ButtonsByCommandWithImagesByButtonIndex)
{
    CommandToolBar toolbar;
    std::vector<QPixmap> normal, disabled;
    for (int i = 0; i < 6; ++i) {
        QPixmap image(16, 16);
        image.fill(QColor(i * 40, 0, 0));
        normal.push_back(image);
        image.fill(QColor(0, 0, i * 40));
        disabled.push_back(image);
    }
    toolbar.setImageList(ToolbarImageList::Normal, normal);
    toolbar.setImageList(ToolbarImageList::Disabled, disabled);

    QAction shared(QStringLiteral("Refresh Devices"));
    // The provider hands back an existing action for 32775, while 32773's action is the toolbar's
    // own and carries its command id as data.
    toolbar.setActionProvider([&shared](int id) { return id == 32775 ? &shared : nullptr; });
    // Zeros are separators and count as buttons, hence 9; images go only to real buttons, in
    // order, so 32773 through 57664 take images 0 to 5.
    const int ids[] = {32773, 32774, 0, 32775, 32776, 0, 32771, 0, 57664};
    toolbar.setButtons(ids);
    ASSERT_EQ(toolbar.buttonCount(), 9);
    EXPECT_EQ(toolbar.buttonAction(32775), &shared);
    EXPECT_EQ(toolbar.buttonAction(32773)->data().toInt(), 32773);
    EXPECT_EQ(toolbar.iconSize(), QSize(16, 16));

    // Separators take no image: the fourth button (Update Firmware) shows image 3.
    const QColor shown = toolbar.buttonAction(32776)->icon().pixmap(16, QIcon::Normal).toImage().pixelColor(4, 4);
    EXPECT_EQ(shown, QColor(120, 0, 0));
    // 57664 is the sixth real button, so its disabled icon is image 5, blue 5 * 40 = 200.
    const QColor greyed = toolbar.buttonAction(57664)->icon().pixmap(16, QIcon::Disabled).toImage().pixelColor(4, 4);
    EXPECT_EQ(greyed, QColor(0, 0, 200));

    // Without Trace Output: its button hidden, the separator after it deleted.
    const int trace = toolbar.commandToIndex(32771);
    // Indexes count separators: 32771 is the seventh entry, index 6, and the separator after it is
    // index 7.
    EXPECT_EQ(trace, 6);
    EXPECT_TRUE(toolbar.deleteButton(trace + 1));
    EXPECT_TRUE(toolbar.hideButton(32771, true));
    toolbar.resize(400, 40);
    toolbar.show();
    // Hiding keeps the button's place, so 32771 stays at index 6, while deleting the separator
    // shifts 57664 to index 7 and leaves 8 buttons.
    EXPECT_EQ(toolbar.commandToIndex(32771), 6);
    EXPECT_EQ(toolbar.buttonCount(), 8);
    EXPECT_EQ(toolbar.commandAt(7), 57664);
    EXPECT_EQ(toolbar.buttonWidget(32771), nullptr);
    EXPECT_FALSE(toolbar.actions().contains(toolbar.buttonAction(32771)));
    ASSERT_NE(toolbar.buttonWidget(57664), nullptr);
    EXPECT_TRUE(toolbar.buttonWidget(57664)->isVisible());
    // Shown again in its place.
    EXPECT_TRUE(toolbar.hideButton(32771, false));
    // Shown again, its action is put back right before 57664's, since the deleted separator no
    // longer stands between them.
    EXPECT_EQ(toolbar.actions().indexOf(toolbar.buttonAction(32771)) + 1,
              toolbar.actions().indexOf(toolbar.buttonAction(57664)));
    EXPECT_EQ(toolbar.commandToIndex(12345), -1);
    // Unknown commands and the separator id 0 give -1, index 8 is past the end of 8 buttons, and
    // hiding an unknown command fails.
    EXPECT_EQ(toolbar.commandToIndex(0), -1);
    EXPECT_FALSE(toolbar.deleteButton(8));
    EXPECT_FALSE(toolbar.hideButton(12345, true));
}

TEST(ProgramImagesTest, EveryScaleHasItsLogoAndToolbarImages)
{
    registerConfiguratorImages();
    const std::span<const int> scales = scaleTable();
    for (std::size_t i = 0; i < scales.size(); ++i) {
        const int offset = static_cast<int>(i);
        // Each scale's resource sits at its table index from each base. A button is 24 pixels at
        // 100 %, rounded to the nearest pixel, so at 150 % it is (3600 + 50) / 100 = 36, a 216 x
        // 36 strip of six; the logo is 112 x 26 at 100 %, scaled the same way.
        const int button = (24 * scales[i] + 50) / 100;
        CGdiPlusBitmapResource normal(configurator_images::kToolbarBase + offset);
        CGdiPlusBitmapResource disabled(configurator_images::kToolbarDisabledBase + offset);
        CGdiPlusBitmapResource logo(configurator_images::kLogoBase + offset);
        EXPECT_EQ(normal.size(), QSize(6 * button, button)) << scales[i];
        EXPECT_EQ(disabled.size(), QSize(6 * button, button)) << scales[i];
        EXPECT_EQ(logo.size(), QSize((112 * scales[i] + 50) / 100, (26 * scales[i] + 50) / 100)) << scales[i];
    }
    for (const int icon : {configurator_images::kUserIcon, configurator_images::kAdministratorIcon,
                           configurator_images::kBatteryChemistryIcon, configurator_images::kRadioChooserIcon})
        EXPECT_FALSE(platform::qt::loadIconResource(icon).isNull()) << icon;
}

TEST(LogoToolBarTest, PaintsTheFillTheButtonsAndTheLogoAtTheRightEnd)
{
    registerConfiguratorImages();
    QMainWindow frame;
    auto* toolbar = new TTrueColorToolBar<TLogoToolBar<CommandToolBar>>;
    frame.addToolBar(toolbar);
    frame.setCentralWidget(new QWidget);
    ASSERT_TRUE(toolbar->loadImages(configurator_images::kToolbarBase, 24, ToolbarImageList::Normal));
    ASSERT_TRUE(toolbar->loadImages(configurator_images::kToolbarDisabledBase, 24, ToolbarImageList::Disabled));
    const int ids[] = {32773, 32774, 0, 32775, 32776, 0, 32771, 0, 57664};
    toolbar->setButtons(ids);
    ASSERT_TRUE(toolbar->logo().Load(configurator_images::kLogoBase));
    frame.resize(640, 200);
    frame.show();

    const QImage shot = toolbar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor fill = toolbar->palette().color(QPalette::Shadow);
    const QPoint logoAt = toolbar->logoPosition();
    // The logo sits 10 pixels in from the toolbar's right end and 3 pixels down, with its width
    // taken as 112.
    EXPECT_EQ(logoAt, QPoint(toolbar->width() - 112 - 10, 3));

    // The logo's opaque pixels are on screen where the logo lies; its transparent ones show the fill.
    const QImage logo = toolbar->logo().bitmap().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0, matched = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            const QColor source = logo.pixelColor(x, y);
            const QColor onScreen = shot.pixelColor(logoAt + QPoint(x, y));
            // Only fully opaque and fully transparent logo pixels are checked; partly transparent
            // ones blend with the fill and are skipped.
            if (source.alpha() == 255) {
                ++opaque;
                matched += onScreen.rgb() == source.rgb() ? 1 : 0;
            } else if (source.alpha() == 0) {
                EXPECT_EQ(onScreen.rgb(), fill.rgb()) << x << "," << y;
            }
        }
    // Requiring more than 50 opaque pixels keeps the comparison from passing on an empty logo.
    EXPECT_GT(opaque, 50);
    EXPECT_EQ(matched, opaque);
    // Between the last button and the logo there is only the fill.
    const QRect lastButton = toolbar->buttonWidget(57664)->geometry();
    EXPECT_EQ(shot.pixel((lastButton.right() + logoAt.x()) / 2, toolbar->height() / 2), fill.rgb());
}

} // namespace
