#pragma once

// A caption with an etched line: the text drawn on one line at the label's alignment (left,
// centred or right; vertically centred), and a 2-pixel etched line (shadow over highlight)
// through the middle of the control over the part the text leaves free, 6 pixels away from the
// text (on both sides of centred text). Without text the line spans the whole control. A vertical
// separator draws its text turned by 90 degrees and its line down the middle.

#include <QColor>
#include <QLabel>

class COXSeparator : public QLabel {
public:
    explicit COXSeparator(QWidget* parent = nullptr);
    COXSeparator(const QString& text, QWidget* parent = nullptr);

    // Stores the text and redraws at once.
    void setText(const QString& text);

    QColor textColor() const { return _textColor; }
    void setTextColor(const QColor& color);
    QColor shadowColor() const { return _shadowColor; }
    void setShadowColor(const QColor& color);
    QColor highlightColor() const { return _highlightColor; }
    void setHighlightColor(const QColor& color);
    bool isVertical() const { return _vertical; }
    void setVertical(bool vertical);

    // Puts a separator in the place of a label of a dialog: same parent, place, name, text,
    // alignment and font; the label is deleted. Null when the label is null.
    static COXSeparator* replace(QLabel* label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void removeBorders();

    QColor _textColor;
    QColor _shadowColor;
    QColor _highlightColor;
    bool _vertical = false;
};
