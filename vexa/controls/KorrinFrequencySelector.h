#pragma once

// The KORRIN page's frequency list: the shared FrequencySelector (controls/) as Vexa
// draws it. The swatch is 40 pixels wide from the item's left edge, the item text follows it
// right-aligned, and a focused item gets a dotted frame. The selection field is not filled: it
// shows the swatch, widened to hold the channel's long name written on it in the button text, and
// the channel's key beside it. The item texts are in the palette's window-text colour.
//
// UI thread only.

#include "controls/FrequencySelector.h"
#include "platform/qt/DataExchange.h"

namespace ormid::vexa {

class KorrinFrequencySelector : public FrequencySelector {
public:
    // The swatch's width at the left of every item.
    static constexpr int kSwatchWidth = 40;

    explicit KorrinFrequencySelector(QWidget* parent = nullptr);

    int swatchWidth() const override { return kSwatchWidth; }
    // The width the list drops down with.
    int dropDownWidth() const { return droppedWidth(); }

    // The system colours the items are drawn in, read again when they change.
    QColor windowColour() const { return backgroundColour(); }
    QColor highlightColour() const { return selectedBackgroundColour(); }
    QColor buttonFaceColour() const { return disabledBackgroundColour(); }
    QColor windowTextColour() const { return textColour(); }

protected:
    void paintListItem(QPainter& painter, const QStyleOptionViewItem& option, int index) const override;
    void paintField(QPainter& painter, const QRect& field) const override;

private:
    // The swatch of the given width at the left of an item, inset by an edge.
    static QRect swatchOf(const QRect& item, int width);
};

// Exchanges a record's frequency with the selector of that id. Saving: the selected channel's
// frequency, failing the exchange without a selection. Loading: selects the channel of the
// frequency; a frequency without a channel leaves the selection.
void DDX_Frequency(platform::qt::DataExchange& dx, int id, float& frequency);

} // namespace ormid::vexa
