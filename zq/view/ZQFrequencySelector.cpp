/*
 * Fills a non-editable combo box with the channels of FrequencyChannel::table() except Auto and
 * Mag, each item holding its channel's id as data. A delegate sends list painting to paintItem,
 * and paintEvent has the style draw the closed box's frame, then calls paintItem for the current
 * item. So both the list and the closed box use one drawing path, switched by inEditField. Colours
 * are cached from the palette in the constructor and after palette or style changes. The popup's
 * minimum width is recomputed after filling and on font changes.
 */
#include "zq/view/ZQFrequencySelector.h"

#include "configurator/controls/ControlReplacement.h"
#include "dongle/VocabularyTables.h"
#include "foundation/system/FormatString.h"
#include "foundation/ui/DpiScaling.h"
#include "zq/view/ZQExchange.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSwatchWidth = 40;
constexpr int kEdge = 2; // the width of a 3D edge

// Unpacks a ColourRef with red in the low byte, green in the next and blue in the third; any
// higher byte is ignored.
QColor fromColourRef(ColourRef colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Draws the drop-down list's items as the selector draws them.
class FrequencyItemDelegate : public QStyledItemDelegate {
public:
    explicit FrequencyItemDelegate(ZQFrequencySelector& selector) : QStyledItemDelegate(&selector), _selector(selector)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Hover counts as selection, so the item under the mouse is highlighted just like the
        // chosen one.
        const bool selected = (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) != 0;
        _selector.paintItem(*painter, option.rect, index.row(), false, selected,
                            (option.state & QStyle::State_Enabled) != 0);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize hint = QStyledItemDelegate::sizeHint(option, index);
        // Widens the default hint by the swatch and leaves room for at least one text line plus an
        // edge above and below.
        return QSize(hint.width() + _selector.swatchWidth(),
                     std::max(hint.height(), option.fontMetrics.height() + 2 * kEdge));
    }

private:
    ZQFrequencySelector& _selector;
};

} // namespace

ZQFrequencySelector::ZQFrequencySelector(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // The delegate's parent is the selector, so Qt deletes it with the selector.
    setItemDelegate(new FrequencyItemDelegate(*this));
    // Colours must be cached before any paint, since paintItem reads only the cached fields.
    readColours();
    fill();
}

std::wstring ZQFrequencySelector::entryText(const FrequencyChannel& channel)
{
    // E.g. key "1" with displayFrequency 17.578 gives "1 - 17.578 Hz"; the frequency always has
    // three decimals.
    return channel.key + kem::windows::system::formatString(L" - %2.3f Hz", channel.displayFrequency);
}

std::vector<const FrequencyChannel*> ZQFrequencySelector::listedChannels()
{
    std::vector<const FrequencyChannel*> channels;
    for (const FrequencyChannel* channel : FrequencyChannel::table())
        if (channel != &FrequencyChannel::Auto && channel != &FrequencyChannel::Mag)
            channels.push_back(channel);
    return channels;
}

void ZQFrequencySelector::fill()
{
    clear();
    for (const FrequencyChannel* channel : listedChannels())
        addItem(QString::fromStdWString(entryText(*channel)), channel->id);
    updateDroppedWidth();
    // Selects the first item, or nothing (-1) when no channel is listed.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

const FrequencyChannel* ZQFrequencySelector::channelAt(int index) const
{
    return zq::view::frequencyChannelAt(*this, index);
}

int ZQFrequencySelector::swatchWidth() const
{
    int scaleX = 100;
    int scaleY = 100;
    // Only the horizontal scale is used; at a scale of 150 the swatch is 40 * 150 / 100 = 60
    // pixels.
    kem::windows::ui::getDpiScale(scaleX, scaleY);
    return kem::windows::ui::MulDiv(kSwatchWidth, scaleX, 100);
}

int ZQFrequencySelector::closedSwatchWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const FrequencyChannel* channel : listedChannels())
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdWString(channel->name)));
    // Fits the widest name plus one average character and both edges, but is never narrower than
    // the list swatch.
    return std::max(swatchWidth(), widest + metrics.averageCharWidth() + 2 * kEdge);
}

QColor ZQFrequencySelector::nameColourOn(const QColor& swatch) const
{
    // The button text where it can be read, white on a dark swatch.
    const QColor text = palette().color(QPalette::ButtonText);
    // A lightness gap of at least 100 on Qt's 0 to 255 scale keeps the button text. E.g. text
    // lightness 0 on a swatch of lightness 60 gives a gap of 60, so white is used.
    return std::abs(swatch.lightness() - text.lightness()) >= 100 ? text : QColor(Qt::white);
}

int ZQFrequencySelector::droppedWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int index = 0; index < count(); ++index)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(index)) + metrics.averageCharWidth());
    // The swatch and three edges are added once, to the widest padded item text.
    return widest + swatchWidth() + 3 * kEdge;
}

void ZQFrequencySelector::updateDroppedWidth() { view()->setMinimumWidth(droppedWidth()); }

void ZQFrequencySelector::showPopup()
{
    // Set before the callback so that onDropDown already sees isDroppedDown() as true.
    _droppedDown = true;
    if (onDropDown)
        onDropDown();
    QComboBox::showPopup();
}

void ZQFrequencySelector::hidePopup()
{
    QComboBox::hidePopup();
    // Without a matching showPopup the flag is false, so onCloseUp is not called.
    if (!_droppedDown)
        return;
    _droppedDown = false;
    if (onCloseUp)
        onCloseUp();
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
    QColor textColour = _text;
    if (selected) {
        // Inverts the RGB of the normal text; e.g. black text becomes white.
        textColour = QColor::fromRgb(~_text.rgb() & 0xFFFFFF);
        painter.fillRect(rect, _selectedBackground);
    } else {
        painter.fillRect(rect, _background);
    }
    // The disabled shading is drawn over whichever background was filled and replaces the selected
    // text colour.
    if (!enabled) {
        painter.fillRect(rect, _disabledBackground);
        textColour = palette().color(QPalette::Disabled, QPalette::Text);
    }

    const FrequencyChannel* channel = channelAt(index);
    if (channel) {
        // The closed box shows the channel's name in the swatch, which grows to hold it.
        const int swatchRight = inEditField ? closedSwatchWidth() : swatchWidth();
        const QRect swatch(QPoint(rect.left() + kEdge, rect.top() + kEdge),
                           QPoint(swatchRight - 1, rect.bottom() - kEdge));
        const QRect text(QPoint(rect.left() + kEdge + swatchRight, rect.top()),
                         QPoint(rect.right() - kEdge, rect.bottom()));
        painter.setPen(textColour);
        // The closed box shows only the key, left-aligned; list items show the full entry text,
        // right-aligned.
        painter.drawText(text, Qt::AlignVCenter | Qt::TextSingleLine | (inEditField ? Qt::AlignLeft : Qt::AlignRight),
                         QString::fromStdWString(inEditField ? channel->key : entryText(*channel)));
        // The swatch is filled after the text, so it covers any text that reaches into it.
        painter.fillRect(swatch, fromColourRef(channel->colour));
        if (inEditField) {
            painter.setPen(nameColourOn(fromColourRef(channel->colour)));
            painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdWString(channel->name));
        }
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the outline's right and bottom lines inside the filled
        // swatch.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void ZQFrequencySelector::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the text and icon cleared, the style draws only the frame and arrow, leaving the
    // content to paintItem.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setClipRect(field);
    // In the closed box, focus rather than popup state decides the highlighted look.
    paintItem(painter, field, currentIndex(), true, hasFocus(), isEnabled());
}

void ZQFrequencySelector::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        readColours();
        update();
    } else if (event->type() == QEvent::FontChange) {
        updateDroppedWidth();
    }
}

void ZQFrequencySelector::readColours()
{
    const QPalette colours = palette();
    // Every colour is taken from the Active group; disabled items are shaded separately in
    // paintItem.
    _background = colours.color(QPalette::Active, QPalette::Base);
    _selectedBackground = colours.color(QPalette::Active, QPalette::Highlight);
    _disabledBackground = colours.color(QPalette::Active, QPalette::Button);
    _text = colours.color(QPalette::Active, QPalette::Text);
}
