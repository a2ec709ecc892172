// Vexa's images on screens of device pixel ratios 1, 1.5 and 2: the toolbar's buttons, the logo,
// the KORRIN page's refresh button and the tab images show the shared art drawn for the screen's
// scale pixel for pixel, and follow the main window from screen to screen.

#include "vexa/VexaTestSupport.h"

#include "vexa/controls/CGdipButton.h"
#include "vexa/controls/TabCtrlEx.h"

#include "controls/ProgramImages.h"
#include "controls/ProgramToolBar.h"
#include "controls/ToolbarImages.h"
#include "platform/qt/ResourceImages.h"
#include "support/qt/ScreensSupport.h"

#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <ranges>

namespace vexa = ormid::vexa;

namespace {

using namespace ormid::vexa_testing;
using namespace ormid::testing;
using ormid::platform::qt::ResourceType;
using vexa::ConfiguratorDlg;

QImage art(int resourceId) { return ormid::platform::qt::loadImageResource(ResourceType::Png, resourceId); }

// The shared strip's image at a position, cut and masked as a toolbar does.
QImage toolbarArt(int stripBase, const ScreenCase& screen, int position)
{
    const QColor silver(192, 192, 192);
    const int width = qRound(vexa::kToolbarImageWidth * screen.ratio);
    const std::vector<QPixmap> images =
        maskedImageList(flattenOnto(art(stripBase + screen.scaleIndex), silver), width, silver);
    return images.at(static_cast<std::size_t>(position)).toImage();
}

class VexaImagesOnScreensTest : public MainDialogTest {
protected:
    VexaImagesOnScreensTest()
    {
        // Connected: Disconnect, Update Firmware and the refresh button are enabled, Connect is not.
        link.connectDongle("10001", 0.0025f);
        create();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog()));
    }

    void moveTo(const ScreenCase& screen)
    {
        dialog().move(onScreen(screen.ratio));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(screen.ratio); }));
    }

    // Whether every image shows the art of the screen's ratio.
    bool shown(qreal ratio)
    {
        const auto same = [ratio](qreal other) { return qFuzzyCompare(other, ratio); };
        vexa::VexaToolBar& toolbar = *dialog().toolBarControl();
        return same(toolbar.devicePixelRatioF()) &&
               same(toolbar.imageList(ToolbarImageList::Normal).front().devicePixelRatio()) &&
               same(toolbar.imageList(ToolbarImageList::Disabled).front().devicePixelRatio()) &&
               same(toolbar.logo().screenRatio()) && same(refreshButton().image().screenRatio()) &&
               same(dialog().tabs()->image(0).devicePixelRatio()) && same(dialog().tabs()->image(1).devicePixelRatio());
    }

    vexa::CGdipButton& refreshButton()
    {
        return dynamic_cast<vexa::CGdipButton&>(*page().control(vexa::KorrinDlg::kRefresh));
    }
};

TEST_F(VexaImagesOnScreensTest, ToolbarButtonsShowTheArtOfTheScreensScaleOneToOne)
{
    // Connect, Disconnect and Update Firmware at their places in the shared strip; the debug console
    // is hidden outside debug mode.
    const struct {
        int command;
        int position;
    } buttons[] = {
        {ConfiguratorDlg::kConnect, 0}, {ConfiguratorDlg::kDisconnect, 1}, {ConfiguratorDlg::kUpdateFirmware, 3}};
    for (const ScreenCase& screen : kScreens | std::views::reverse) {
        SCOPED_TRACE(screen.ratio);
        moveTo(screen);
        idle();
        vexa::VexaToolBar& toolbar = *dialog().toolBarControl();
        EXPECT_EQ(toolbar.iconSize(), QSize(24, 24));
        const QImage shot = grabPixels(toolbar);
        for (const auto& button : buttons) {
            SCOPED_TRACE(button.command);
            const QToolButton* widget = toolbar.buttonWidget(button.command);
            ASSERT_NE(widget, nullptr);
            const int strip = widget->isEnabled() ? ormid::configurator_images::kToolbarBase
                                                  : ormid::configurator_images::kToolbarDisabledBase;
            const QImage expected = toolbarArt(strip, screen, button.position);
            ASSERT_EQ(expected.size(), QSize(qRound(24 * screen.ratio), qRound(24 * screen.ratio)));
            EXPECT_TRUE(findOpaquePixels(shot, expected, devicePixels(widget->geometry(), screen.ratio)));
        }
        EXPECT_FALSE(toolbar.buttonWidget(ConfiguratorDlg::kConnect)->isEnabled());
        EXPECT_TRUE(toolbar.buttonWidget(ConfiguratorDlg::kDisconnect)->isEnabled());

        // The logo: the shared logo's art for the screen at the logo's place.
        ASSERT_TRUE(toolbar.logoShown());
        EXPECT_EQ(toolbar.logo().size(), QSize(112, 26));
        const QImage logo = art(ormid::configurator_images::kLogoBase + screen.scaleIndex);
        const QRect logoArea(devicePixels(QRect(toolbar.logoPosition(), QSize(1, 1)), screen.ratio).topLeft(),
                             logo.size());
        EXPECT_EQ(findOpaquePixels(shot, logo, logoArea), logoArea.topLeft());
    }
}

TEST_F(VexaImagesOnScreensTest, RefreshButtonAndTabImagesShowTheArtOfTheScreensScale)
{
    for (const ScreenCase& screen : kScreens | std::views::reverse) {
        SCOPED_TRACE(screen.ratio);
        moveTo(screen);
        idle();

        // The refresh button: the shared strip's refresh image for the screen, laid out at 24 x 24.
        vexa::CGdipButton& refresh = refreshButton();
        ASSERT_TRUE(refresh.isEnabled());
        EXPECT_EQ(refresh.image().size(), QSize(24, 24));
        const QImage picture = refresh.picture(vexa::CGdipButton::Normal);
        EXPECT_EQ(picture.devicePixelRatio(), screen.ratio);
        EXPECT_EQ(picture.size(), devicePixels(refresh.rect(), screen.ratio).size());
        // The button draws the strip's image as it is, over the page.
        const QImage expected = vexa::pickImages(art(ormid::configurator_images::kToolbarBase + screen.scaleIndex),
                                                 qRound(24 * screen.ratio), {2});
        EXPECT_TRUE(findOpaquePixels(grabPixels(refresh), expected, QRect(QPoint(0, 0), picture.size())));

        // The tabs' images: 16 x 16, in the screen's pixels, drawn one to one on the tabs.
        vexa::TabCtrlEx& tabs = *dialog().tabs();
        const QImage shot = grabPixels(*tabs.tabBar());
        for (int tab = 0; tab < 2; ++tab) {
            SCOPED_TRACE(tab);
            const QImage image = tabs.image(tab);
            EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(16, 16));
            EXPECT_EQ(image.width(), qRound(16 * screen.ratio));
            const int set = tab == 0 ? vexa::kKorrinTabSet : vexa::kMervaleTabSet;
            if (screen.scaleIndex > 0) {
                EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32),
                          art(set + screen.scaleIndex).convertToFormat(QImage::Format_ARGB32));
            }
            EXPECT_TRUE(findOpaquePixels(shot, image, devicePixels(tabs.tabRect(tab), screen.ratio)));
        }
    }
}

} // namespace
