#include "vexa/controls/KorrinFrequencySelector.h"

#include "vexa/logic/KorrinRules.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace vexa {

namespace {

constexpr int kEdge = 2; // the width of a 3D edge

QColor colourOf(ColourRef colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

QColor inverse(const QColor& colour) { return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue()); }

// The colour swatch at the left of an item, framed in black.
QRect drawSwatch(QPainter& painter, const QRect& item, const FrequencyChannel& channel,
                 int width = KorrinFrequencySelector::kSwatchWidth)
{
    const QRect swatch(item.left() + kEdge, item.top() + kEdge, width, item.height() - 2 * kEdge);
    painter.fillRect(swatch, colourOf(channel.colour));
    painter.setPen(Qt::black);
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    return swatch;
}

} // namespace

// Items in the dropped list: swatch, then the text right-aligned.
class KorrinFrequencySelector::ItemDelegate : public QStyledItemDelegate {
public:
    explicit ItemDelegate(KorrinFrequencySelector& owner) : QStyledItemDelegate(&owner), _owner(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        QColor background = selected ? _owner._highlight : _owner._window;
        QColor text = selected ? inverse(_owner._windowText) : _owner._windowText;
        if (!enabled) {
            background = _owner._buttonFace;
            text = _owner.palette().color(QPalette::Disabled, QPalette::WindowText);
        }
        painter->save();
        painter->fillRect(option.rect, background);
        if (const FrequencyChannel* channel = _owner.channelAt(index.row())) {
            const QRect swatch = drawSwatch(*painter, option.rect, *channel);
            painter->setPen(text);
            const QRect textRect(swatch.right() + 1 + kEdge, option.rect.top(),
                                 option.rect.right() - swatch.right() - 2 * kEdge, option.rect.height());
            painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                              index.data(Qt::DisplayRole).toString());
        }
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(text, 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

private:
    KorrinFrequencySelector& _owner;
};

KorrinFrequencySelector::KorrinFrequencySelector(QWidget* parent) : DropDownCombo(parent)
{
    setEditable(false);
    readColours();
    setItemDelegate(new ItemDelegate(*this));
    fill();
}

void KorrinFrequencySelector::fill()
{
    clear();
    for (const FrequencyChannel* channel : selectorChannels())
        addItem(QString::fromStdWString(frequencyItemText(*channel)), channel->id);
    view()->setMinimumWidth(dropDownWidth());
    setCurrentIndex(0);
}

const FrequencyChannel* KorrinFrequencySelector::channelAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return FrequencyChannel::find(itemData(index).toInt());
}

int KorrinFrequencySelector::findFrequency(float frequency) const
{
    for (int i = 0; i < count(); ++i)
        if (const FrequencyChannel* channel = channelAt(i); channel && channel->frequency == frequency)
            return i;
    return -1;
}

int KorrinFrequencySelector::dropDownWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    return widest + metrics.averageCharWidth() + 3 * kEdge + kSwatchWidth;
}

void KorrinFrequencySelector::paintEvent(QPaintEvent*)
{
    // The selection field: the frame and arrow of the style, the swatch with the channel's long
    // name, then the channel's key.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const FrequencyChannel* channel = channelAt(currentIndex());
    if (!channel)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The field's swatch is wide enough for the channel's long name.
    const QString name = QString::fromStdWString(channel->name);
    const int width = std::max(kSwatchWidth, QFontMetrics(font()).horizontalAdvance(name) + 4 * kEdge);
    const QRect swatch = drawSwatch(painter, field, *channel, width);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(swatch, Qt::AlignCenter | Qt::TextSingleLine, name);
    painter.setPen(isEnabled() ? _windowText : palette().color(QPalette::Disabled, QPalette::WindowText));
    const QRect text(swatch.right() + 1 + 2 * kEdge, field.top(), field.right() - swatch.right() - 2 * kEdge,
                     field.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdWString(channel->key));
}

void KorrinFrequencySelector::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        readColours();
    DropDownCombo::changeEvent(event);
}

void KorrinFrequencySelector::readColours()
{
    const QPalette& colours = palette();
    _window = colours.color(QPalette::Base);
    _highlight = colours.color(QPalette::Highlight);
    _buttonFace = colours.color(QPalette::Button);
    _windowText = colours.color(QPalette::WindowText);
}

void DDX_Frequency(platform::qt::DataExchange& dx, int id, float& frequency)
{
    auto* selector = dynamic_cast<KorrinFrequencySelector*>(&dx.prepareControl(id));
    if (!selector)
        dx.fail();
    if (dx.saving()) {
        const FrequencyChannel* channel = selector->channelAt(selector->currentIndex());
        if (!channel)
            dx.fail();
        frequency = channel->frequency;
        return;
    }
    const int index = selector->findFrequency(frequency);
    if (index >= 0)
        selector->setCurrentIndex(index);
}

} // namespace vexa
