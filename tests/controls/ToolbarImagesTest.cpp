/*
 * Checks the toolbar image pipeline. scaleIndex maps a display scale to an index into a 12-entry
 * table. loadScaledPng loads a registered PNG and composites it over black. loadToolbarImages cuts
 * a strip into equal-width images, masking silver, and stores them in one image list.
 * CommandToolBar pairs command ids with those images, hides and deletes buttons, and keeps command
 * indexes that count separators. The last tests check that program images exist at every scale,
 * how ProgramToolBar places the logo or hides it in a narrow window, and that the logo's name
 * keeps enough contrast against both fills.
 */
#include "controls/ToolbarImages.h"
#include "controls/LogoToolBar.h"
#include "controls/ProgramImages.h"

#include "platform/qt/ResourceImages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include "controls/ProgramToolBar.h"
#include "support/qt/QtTestSupport.h"

namespace {

using namespace ormid::testing;
using ormid::platform::qt::ResourceType;

// The index is that of the first table entry not below the scale. Scales up to 100 give 0, 101 to
// 125 give 1, and 126 to 133 give 2. A scale above the largest entry (500) falls back to 0.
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
    // These are the resource ids the fixture registers in SetUp and removes in TearDown. kBase + 1
    // holds a 5 x 3 image.
    static constexpr int kBase = 65100;
    static constexpr int kStrip = 65120;

    void SetUp() override
    {
        // 100 %: 4 x 2, one transparent pixel, one half-transparent white one.
        QImage small(4, 2, QImage::Format_ARGB32);
        small.fill(QColor(0, 200, 0));
        small.setPixelColor(0, 0, Qt::transparent);
        small.setPixelColor(1, 0, QColor(255, 255, 255, 128));
        // The test's own id is free.
        (void)ormid::platform::qt::registerResourceData(ResourceType::Png, kBase, pngBytes(small));
        // The test's own id is free.
        (void)ormid::platform::qt::registerResourceData(ResourceType::Png, kBase + 1,
                                                        pngBytes(QImage(5, 3, QImage::Format_ARGB32)));

        // Three images of 8 x 4 and 4 columns left over; image 1 holds a transparent, a silver and a
        // half-transparent pixel.
        QImage strip(28, 4, QImage::Format_ARGB32);
        strip.fill(QColor(200, 0, 0));
        strip.setPixelColor(8, 0, Qt::transparent);
        strip.setPixelColor(9, 0, QColor(192, 192, 192));
        strip.setPixelColor(10, 0, QColor(0, 0, 0, 128));
        // The test's own id is free.
        (void)ormid::platform::qt::registerResourceData(ResourceType::Png, kStrip, pngBytes(strip));
    }

    void TearDown() override
    {
        // Every id is unregistered after each test, so the next test can register it again.
        for (const int id : {kBase, kBase + 1, kStrip})
            (void)ormid::platform::qt::unregisterResource(ResourceType::Png, id); // gone either way
    }
};

// At the standard scale the 4 x 2 base image comes back without alpha, drawn over black. The
// transparent pixel turns black, the half-transparent white gives red of about 255 × 128 / 255 ≈
// 128, and the opaque green is unchanged.
TEST_F(ToolbarResourcesTest, ScaledPngAtTheStandardScaleIsTheBaseImageOverBlack)
{
    QPixmap bitmap;
    ASSERT_TRUE(loadScaledPng(kBase, bitmap));
    const QImage image = bitmap.toImage();
    ASSERT_EQ(image.size(), QSize(4, 2));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_NEAR(image.pixelColor(1, 0).red(), 128, 1);
    EXPECT_EQ(image.pixelColor(2, 0), QColor(0, 200, 0));

    // A failed load, here from an unregistered id, leaves the caller's 7 x 7 pixmap untouched.
    QPixmap unchanged(7, 7);
    EXPECT_FALSE(loadScaledPng(kBase + 50, unchanged));
    EXPECT_EQ(unchanged.size(), QSize(7, 7));
}

// Only the requested list, Disabled, is filled, and Normal stays empty. Transparent pixels are
// drawn as silver, and silver becomes the mask, so both end up with alpha 0. Half-transparent
// black over silver gives 192 × 0.5 = 96, which is opaque.
TEST_F(ToolbarResourcesTest, ToolbarImageListIsCutAndMaskedBySilver)
{
    CommandToolBar toolbar;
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
    EXPECT_NEAR(blended.red(), 96, 1);
    EXPECT_EQ(second.pixelColor(3, 0), QColor(200, 0, 0));

    // An unregistered id fails, and so does a width of 30, which fits no whole image in the
    // 28-pixel strip. Neither failure writes to the Normal list.
    EXPECT_FALSE(loadToolbarImages(toolbar, kStrip + 1, 8, ToolbarImageList::Normal));
    EXPECT_FALSE(loadToolbarImages(toolbar, kStrip, 30, ToolbarImageList::Normal)); // no whole image
    EXPECT_TRUE(toolbar.imageList(ToolbarImageList::Normal).empty());
}

// Six images pair with the six non-zero ids; each 0 becomes a separator and takes no image. 32776
// is the fourth button, so it shows image 3, red 3 × 40 = 120. 57664 is the sixth, so its disabled
// image is number 5, blue 5 × 40 = 200.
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
    // The provider returns the shared action for one command id and null for the others. Those
    // others get actions of their own whose data is the command id.
    toolbar.setActionProvider([&shared](int id) { return id == 32775 ? &shared : nullptr; });
    const int ids[] = {32773, 32774, 0, 32775, 32776, 0, 32771, 0, 57664};
    toolbar.setButtons(ids);
    ASSERT_EQ(toolbar.buttonCount(), 9);
    EXPECT_EQ(toolbar.buttonAction(32775), &shared);
    EXPECT_EQ(toolbar.buttonAction(32773)->data().toInt(), 32773);
    // The icon size follows the 16 x 16 images that were set.
    EXPECT_EQ(toolbar.iconSize(), QSize(16, 16));

    // Separators take no image: the fourth button (Update Firmware) shows image 3.
    const QColor shown = toolbar.buttonAction(32776)->icon().pixmap(16, QIcon::Normal).toImage().pixelColor(4, 4);
    EXPECT_EQ(shown, QColor(120, 0, 0));
    const QColor greyed = toolbar.buttonAction(57664)->icon().pixmap(16, QIcon::Disabled).toImage().pixelColor(4, 4);
    EXPECT_EQ(greyed, QColor(0, 0, 200));

    // Without Trace Output: its button hidden, the separator after it deleted.
    const int trace = toolbar.commandToIndex(32771);
    EXPECT_EQ(trace, 6);
    EXPECT_TRUE(toolbar.deleteButton(trace + 1));
    EXPECT_TRUE(toolbar.hideButton(32771, true));
    // The toolbar is shown so that buttonWidget results and their visibility can be checked.
    toolbar.resize(400, 40);
    toolbar.show();
    // A hidden button keeps its index but has no widget and is removed from actions(). Showing it
    // again inserts its action directly before that of 57664.
    EXPECT_EQ(toolbar.commandToIndex(32771), 6);
    EXPECT_EQ(toolbar.buttonCount(), 8);
    EXPECT_EQ(toolbar.commandAt(7), 57664);
    EXPECT_EQ(toolbar.buttonWidget(32771), nullptr);
    EXPECT_FALSE(toolbar.actions().contains(toolbar.buttonAction(32771)));
    ASSERT_NE(toolbar.buttonWidget(57664), nullptr);
    EXPECT_TRUE(toolbar.buttonWidget(57664)->isVisible());
    // Shown again in its place.
    EXPECT_TRUE(toolbar.hideButton(32771, false));
    EXPECT_EQ(toolbar.actions().indexOf(toolbar.buttonAction(32771)) + 1,
              toolbar.actions().indexOf(toolbar.buttonAction(57664)));
    // An unknown id and the separator id 0 both give -1. Index 8 lies past the last of the eight
    // entries, and an unknown command cannot be hidden.
    EXPECT_EQ(toolbar.commandToIndex(12345), -1);
    EXPECT_EQ(toolbar.commandToIndex(0), -1);
    EXPECT_FALSE(toolbar.deleteButton(8));
    EXPECT_FALSE(toolbar.hideButton(12345, true));
}

// Scale index i finds its images at each base id plus i. A button is 24 pixels scaled with
// rounding, for example (24 × 125 + 50) / 100 = 30 at 125 %, so each strip is six buttons wide
// (180 x 30). The logo scales 112 x 26 the same way, giving 168 x 39 at 150 %.
TEST(ProgramImagesTest, EveryScaleHasItsLogoAndToolbarImages)
{
    registerConfiguratorImages();
    const std::span<const int> scales = scaleTable();
    for (std::size_t i = 0; i < scales.size(); ++i) {
        const int offset = static_cast<int>(i);
        const int button = (24 * scales[i] + 50) / 100;
        CGdiPlusBitmapResource normal(ormid::configurator_images::kToolbarBase + offset);
        CGdiPlusBitmapResource disabled(ormid::configurator_images::kToolbarDisabledBase + offset);
        CGdiPlusBitmapResource logo(ormid::configurator_images::kLogoBase + offset);
        EXPECT_EQ(normal.size(), QSize(6 * button, button)) << scales[i];
        EXPECT_EQ(disabled.size(), QSize(6 * button, button)) << scales[i];
        EXPECT_EQ(logo.size(), QSize((112 * scales[i] + 50) / 100, (26 * scales[i] + 50) / 100)) << scales[i];
    }
    for (const int icon :
         {ormid::configurator_images::kUserIcon, ormid::configurator_images::kAdministratorIcon,
          ormid::configurator_images::kBatteryChemistryIcon, ormid::configurator_images::kRadioChooserIcon})
        EXPECT_FALSE(ormid::platform::qt::loadIconResource(icon).isNull()) << icon;
}

// The logo's left edge is 112 pixels, its width, plus a 10-pixel margin in from the toolbar's
// right edge. Its vertical centre must lie within half a pixel of every button's centre.
// Separators (0) are skipped because they have no widget.
TEST(LogoToolBarTest, PaintsTheFillTheButtonsAndTheLogoAtTheRightEndCentredOnTheButtons)
{
    ToolbarWindow window(640);
    ProgramToolBar* toolbar = window.toolbar;
    window.frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.frame));

    const QImage shot = toolbar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor fill = toolbar->palette().color(QPalette::Shadow);
    const QPoint logoAt = toolbar->logoPosition();
    EXPECT_EQ(logoAt.x(), toolbar->width() - 112 - 10);
    // The logo's middle is the buttons' middle (to the half pixel that rounding leaves).
    for (const int command : kToolbarCommands) {
        if (command == 0)
            continue;
        const QRect button = toolbar->buttonWidget(command)->geometry();
        EXPECT_NEAR(logoAt.y() + 26 / 2.0, button.y() + button.height() / 2.0, 0.5) << command;
    }
    ASSERT_TRUE(toolbar->logoShown());

    // The logo's opaque pixels are on screen where the logo lies; its transparent ones show the fill.
    const QImage logo = toolbar->logo().bitmap().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0, matched = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            const QColor source = logo.pixelColor(x, y);
            const QColor onScreen = shot.pixelColor(logoAt + QPoint(x, y));
            if (source.alpha() == 255) {
                ++opaque;
                matched += onScreen.rgb() == source.rgb() ? 1 : 0;
            } else if (source.alpha() == 0) {
                EXPECT_EQ(onScreen.rgb(), fill.rgb()) << x << "," << y;
            }
        }
    EXPECT_GT(opaque, 50);
    EXPECT_EQ(matched, opaque);
    // Between the last button and the logo there is only the fill.
    const QRect lastButton = toolbar->buttonWidget(57664)->geometry();
    // The point halfway between the last button's right edge and the logo must show only the fill.
    EXPECT_EQ(shot.pixel((lastButton.right() + logoAt.x()) / 2, toolbar->height() / 2), fill.rgb());
}

TEST(LogoToolBarTest, LogoGivesWayToTheButtonsInANarrowWindow)
{
    ToolbarWindow window(640);
    ProgramToolBar* toolbar = window.toolbar;
    window.frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.frame));
    const QRect lastButton = toolbar->buttonWidget(57664)->geometry();
    // The logo needs a 10-pixel gap, its 112-pixel width and a 10-pixel margin beyond the last
    // button's right edge. The first case gives exactly that much room and shows the logo; one
    // pixel less hides it. The final 640-pixel case shows the logo again after narrower widths.
    const int logoSpace = 10 + 112 + 10;
    const QColor fill = toolbar->palette().color(QPalette::Shadow);

    const struct {
        int width;
        bool shown;
    } cases[] = {
        {lastButton.x() + lastButton.width() + logoSpace, true}, // just room for it
        {lastButton.x() + lastButton.width() + logoSpace - 1, false},
        {lastButton.x() + lastButton.width() + 20, false},
        {lastButton.x() - 40, false}, // the buttons overflow
        {640, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        window.frame.resize(c.width, 120);
        // The test waits until the toolbar's width follows the frame, then flushes the pending
        // layout request so the buttons are placed before anything is checked.
        ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar->width() == c.width; }));
        QCoreApplication::sendPostedEvents(toolbar, QEvent::LayoutRequest);
        EXPECT_EQ(toolbar->logoShown(), c.shown);
        // Right of the last shown button the toolbar shows the logo or only its fill.
        const QImage shot = toolbar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int buttonsRight = 0;
        // buttonsRight is the right edge of the rightmost visible direct child. When the buttons
        // overflow, the scan therefore starts after the last button still shown.
        for (const QWidget* child : toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden())
                buttonsRight = std::max(buttonsRight, child->geometry().x() + child->width());
        int notFill = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = buttonsRight; x < shot.width(); ++x)
                notFill += shot.pixel(x, y) != fill.rgb() ? 1 : 0;
        // A shown logo must leave more than 200 non-fill pixels to the right of the buttons; a
        // hidden one must leave none.
        if (c.shown)
            EXPECT_GT(notFill, 200);
        else
            EXPECT_EQ(notFill, 0);
    }
}

// Each scale's logo is drawn over both the Shadow and the Button fill. logoNameInk must then find
// name ink covering more than a third of the covered count, and that ink must contrast at least
// 4.5 to 1 with the fill.
TEST(LogoTest, NameOfEveryScaleReadsOnTheLogoBarAndOnButtonFace)
{
    registerConfiguratorImages();
    const QPalette palette = CommandToolBar().palette();
    const std::span<const int> scales = scaleTable();
    for (std::size_t i = 0; i < scales.size(); ++i) {
        SCOPED_TRACE(scales[i]);
        const QImage logo = ormid::platform::qt::loadImageResource(
            ResourceType::Png, ormid::configurator_images::kLogoBase + static_cast<int>(i));
        ASSERT_FALSE(logo.isNull());
        for (const QPalette::ColorRole fill : {QPalette::Shadow, QPalette::Button}) {
            SCOPED_TRACE(fill == QPalette::Shadow ? "grey logo bar" : "button face");
            const QColor background = palette.color(fill);
            QImage shot(logo.size(), QImage::Format_ARGB32);
            shot.fill(background);
            QPainter(&shot).drawImage(0, 0, logo);
            const NameInk ink = logoNameInk(shot, logo, QPoint(0, 0));
            EXPECT_GT(ink.pixels, ink.covered / 3);
            EXPECT_GE(contrastRatio(ink.colour, background), 4.5) << qPrintable(ink.colour.name());
        }
    }
}

// The ratio runs from 1 for identical colours to 21 for black on white, and it is the same
// whichever colour comes first. Grey 118 sits just above 4.5 against both black and white.
TEST(LogoTest, ContrastOfColours)
{
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(118, 118, 118), Qt::black, 4.62},
        {QColor(118, 118, 118), Qt::white, 4.54},
        {QColor(240, 246, 252), QColor(239, 239, 239), 1.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.a.name() + " " + c.b.name()));
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
}

} // namespace
