/*
 * Checks the frequency selector's channel list, its lookup by frequency, its drop-down width and
 * its item painting. PlainSelector fills itself on construction, uses a fixed 30-pixel swatch, and
 * leaves list and field painting empty. It also opens the protected paintBackground, paintSwatch
 * and kEdge, so the drawing pieces can be tested on plain images.
 */
#include "controls/FrequencySelector.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QPainter>

#include <string>
#include <vector>

namespace {

// The shared selector with a plain 30-pixel swatch, its drawing pieces opened to the tests.
class PlainSelector : public FrequencySelector {
public:
    // Calls fill() itself, so the listed channels are present as soon as it is built.
    PlainSelector() : FrequencySelector(QPalette::WindowText, nullptr) { fill(); }

    // A fixed width lets the width test compute the expected drop-down width with the literal 30.
    int swatchWidth() const override { return 30; }

    using FrequencySelector::kEdge;
    using FrequencySelector::paintBackground;
    using FrequencySelector::paintSwatch;

protected:
    // Left empty, so nothing is painted beyond what the tests call directly.
    void paintListItem(QPainter&, const QStyleOptionViewItem&, int) const override {}
    void paintField(QPainter&, const QRect&) const override {}
};

TEST(FrequencySelectorTest, ListsTheKorrinChannelsAndLegacyWithTheirTexts)
{
    std::vector<std::wstring> items;
    for (const FrequencyChannel* channel : FrequencySelector::listedChannels())
        items.push_back(FrequencySelector::entryText(*channel));
    const std::vector<std::wstring> expected{L"1 - 17.578 Hz", L"2 - 19.531 Hz", L"3 - 23.437 Hz", L"4 - 25.391 Hz",
                                             L"5 - 27.342 Hz", L"6 - 29.297 Hz", L"7 - 31.250 Hz", L"Leg - 22.000 Hz"};
    EXPECT_EQ(expected, items);

    PlainSelector selector;
    // Eight entries, seven channels and Legacy, with the first selected after fill.
    ASSERT_EQ(selector.count(), 8);
    EXPECT_EQ(selector.currentIndex(), 0);
    for (int i = 0; i < selector.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(selector.itemText(i).toStdWString(), expected[static_cast<std::size_t>(i)]);
        EXPECT_EQ(selector.channelAt(i), FrequencySelector::listedChannels()[static_cast<std::size_t>(i)]);
    }
    // Indexes out of range on either side give no channel.
    EXPECT_EQ(selector.channelAt(-1), nullptr);
    EXPECT_EQ(selector.channelAt(8), nullptr);
}

TEST(FrequencySelectorTest, FindsAChannelByItsConfiguredFrequencyOnly)
{
    PlainSelector selector;
    // Legacy is listed as 22.000 Hz, but matching goes by its configured frequency, so 22.0f finds
    // nothing. Auto is not listed, so it also gives -1.
    const struct {
        const char* what;
        float frequency;
        int index;
    } cases[] = {
        {"channel 1", FrequencyChannel::Korrin1.frequency, 0},
        {"channel 7", FrequencyChannel::Korrin7.frequency, 6},
        {"Legacy by its configured frequency", FrequencyChannel::Legacy.frequency, 7},
        {"Legacy's display frequency is no channel", 22.0f, -1},
        {"Auto is not listed", FrequencyChannel::Auto.frequency, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(selector.findFrequency(c.frequency), c.index);
    }
}

TEST(FrequencySelectorTest, DropsDownWideEnoughForTheWidestTextAndTheSwatchAndFollowsItsFont)
{
    PlainSelector selector;
    // The expected width is the widest item text, plus one average character, the 30-pixel swatch
    // and three kEdge gaps. It is recomputed on each call, so it follows the current font.
    const auto expected = [&selector] {
        const QFontMetrics metrics(selector.font());
        int widest = 0;
        for (int i = 0; i < selector.count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(selector.itemText(i)));
        return widest + metrics.averageCharWidth() + 30 + 3 * PlainSelector::kEdge;
    };
    EXPECT_EQ(selector.droppedWidth(), expected());
    EXPECT_EQ(selector.view()->minimumWidth(), expected());
    QFont larger = selector.font();
    // Doubling the point size must also change the view's minimum width, showing the selector
    // recalculates it when the font changes.
    larger.setPointSize(larger.pointSize() * 2);
    selector.setFont(larger);
    EXPECT_EQ(selector.view()->minimumWidth(), expected());
}

TEST(FrequencySelectorTest, BackgroundAndTextColoursFollowTheItemsStateAndThePalette)
{
    PlainSelector selector;
    QPalette colours = selector.palette();
    colours.setColor(QPalette::Base, QColor(250, 250, 240));
    colours.setColor(QPalette::Highlight, QColor(0, 0, 128));
    colours.setColor(QPalette::Button, QColor(200, 200, 200));
    colours.setColor(QPalette::WindowText, QColor(10, 20, 30));
    colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    selector.setPalette(colours);

    // A selected item fills with Highlight and inverts WindowText, so (10, 20, 30) becomes
    // (255-10, 255-20, 255-30) = (245, 235, 225). A disabled item fills with Button and takes the
    // disabled WindowText, even when selected.
    const struct {
        const char* what;
        bool selected;
        bool enabled;
        QColor fill;
        QColor text;
    } cases[] = {
        {"normal", false, true, QColor(250, 250, 240), QColor(10, 20, 30)},
        {"selected, the text inverted", true, true, QColor(0, 0, 128), QColor(245, 235, 225)},
        {"disabled", false, false, QColor(200, 200, 200), QColor(120, 120, 120)},
        {"disabled wins over selected", true, false, QColor(200, 200, 200), QColor(120, 120, 120)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage item(20, 10, QImage::Format_RGB32);
        // Magenta exposes any pixel the background missed, so both corners, (0, 0) and (19, 9),
        // must show the fill.
        item.fill(Qt::magenta);
        QPainter painter(&item);
        const QColor text = selector.paintBackground(painter, item.rect(), c.selected, c.enabled);
        painter.end();
        EXPECT_EQ(text.rgb(), c.text.rgb());
        EXPECT_EQ(item.pixelColor(0, 0), c.fill);
        EXPECT_EQ(item.pixelColor(19, 9), c.fill);
    }
}

TEST(FrequencySelectorTest, SwatchIsTheChannelsColourFramedInBlack)
{
    QImage image(50, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect swatch(5, 2, 40, 16);
    {
        QPainter painter(&image);
        painter.setBrush(Qt::green); // a brush left by the caller does not cover the colour
        // Called as a static member with no selector. The channel's colour must show at the centre
        // despite the brush left set above.
        PlainSelector::paintSwatch(painter, swatch, FrequencyChannel::Korrin1);
    }
    const QColor colour = FrequencySelector::colourOf(FrequencyChannel::Korrin1.colour);
    EXPECT_EQ(image.pixelColor(swatch.center()), colour);
    // All four corners lie on the black frame, while the pixels just outside stay white, so the
    // frame is drawn inside the rect.
    for (const QPoint corner : {swatch.topLeft(), swatch.topRight(), swatch.bottomLeft(), swatch.bottomRight()}) {
        SCOPED_TRACE(corner.x());
        EXPECT_EQ(image.pixelColor(corner), QColor(Qt::black));
    }
    EXPECT_EQ(image.pixelColor(swatch.topLeft() - QPoint(1, 1)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(swatch.bottomRight() + QPoint(1, 1)), QColor(Qt::white));
}

} // namespace
