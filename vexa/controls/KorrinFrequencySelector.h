#pragma once

// The KORRIN page's frequency list: an owner-drawn drop-down list of the channels of channel table A
// without "Auto" and "Mag". Each item shows the channel's colour in a swatch and its text ("1 -
// 17.578 Hz") right-aligned; the selection field shows the swatch with the channel's long name and
// the channel's key. The list drops down wide enough for its widest text.
//
// UI thread only.

#include "vexa/controls/DropDownCombo.h"

#include "dongle/VocabularyTables.h"
#include "platform/qt/DataExchange.h"

#include <QColor>

namespace vexa {

class KorrinFrequencySelector : public DropDownCombo {
public:
    // The swatch's width at the left of every item.
    static constexpr int kSwatchWidth = 40;

    explicit KorrinFrequencySelector(QWidget* parent = nullptr);

    // The channel of an item; null for an index without one.
    const FrequencyChannel* channelAt(int index) const;
    // The item of the channel whose frequency equals `frequency` exactly; -1 when there is none.
    int findFrequency(float frequency) const;
    // The width the list drops down with.
    int dropDownWidth() const;

    // The system colours the items are drawn in, read again when they change.
    QColor windowColour() const { return _window; }
    QColor highlightColour() const { return _highlight; }
    QColor buttonFaceColour() const { return _buttonFace; }
    QColor windowTextColour() const { return _windowText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class ItemDelegate;

    void fill();
    void readColours();

    QColor _window;
    QColor _highlight;
    QColor _buttonFace;
    QColor _windowText;
};

// Exchanges a record's frequency with the selector of that id. Saving: the selected channel's
// frequency, failing the exchange without a selection. Loading: selects the channel of the
// frequency; a frequency without a channel leaves the selection.
void DDX_Frequency(platform::qt::DataExchange& dx, int id, float& frequency);

} // namespace vexa
