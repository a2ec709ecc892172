/*
 * Draws the frequency selector's list items and its closed field, both around a channel swatch
 * placed by swatchOf. DDX_Frequency exchanges the selected channel's frequency with a record.
 */
#include "vexa/controls/KorrinFrequencySelector.h"

#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace ormid::vexa {

KorrinFrequencySelector::KorrinFrequencySelector(QWidget* parent) : FrequencySelector(QPalette::WindowText, parent)
{
    fill();
}

QRect KorrinFrequencySelector::swatchOf(const QRect& item, int width)
{
    // The swatch is inset by kEdge on the left, top and bottom and keeps the full width it is
    // given.
    return QRect(item.left() + kEdge, item.top() + kEdge, width, item.height() - 2 * kEdge);
}

void KorrinFrequencySelector::paintListItem(QPainter& painter, const QStyleOptionViewItem& option, int index) const
{
    painter.save();
    // paintBackground returns the text colour that suits the item's selected and enabled state,
    // and that colour is used for both the text and the focus frame.
    const QColor text = paintBackground(painter, option.rect, (option.state & QStyle::State_Selected) != 0,
                                        (option.state & QStyle::State_Enabled) != 0);
    if (const FrequencyChannel* channel = channelAt(index)) {
        const QRect swatch = swatchOf(option.rect, kSwatchWidth);
        paintSwatch(painter, swatch, *channel);
        painter.setPen(text);
        // The text runs from one edge right of the swatch to one edge short of the item's right
        // side.
        const QRect textRect(swatch.right() + 1 + kEdge, option.rect.top(),
                             option.rect.right() - swatch.right() - 2 * kEdge, option.rect.height());
        painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, itemText(index));
    }
    if (option.state & QStyle::State_HasFocus) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        // Shrinking the rectangle by one pixel keeps the frame's right and bottom lines inside the
        // item.
        painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    // Restoring the painter keeps this item's pen and state from reaching the next item.
    painter.restore();
}

void KorrinFrequencySelector::paintField(QPainter& painter, const QRect& field) const
{
    const FrequencyChannel* channel = channelAt(currentIndex());
    if (!channel)
        return;
    // The field's swatch is wide enough for the channel's long name.
    const QString name = QString::fromStdWString(channel->name);
    // A name 60 pixels wide widens the swatch to 60 + 4·kEdge; a shorter name keeps the 40-pixel
    // minimum.
    const int width = std::max(kSwatchWidth, QFontMetrics(font()).horizontalAdvance(name) + 4 * kEdge);
    const QRect swatch = swatchOf(field, width);
    paintSwatch(painter, swatch, *channel, name, palette().color(QPalette::ButtonText));
    painter.setPen(isEnabled() ? textColour() : palette().color(QPalette::Disabled, QPalette::WindowText));
    const QRect text(swatch.right() + 1 + 2 * kEdge, field.top(), field.right() - swatch.right() - 2 * kEdge,
                     field.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdWString(channel->key));
}

void DDX_Frequency(platform::qt::DataExchange& dx, int id, float& frequency)
{
    auto* selector = dynamic_cast<KorrinFrequencySelector*>(&dx.prepareControl(id));
    // A control of any other type fails the exchange.
    if (!selector)
        dx.fail();
    if (dx.saving()) {
        const FrequencyChannel* channel = selector->channelAt(selector->currentIndex());
        if (!channel)
            dx.fail();
        frequency = channel->frequency;
        return;
    }
    // Loading selects the first channel matching the frequency.
    const int index = selector->findFrequency(frequency);
    if (index >= 0)
        selector->setCurrentIndex(index);
}

} // namespace ormid::vexa
