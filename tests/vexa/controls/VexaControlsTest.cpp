/*
 * Tests the program's controls: the tab control's page layout, its selection rules around disabled
 * tabs, text colours and ellipsis cutting, and idle forwarding. It also covers the image button's
 * clicks and state pictures, the colour matrices, the frequency selector's data exchange, and
 * picking toolbar images from a strip. Tab tests share a fixture with four counting pages, shown
 * at 400 by 300. The other tests build their control directly, registering the program's resources
 * first where images are loaded.
 */
#include "vexa/VexaTestSupport.h"

#include "vexa/controls/CGdipButton.h"
#include "vexa/controls/KorrinFrequencySelector.h"
#include "vexa/controls/TabCtrlEx.h"

#include "controls/ProgramImages.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Dialog.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace platform = ormid::platform;
namespace vexa = ormid::vexa;

using vexa::TabCtrlEx;

namespace {

// A page that counts its idle kicks.
class Page : public QWidget, public vexa::IdleTarget {
public:
    // Counts each idle kick, so a test can tell which page the tab control forwarded it to.
    void kickIdle(long) override { ++kicks; }
    int kicks = 0;
};

// A tab control with four pages, shown.
class TabCtrlExTest : public ::testing::Test {
protected:
    TabCtrlExTest()
    {
        _tabs.resize(400, 300);
        for (int i = 0; i < 4; ++i) {
            _pages[i] = new Page;
            EXPECT_TRUE(_tabs.addPage(_pages[i], QStringLiteral("Tab %1").arg(i), -1));
        }
        _tabs.show();
    }

    TabCtrlEx _tabs;
    Page* _pages[4];
};

} // namespace

TEST_F(TabCtrlExTest, PagesSitInTheClientAreaAndOnlyTheFirstShows)
{
    // Pages are inset 4 from the left and 28 from the top, with the width shrunk by 6 and the
    // height by 30, giving 394 by 270.
    EXPECT_EQ(QRect(4, 28, 400 - 6, 300 - 30), _pages[1]->geometry());
    EXPECT_TRUE(_pages[0]->isVisible());
    EXPECT_FALSE(_pages[1]->isVisible());
    EXPECT_EQ(0, _tabs.currentIndex());
    EXPECT_EQ(-1, _tabs.findMervaleTab());
    EXPECT_TRUE(_tabs.isTabEnabled(3));
    EXPECT_FALSE(_tabs.isTabEnabled(4));
}

TEST_F(TabCtrlExTest, DisablingTheSelectedTabMovesTheSelectionToAnEnabledOne)
{
    // Tab 1 is disabled first, so when tab 0 loses its selection, the forward search skips tab 1
    // and lands on 2.
    _tabs.disableTab(1);
    _tabs.disableTab(0);
    EXPECT_EQ(2, _tabs.currentIndex()) << "from tab 0 forward";
    EXPECT_TRUE(_pages[2]->isVisible());
    EXPECT_FALSE(_pages[0]->isVisible());

    // With no enabled tab after 3, the search goes backward and finds 2.
    _tabs.selectTab(3, true);
    _tabs.disableTab(3);
    EXPECT_EQ(2, _tabs.currentIndex()) << "from a later tab backward";

    // Tabs 0, 1 and 3 are already disabled, so disabling 2 leaves nowhere to move.
    _tabs.disableTab(2);
    EXPECT_EQ(2, _tabs.currentIndex()) << "no enabled tab left: the selection stays";
}

TEST_F(TabCtrlExTest, ClickingADisabledTabKeepsThePreviousTab)
{
    _tabs.disableTab(2);
    // The click on the disabled tab 2 must leave tab 0 both current and showing.
    QTest::mouseClick(_tabs.tabBar(), Qt::LeftButton, Qt::NoModifier, _tabs.tabRect(2).center());
    EXPECT_EQ(0, _tabs.currentIndex());
    EXPECT_TRUE(_pages[0]->isVisible());
    EXPECT_FALSE(_pages[2]->isVisible());

    QTest::mouseClick(_tabs.tabBar(), Qt::LeftButton, Qt::NoModifier, _tabs.tabRect(1).center());
    EXPECT_EQ(1, _tabs.currentIndex());
    EXPECT_TRUE(_pages[1]->isVisible());
    EXPECT_FALSE(_pages[0]->isVisible());
}

TEST_F(TabCtrlExTest, TabTextsAreColouredByStateAndCutWithAnEllipsis)
{
    _tabs.disableTab(3);
    EXPECT_EQ(_tabs.selectedTextColour(), _tabs.textColour(0));
    EXPECT_EQ(_tabs.enabledTextColour(), _tabs.textColour(1));
    EXPECT_EQ(_tabs.disabledTextColour(), _tabs.textColour(3));
    EXPECT_NE(_tabs.enabledTextColour(), _tabs.disabledTextColour());

    const QFont font = _tabs.font();
    const QString title = QStringLiteral("A very long tab title indeed");
    // Half the title's pixel width forces a cut, which must end in the ellipsis character U+2026.
    const QString fitted = TabCtrlEx::fittedText(title, font, QFontMetrics(font).horizontalAdvance(title) / 2);
    EXPECT_TRUE(fitted.endsWith(QChar(0x2026))) << fitted.toStdString();
    // 1000 pixels are wider than the title here, so the text comes back unchanged.
    EXPECT_EQ(title, TabCtrlEx::fittedText(title, font, 1000));
}

TEST_F(TabCtrlExTest, IdleKicksGoToTheSelectedPage)
{
    // The first kick reaches page 0, the initial selection, and the second reaches page 2; page 1
    // never receives one.
    _tabs.kickIdle(0);
    _tabs.selectTab(2, true);
    _tabs.kickIdle(0);
    EXPECT_EQ(1, _pages[0]->kicks);
    EXPECT_EQ(1, _pages[2]->kicks);
    EXPECT_EQ(0, _pages[1]->kicks);
}

TEST(VexaTabCtrlEx, FindsTheMervaleTab)
{
    TabCtrlEx tabs;
    EXPECT_EQ(-1, tabs.findMervaleTab()) << "no tabs";
    ASSERT_TRUE(tabs.addPage(new QWidget, QStringLiteral("KORRIN"), 0));
    ASSERT_TRUE(tabs.addPage(new QWidget, QStringLiteral("Mervale"), 1));
    EXPECT_EQ(1, tabs.findMervaleTab());
    // A null page is refused.
    EXPECT_FALSE(tabs.addPage(nullptr, QStringLiteral("none"), 0));
}

TEST(VexaGdipButton, ADoubleClickCountsAsTwoClicks)
{
    ormid::vexa_testing::registerProgram();
    vexa::CGdipButton button;
    button.resize(24, 24);
    button.show();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    const QPoint centre(12, 12);
    // The first press and release give one click; the double-click and its release must add
    // exactly one more.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(&button, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(2, clicks.count());
}

TEST(VexaGdipButton, PicturesOfItsStatesComeFromItsImage)
{
    ormid::vexa_testing::registerProgram();
    vexa::CGdipButton button;
    button.resize(24, 24);
    // 9999 loads nothing, and the button then has an empty Normal picture.
    EXPECT_FALSE(button.loadStdImage(9999));
    EXPECT_TRUE(button.picture(vexa::CGdipButton::Normal).isNull()) << "no image, nothing painted";
    ASSERT_TRUE(button.loadStdImage(vexa::kRefreshPng));
    EXPECT_EQ(vexa::CGdipButton::Normal, button.currentPicture());
    button.setEnabled(false);
    EXPECT_EQ(vexa::CGdipButton::Disabled, button.currentPicture());
    const QImage& grey = button.picture(vexa::CGdipButton::Disabled);
    ASSERT_EQ(QSize(24, 24), grey.size());
    // Every pixel of the disabled picture has equal red, green and blue, so it is grey.
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = grey.pixel(x, y);
            ASSERT_EQ(qRed(pixel), qGreen(pixel));
            ASSERT_EQ(qGreen(pixel), qBlue(pixel));
        }
}

TEST(VexaGdipButton, ColourMatrices)
{
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.setPixel(0, 0, qRgba(100, 200, 0, 255));
    const QRgb hot = vexa::applyColourMatrix(pixel, vexa::hotMatrix()).pixel(0, 0);
    EXPECT_EQ(118, qRed(hot)); // 100 * 1.05 + 0.05 * 255
    // By the same scale and offset, green is 200 * 1.05 + 12.75 = 222.75, rounded to 223, and blue
    // is 0 + 12.75, rounded to 13.
    EXPECT_EQ(223, qGreen(hot));
    EXPECT_EQ(13, qBlue(hot));
    const QRgb grey = vexa::applyColourMatrix(pixel, vexa::greyMatrix()).pixel(0, 0);
    EXPECT_EQ(148, qRed(grey)); // 0.3 * 100 + 0.59 * 200
    EXPECT_EQ(148, qBlue(grey));
    EXPECT_EQ(255, qAlpha(grey));
}

TEST(VexaFrequencySelector, ExchangesTheFrequencyOfTheChosenChannel)
{
    QWidget form;
    auto* selector = new vexa::KorrinFrequencySelector(&form);
    platform::qt::setControlId(*selector, 1307);
    // The selector lists eight channels; index 7 is the Legacy entry.
    ASSERT_EQ(8, selector->count());
    EXPECT_EQ(QStringLiteral("1 - 17.578 Hz"), selector->itemText(0));
    EXPECT_EQ(QStringLiteral("Leg - 22.000 Hz"), selector->itemText(7));
    EXPECT_GT(selector->dropDownWidth(), vexa::KorrinFrequencySelector::kSwatchWidth);

    float frequency = 27.342f;
    platform::qt::DataExchange load(form, platform::qt::DataExchange::Direction::Load);
    // Loading 27.342 Hz selects the item at index 4.
    vexa::DDX_Frequency(load, 1307, frequency);
    EXPECT_EQ(4, selector->currentIndex());

    selector->setCurrentIndex(7);
    platform::qt::DataExchange save(form, platform::qt::DataExchange::Direction::Save);
    vexa::DDX_Frequency(save, 1307, frequency);
    EXPECT_FLOAT_EQ(21.768f, frequency) << "Legacy's stored frequency, not the one shown";

    selector->setCurrentIndex(-1);
    // With no item selected, saving throws instead of writing a frequency.
    EXPECT_THROW(vexa::DDX_Frequency(save, 1307, frequency), platform::qt::DataExchangeFailure);
}

TEST(VexaResources, ToolbarImagesArePickedFromTheSharedStrip)
{
    // Three 24-pixel tiles whose red is 0, 100 and 200 in turn.
    QImage strip(72, 24, QImage::Format_ARGB32);
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                strip.setPixel(i * 24 + x, y, qRgba(i * 100, 0, 0, 255));
    // Picking tiles 2, 0 and 7 gives red 200 at x 5, red 0 at x 29 (24 + 5), and a transparent
    // pixel at x 53 (48 + 5), since there is no tile 7.
    const QImage picked = vexa::pickImages(strip, 24, {2, 0, 7});
    ASSERT_EQ(QSize(72, 24), picked.size());
    EXPECT_EQ(200, qRed(picked.pixel(5, 5)));
    EXPECT_EQ(0, qRed(picked.pixel(29, 5)));
    EXPECT_EQ(0, qAlpha(picked.pixel(53, 5))) << "a position outside the strip is empty";

    ormid::vexa_testing::registerProgram();
    const QImage toolbar = platform::qt::loadImageResource(platform::qt::ResourceType::Png, vexa::kToolbarPng);
    EXPECT_EQ(QSize(4 * 24, 24), toolbar.size()) << "connect, disconnect, update firmware, console";
    const QImage logo = platform::qt::loadImageResource(platform::qt::ResourceType::Png, vexa::kLogoPng);
    ASSERT_FALSE(logo.isNull());
    const QImage shared =
        platform::qt::loadImageResource(platform::qt::ResourceType::Png, ormid::configurator_images::kLogoBase);
    // Both images are converted to ARGB32 first, so only their pixels are compared, not their
    // stored formats.
    EXPECT_EQ(logo.convertToFormat(QImage::Format_ARGB32), shared.convertToFormat(QImage::Format_ARGB32))
        << "the shared logo reads on the button-face toolbar as it is";
}
