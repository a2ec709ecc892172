/*
 * Fills a combo box with the listed frequency channels and leaves the painting of list items and
 * of the closed field to pure virtual hooks that a derived class supplies. ItemDelegate routes the
 * list's painting and sizing back to the selector. paintEvent draws only the style's frame and
 * arrow, then hands the edit-field rectangle to paintField. Colours are read from the palette at
 * construction and again on palette or style changes. The dropped width is recomputed on fill and
 * on font changes; because it calls the virtual swatchWidth, a derived class calls fill only once
 * that width can be given.
 */
#include "controls/FrequencySelector.h"

#include "foundation/system/FormatString.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

// Draws the dropped list's items as the selector draws them.
class FrequencySelector::ItemDelegate : public QStyledItemDelegate {
public:
    // The selector is the delegate's QObject parent, so the delegate is deleted with it and the
    // stored reference outlives every use.
    explicit ItemDelegate(FrequencySelector& selector) : QStyledItemDelegate(&selector), _selector(selector) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        _selector.paintListItem(*painter, option, index.row());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return _selector.listItemSize(QStyledItemDelegate::sizeHint(option, index), option);
    }

private:
    FrequencySelector& _selector;
};

FrequencySelector::FrequencySelector(QPalette::ColorRole textRole, QWidget* parent)
    : DropDownCombo(parent), _textRole(textRole)
{
    setEditable(false);
    setItemDelegate(new ItemDelegate(*this));
    // Read here so the colours exist before the first paint; later palette changes arrive through
    // changeEvent.
    readColours();
}

std::vector<const FrequencyChannel*> FrequencySelector::listedChannels()
{
    std::vector<const FrequencyChannel*> channels;
    for (const FrequencyChannel* channel : FrequencyChannel::table())
        if (channel != &FrequencyChannel::Auto && channel != &FrequencyChannel::Mag)
            channels.push_back(channel);
    return channels;
}

std::wstring FrequencySelector::entryText(const FrequencyChannel& channel)
{
    // %2.3f gives three decimals and a minimum field width of two characters.
    return channel.key + kem::windows::system::formatString(L" - %2.3f Hz", channel.displayFrequency);
}

QColor FrequencySelector::colourOf(ColourRef colour)
{
    // ColourRef holds red in the low byte, green in the next and blue in the third: for example
    // 0x00FF00 gives green 255 and red and blue 0.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void FrequencySelector::fill()
{
    clear();
    for (const FrequencyChannel* channel : listedChannels())
        addItem(QString::fromStdWString(entryText(*channel)), channel->id);
    updateDroppedWidth();
    // Selects the first item, or none (-1) when nothing was listed.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

const FrequencyChannel* FrequencySelector::channelAt(int index) const
{
    // Out-of-range indexes give null, as does an item without data; otherwise the result is
    // whatever FrequencyChannel::find returns for the stored id.
    if (index < 0 || index >= count())
        return nullptr;
    const QVariant data = itemData(index);
    return data.isValid() ? FrequencyChannel::find(data.toInt()) : nullptr;
}

int FrequencySelector::findFrequency(float frequency) const
{
    // The comparison is exact, and the first matching item wins when two channels share a
    // frequency.
    for (int i = 0; i < count(); ++i)
        if (const FrequencyChannel* channel = channelAt(i); channel && channel->frequency == frequency)
            return i;
    return -1;
}

int FrequencySelector::droppedWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int index = 0; index < count(); ++index)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(index)) + metrics.averageCharWidth());
    return widest + swatchWidth() + 3 * kEdge;
}

// A minimum width, so the list is never narrower than its widest item but may still be widened by
// the box.
void FrequencySelector::updateDroppedWidth() { view()->setMinimumWidth(droppedWidth()); }

QColor FrequencySelector::paintBackground(QPainter& painter, const QRect& rect, bool selected, bool enabled) const
{
    if (!enabled) {
        painter.fillRect(rect, _disabledBackground);
        return palette().color(QPalette::Disabled, _textRole);
    }
    painter.fillRect(rect, selected ? _selectedBackground : _background);
    // Inverts each RGB channel of the text colour, so black becomes white; fromRgb takes no alpha,
    // so the result is opaque.
    return selected ? QColor::fromRgb(~_text.rgb() & 0xFFFFFF) : _text;
}

void FrequencySelector::paintSwatch(QPainter& painter, const QRect& swatch, const FrequencyChannel& channel,
                                    const QString& name, const QColor& nameColour)
{
    // save and restore keep the pen and brush changes below out of the caller's painter.
    painter.save();
    painter.fillRect(swatch, colourOf(channel.colour));
    if (!name.isEmpty()) {
        painter.setPen(nameColour);
        painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine, name);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so that the frame's right and bottom lines fall inside the swatch
    // instead of one pixel beyond it.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.restore();
}

// By default the style's own size is kept unchanged.
QSize FrequencySelector::listItemSize(const QSize& styleHint, const QStyleOptionViewItem&) const { return styleHint; }

void FrequencySelector::paintEvent(QPaintEvent*)
{
    // The style's frame and arrow without its text; the field is the selector's.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Clearing the text and icon makes the style draw an empty field for paintField to fill.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    paintField(painter, style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
}

void FrequencySelector::changeEvent(QEvent* event)
{
    // The base runs first so that palette() and font() already hold the new values.
    DropDownCombo::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        readColours();
        update();
    } else if (event->type() == QEvent::FontChange) {
        // Only the dropped width depends on the font.
        updateDroppedWidth();
    }
}

void FrequencySelector::readColours()
{
    const QPalette colours = palette();
    _background = colours.color(QPalette::Active, QPalette::Base);
    _selectedBackground = colours.color(QPalette::Active, QPalette::Highlight);
    _disabledBackground = colours.color(QPalette::Active, QPalette::Button);
    _text = colours.color(QPalette::Active, _textRole);
}
