#pragma once

// The owner-drawn list of transmit frequencies both programs show: the channels of channel table A
// except "Auto" and "Mag" (channels 1 to 7, then Legacy), each item reading key, " - " and its
// display frequency ("1 - 17.578 Hz") and carrying its channel's id as item data. Items are drawn
// with a swatch of the channel's colour, framed in black, and their text; the closed box shows the
// channel's name on its swatch and its key beside it. The list drops down as wide as its widest
// text with the swatch. Colours come from the palette (window, highlight, button face, and the
// text role the program draws in) and follow its changes; the list tells when it drops down and
// closes up (DropDownCombo).
//
// What the programs draw differently (where the swatch ends, how wide it is in the closed box, the
// colour of the name, a focus frame) is theirs: ZQFrequencySelector (configurator/zq) and
// KorrinFrequencySelector (vexa/controls) derive from this class and paint with its pieces.
//
// UI thread only.

#include "controls/DropDownCombo.h"

#include "dongle/VocabularyTables.h"

#include <QColor>
#include <QPalette>

#include <string>
#include <vector>

class QStyleOptionViewItem;

class FrequencySelector : public DropDownCombo {
public:
    // The channels listed, in list order.
    static std::vector<const FrequencyChannel*> listedChannels();
    // The text of a channel's item.
    static std::wstring entryText(const FrequencyChannel& channel);
    // A colour of the channel table as Qt has it.
    static QColor colourOf(ColourRef colour);

    // The channel of an item; null for none.
    const FrequencyChannel* channelAt(int index) const;
    // The item of the channel whose frequency equals `frequency` exactly; -1 when there is none.
    int findFrequency(float frequency) const;
    // The swatch's width in the list.
    virtual int swatchWidth() const = 0;
    // The drop-down list's width: the widest item text and an average character, the swatch and
    // three edges.
    int droppedWidth() const;

    // The colours items are drawn in.
    QColor backgroundColour() const { return _background; }
    QColor selectedBackgroundColour() const { return _selectedBackground; }
    QColor disabledBackgroundColour() const { return _disabledBackground; }
    QColor textColour() const { return _text; }

protected:
    // The width of a 3D edge.
    static constexpr int kEdge = 2;

    // `textRole`: the palette's role of the item texts.
    FrequencySelector(QPalette::ColorRole textRole, QWidget* parent);

    // Fills the list once the derived class can tell its swatch's width.
    void fill();

    // Fills an item's rectangle for its state and gives the colour of its text: the text colour,
    // inverted on a selected item; the disabled text on the button face for a disabled one.
    QColor paintBackground(QPainter& painter, const QRect& rect, bool selected, bool enabled) const;
    // Fills a swatch with its channel's colour, writes `name` centred on it in `nameColour` (no name:
    // nothing written) and frames it in black.
    static void paintSwatch(QPainter& painter, const QRect& swatch, const FrequencyChannel& channel,
                            const QString& name = {}, const QColor& nameColour = {});

    // An item of the dropped list, and the closed box's field (inside the style's frame and arrow).
    virtual void paintListItem(QPainter& painter, const QStyleOptionViewItem& option, int index) const = 0;
    virtual void paintField(QPainter& painter, const QRect& field) const = 0;
    // The size of an item of the dropped list, from the style's.
    virtual QSize listItemSize(const QSize& styleHint, const QStyleOptionViewItem& option) const;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class ItemDelegate;

    void readColours();
    void updateDroppedWidth();

    QPalette::ColorRole _textRole;
    QColor _background;
    QColor _selectedBackground;
    QColor _disabledBackground;
    QColor _text;
};
