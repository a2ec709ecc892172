/*
 * Tests COXSeparator by painting it over a white dialog in four distinct colours and reading the
 * grab pixel by pixel. render() sets the colours and the dialog's background, extent() and
 * countInRow() locate or count one colour along a row, and hasTextPixels() treats any pixel that
 * is not background, shadow or highlight as caption ink, so smoothed glyph edges count as text
 * too. Each test builds its separator on the fixture's dialog before rendering.
 */
#include "controls/COXSeparator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {

// The colours differ from each other, so every pixel of a grab belongs to at most one of them.
const QColor kShadow(255, 0, 0);
const QColor kHighlight(0, 0, 255);
const QColor kText(0, 128, 0);
const QColor kBackground(255, 255, 255);

// The separator drawn over a white dialog.
QImage render(COXSeparator& separator)
{
    separator.setShadowColor(kShadow);
    separator.setHighlightColor(kHighlight);
    separator.setTextColor(kText);
    // The separator must have a parent widget; it is dereferenced unchecked.
    QWidget* dialog = separator.parentWidget();
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, kBackground);
    dialog->setPalette(palette);
    // RGB32 drops alpha, so pixels compare equal to these opaque QColors.
    return separator.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The columns of a row that have the colour: [first, last], or (-1, -1) for none.
std::pair<int, int> extent(const QImage& image, int y, const QColor& colour)
{
    // Stays (-1, -1) when the colour is absent; a line across a 200-wide image gives (0, 199).
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

int countInRow(const QImage& image, int y, const QColor& colour, int from, int to)
{
    int n = 0;
    // The range is clamped to the image, and an inverted range counts nothing: from 0 to -7
    // returns 0.
    for (int x = std::max(from, 0); x <= std::min(to, image.width() - 1); ++x)
        n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

bool hasTextPixels(const QImage& image, int from, int to)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(from, 0); x <= std::min(to, image.width() - 1); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != kBackground && c != kShadow && c != kHighlight)
                return true;
        }
    return false;
}

class SeparatorTest : public ::testing::Test {
protected:
    QWidget dialog;
};

TEST_F(SeparatorTest, WithoutTextTheEtchedLineSpansTheWholeWidth)
{
    COXSeparator separator(&dialog);
    separator.setGeometry(0, 0, 200, 20);
    const QImage image = render(separator);
    EXPECT_EQ(extent(image, 9, kShadow), std::make_pair(0, 199));
    EXPECT_EQ(extent(image, 10, kHighlight), std::make_pair(0, 199));
    // Nothing else is drawn.
    for (int y : {0, 8, 11, 19})
        EXPECT_EQ(countInRow(image, y, kBackground, 0, 199), 200) << y;
}

TEST_F(SeparatorTest, LineLeavesAGapBesideTheTextAtItsAlignment)
{
    const QString caption = QStringLiteral("Battery Info");
    // The expected text start is worked out from the dialog font's advance.
    const int textWidth = QFontMetrics(dialog.font()).horizontalAdvance(caption);
    const struct {
        Qt::Alignment alignment;
        int textStart;
    } cases[] = {
        {Qt::AlignLeft | Qt::AlignVCenter, 0},
        {Qt::AlignRight | Qt::AlignVCenter, 300 - textWidth},
        {Qt::AlignHCenter | Qt::AlignVCenter, (300 - textWidth) / 2},
    };
    // Centred with a text 80 wide gives a start of (300 - 80) / 2 = 110.
    for (const auto& c : cases) {
        COXSeparator separator(caption, &dialog);
        separator.setAlignment(c.alignment);
        separator.setGeometry(0, 0, 300, 20);
        const QImage image = render(separator);
        const int textEnd = c.textStart + textWidth;
        EXPECT_TRUE(hasTextPixels(image, c.textStart, textEnd - 1));

        // The line stops 6 pixels before the text and starts again 6 pixels after it.
        const int before = countInRow(image, 9, kShadow, 0, c.textStart - 7);
        const int gap = countInRow(image, 9, kShadow, c.textStart - 6, textEnd + 5);
        const int after = countInRow(image, 9, kShadow, textEnd + 6, 299);
        EXPECT_EQ(gap, 0) << c.textStart;
        // Left aligned, the text starts at 0, so the range before it is empty and max(0 - 6, 0) =
        // 0 is expected.
        EXPECT_EQ(before, std::max(c.textStart - 6, 0)) << c.textStart;
        EXPECT_EQ(after, std::max(300 - (textEnd + 6), 0)) << c.textStart;
        // The highlight row must show the same gap as the shadow row.
        EXPECT_EQ(countInRow(image, 10, kHighlight, 0, 299), before + after);
    }
}

TEST_F(SeparatorTest, NewTextIsStoredAndAnsweredAndDialogStaticsAreReplaced)
{
    auto* label = new QLabel(QStringLiteral("Options"), &dialog);
    label->setObjectName(QStringLiteral("1504"));
    label->setFrameShape(QFrame::Box);
    label->setGeometry(10, 100, 250, 16);
    // The label becomes a separator that keeps its object name, geometry and text, loses its frame
    // and is still found as a QLabel.
    COXSeparator* separator = COXSeparator::replace(label);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1504")), separator);
    EXPECT_EQ(separator->geometry(), QRect(10, 100, 250, 16));
    EXPECT_EQ(separator->text(), QStringLiteral("Options"));
    EXPECT_EQ(separator->frameShape(), QFrame::NoFrame);

    separator->setText(QStringLiteral("Battery Info"));
    EXPECT_EQ(separator->text(), QStringLiteral("Battery Info"));
}

TEST_F(SeparatorTest, VerticalSeparatorDrawsItsLineDownTheMiddle)
{
    COXSeparator separator(&dialog);
    separator.setVertical(true);
    separator.setGeometry(0, 0, 20, 120);
    const QImage image = render(separator);
    for (int y : {0, 60, 119}) {
        // In a 20-wide separator, columns 9 and 10 hold the line and column 5 is background, over
        // the full height.
        EXPECT_EQ(image.pixelColor(9, y), kShadow) << y;
        EXPECT_EQ(image.pixelColor(10, y), kHighlight) << y;
        EXPECT_EQ(image.pixelColor(5, y), kBackground) << y;
    }
}

} // namespace
