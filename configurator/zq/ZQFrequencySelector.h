#pragma once

// The list of transmit frequencies of the ZQ device view: the shared FrequencySelector
// (controls/) as the ZQ editor draws it. The swatch is 40 pixels at the display's
// scale and ends at that x whatever the item's left edge; in the closed box it is as wide as the
// longest channel name needs, its name in the button text or, where that is too dark to read,
// white, and the field is filled as an item (highlighted while the box has the focus). An item
// under the mouse is drawn selected. The item texts are in the palette's text colour.
//
// UI thread only.

#include "controls/FrequencySelector.h"

class ZQFrequencySelector : public FrequencySelector {
public:
    explicit ZQFrequencySelector(QWidget* parent = nullptr);

    // The swatch's width in the list: 40 pixels at the display's scale. In the closed box it is as
    // wide as the longest channel name needs, never narrower.
    int swatchWidth() const override;
    int closedSwatchWidth() const;
    // The colour of a channel's name on its swatch: the button text, or white where that is too
    // dark to read.
    QColor nameColourOn(const QColor& swatch) const;

    // Puts the selector in the place of a combo box of a form: same id, place and state.
    static ZQFrequencySelector* replace(QComboBox* combo);

    // Paints an item: the swatch (and in the closed box the channel's name in it) and the text.
    void paintItem(QPainter& painter, const QRect& rect, int index, bool inEditField, bool selected,
                   bool enabled) const;

protected:
    void paintListItem(QPainter& painter, const QStyleOptionViewItem& option, int index) const override;
    void paintField(QPainter& painter, const QRect& field) const override;
    QSize listItemSize(const QSize& styleHint, const QStyleOptionViewItem& option) const override;
};
