/*
 * Paints a label as a single line of text with an etched two-pixel line over the stretches the
 * text leaves free, horizontally or, when vertical, turned by a quarter turn. The label's
 * alignment picks where the text sits along the line. paintEvent measures the text with the
 * label's font, places it with textStart, and then fills the remaining stretches with a shadow row
 * and a highlight row.
 */
#include "controls/COXSeparator.h"

#include "controls/ControlReplacement.h"

#include <QPainter>
#include <QPalette>

namespace {

constexpr int kTextGap = 6;

enum class Placement { Start, Centre, End };

// Centre wins over right when both flags are set; any other alignment places the text at the
// start.
Placement placementOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return Placement::Centre;
    if (alignment & Qt::AlignRight)
        return Placement::End;
    return Placement::Start;
}

// The position of the text along a line of the given length.
int textStart(Placement placement, int length, int textLength)
{
    switch (placement) {
    case Placement::Centre: return (length - textLength) / 2;
    case Placement::End: return length - textLength;
    case Placement::Start: break;
    }
    return 0;
}

} // namespace

COXSeparator::COXSeparator(QWidget* parent) : COXSeparator(QString(), parent) {}

COXSeparator::COXSeparator(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // The colours are read from the palette once, at construction; later palette changes do not
    // reach them until the setters are used.
    const QPalette palette = this->palette();
    _textColor = palette.color(QPalette::WindowText);
    _shadowColor = palette.color(QPalette::Dark);
    _highlightColor = palette.color(QPalette::Light);
    removeBorders();
}

void COXSeparator::removeBorders()
{
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    setMargin(0);
    setAutoFillBackground(false);
}

void COXSeparator::setText(const QString& text)
{
    QLabel::setText(text);
    // repaint() draws at once rather than waiting for the event loop, as update() in the colour
    // setters does.
    repaint();
}

void COXSeparator::setTextColor(const QColor& color)
{
    _textColor = color;
    update();
}

void COXSeparator::setShadowColor(const QColor& color)
{
    _shadowColor = color;
    update();
}

void COXSeparator::setHighlightColor(const QColor& color)
{
    _highlightColor = color;
    update();
}

void COXSeparator::setVertical(bool vertical)
{
    _vertical = vertical;
    update();
}

COXSeparator* COXSeparator::replace(QLabel* label)
{
    if (!label)
        return nullptr;
    // Made with an empty text; replaceLabel copies the label's text and alignment before it takes
    // the label's place.
    auto* separator = new COXSeparator(label->parentWidget());
    replaceLabel(label, separator);
    return separator;
}

void COXSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QString caption = text();
    const QFontMetrics metrics(font());
    const int textLength = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);
    const int textThickness = metrics.height();

    // Along: the direction the text runs; across: the other one.
    const int along = _vertical ? height() : width();
    const int across = _vertical ? width() : height();
    const Placement placement = placementOf(alignment());
    const int start = textStart(placement, along, textLength);

    if (!caption.isEmpty()) {
        painter.setPen(_textColor);
        painter.setFont(font());
        const int acrossStart = (across - textThickness) / 2;
        if (_vertical) {
            // Turned counter-clockwise: the text reads upward from its start at the top.
            painter.save();
            // The origin goes to the far end of the text's span, and the −90° turn lays the text
            // from there back towards its start, so it covers start to start + textLength along
            // the height.
            painter.translate(acrossStart, start + textLength);
            painter.rotate(-90);
            painter.drawText(QRect(0, 0, textLength, textThickness), Qt::TextSingleLine | Qt::AlignLeft, caption);
            painter.restore();
        } else {
            painter.drawText(QRect(start, acrossStart, textLength, textThickness), Qt::TextSingleLine | Qt::AlignLeft,
                             caption);
        }
    }

    // The free stretches of the line.
    std::pair<int, int> stretches[2] = {{0, along}, {0, 0}};
    int count = 1;
    if (!caption.isEmpty()) {
        switch (placement) {
        // With the 6-pixel gap: text at 0 and 50 long leaves [56, along); centred text at 75 in a
        // line of 200 leaves [0, 69) and [131, 200).
        case Placement::Start: stretches[0] = {start + textLength + kTextGap, along}; break;
        case Placement::End: stretches[0] = {0, start - kTextGap}; break;
        case Placement::Centre:
            stretches[0] = {0, start - kTextGap};
            stretches[1] = {start + textLength + kTextGap, along};
            count = 2;
            break;
        }
    }

    // The shadow row lies just above the middle and the highlight row just below it: with across =
    // 20 they are rows 9 and 10.
    const int middle = across / 2 - 1;
    for (int i = 0; i < count; ++i) {
        const auto [from, to] = stretches[i];
        // A stretch collapses when the text leaves no room, for example when the text is wider
        // than the control.
        if (to <= from)
            continue;
        if (_vertical) {
            painter.fillRect(QRect(middle, from, 1, to - from), _shadowColor);
            painter.fillRect(QRect(middle + 1, from, 1, to - from), _highlightColor);
        } else {
            painter.fillRect(QRect(from, middle, to - from, 1), _shadowColor);
            painter.fillRect(QRect(from, middle + 1, to - from, 1), _highlightColor);
        }
    }
}
