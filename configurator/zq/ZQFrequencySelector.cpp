/*
 * Draws a frequency combo box in which each channel appears as a coloured swatch next to its text.
 * Rows of the open list use a fixed swatch width scaled for DPI and show the entry text
 * right-aligned. The closed field widens its swatch to fit the widest listed channel name, writes
 * the channel's name inside the swatch in a colour that can be read against it, and shows the
 * channel's key left-aligned. replace puts a new selector in place of an existing combo, under
 * that combo's parent.
 */
#include "configurator/zq/ZQFrequencySelector.h"

#include "controls/ControlReplacement.h"
#include "foundation/ui/DpiScaling.h"

#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSwatchWidth = 40;

} // namespace

ZQFrequencySelector::ZQFrequencySelector(QWidget* parent) : FrequencySelector(QPalette::Text, parent) { fill(); }

int ZQFrequencySelector::swatchWidth() const
{
    int scaleX = 100;
    int scaleY = 100;
    kem::windows::ui::getDpiScale(scaleX, scaleY);
    // Scales the 40-pixel width by the DPI percentage; at 150% MulDiv(40, 150, 100) gives 60.
    return kem::windows::ui::MulDiv(kSwatchWidth, scaleX, 100);
}

int ZQFrequencySelector::closedSwatchWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const FrequencyChannel* channel : listedChannels())
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdWString(channel->name)));
    // The widest name plus one average character and an edge on each side, never narrower than the
    // list's swatch, so every listed name fits.
    return std::max(swatchWidth(), widest + metrics.averageCharWidth() + 2 * kEdge);
}

QColor ZQFrequencySelector::nameColourOn(const QColor& swatch) const
{
    // The button text where it can be read, white on a dark swatch.
    const QColor text = palette().color(QPalette::ButtonText);
    // Lightness runs from 0 to 255. Black text (0) on a swatch of lightness 80 differs by only 80,
    // which is below 100, so the name is drawn in white.
    return std::abs(swatch.lightness() - text.lightness()) >= 100 ? text : QColor(Qt::white);
}

ZQFrequencySelector* ZQFrequencySelector::replace(QComboBox* combo)
{
    if (!combo)
        return nullptr;
    auto* selector = new ZQFrequencySelector(combo->parentWidget());
    takePlaceOf(combo, selector);
    return selector;
}

void ZQFrequencySelector::paintItem(QPainter& painter, const QRect& rect, int index, bool inEditField, bool selected,
                                    bool enabled) const
{
    painter.save();
    const QColor textColour = paintBackground(painter, rect, selected, enabled);
    if (const FrequencyChannel* channel = channelAt(index)) {
        // The closed box shows the channel's name in the swatch, which grows to hold it.
        const int swatchRight = inEditField ? closedSwatchWidth() : swatchWidth();
        const QRect swatch(QPoint(rect.left() + kEdge, rect.top() + kEdge),
                           QPoint(swatchRight - 1, rect.bottom() - kEdge));
        // The text area starts just past the swatch's width and ends one edge short of the right
        // side.
        const QRect text(QPoint(rect.left() + kEdge + swatchRight, rect.top()),
                         QPoint(rect.right() - kEdge, rect.bottom()));
        painter.setPen(textColour);
        // The closed field shows the short key beside the swatch that carries the name; list rows
        // show the entry text, right-aligned.
        painter.drawText(text, Qt::AlignVCenter | Qt::TextSingleLine | (inEditField ? Qt::AlignLeft : Qt::AlignRight),
                         QString::fromStdWString(inEditField ? channel->key : entryText(*channel)));
        if (inEditField)
            paintSwatch(painter, swatch, *channel, QString::fromStdWString(channel->name),
                        nameColourOn(colourOf(channel->colour)));
        else
            paintSwatch(painter, swatch, *channel);
    }
    painter.restore();
}

void ZQFrequencySelector::paintListItem(QPainter& painter, const QStyleOptionViewItem& option, int index) const
{
    // Hovering counts as selected, so the highlight in the open list follows the mouse.
    const bool selected = (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) != 0;
    paintItem(painter, option.rect, index, false, selected, (option.state & QStyle::State_Enabled) != 0);
}

void ZQFrequencySelector::paintField(QPainter& painter, const QRect& field) const
{
    painter.setClipRect(field);
    // The closed field is drawn highlighted while it has focus and shows the current item.
    paintItem(painter, field, currentIndex(), true, hasFocus(), isEnabled());
}

QSize ZQFrequencySelector::listItemSize(const QSize& styleHint, const QStyleOptionViewItem& option) const
{
    // Adds the swatch width to the style's width, and keeps the height at least one font height
    // plus an edge above and below.
    return QSize(styleHint.width() + swatchWidth(),
                 std::max(styleHint.height(), option.fontMetrics.height() + 2 * kEdge));
}
