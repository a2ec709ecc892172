#pragma once

// The list of transmit frequencies of the ZQ device view: the channels of channel table A except
// "Auto" and "Mag" (channels 1 to 7, then Legacy), each item reading key, " - " and its display
// frequency ("1 - 17.578 Hz") and carrying its channel's id as item data. The list draws each item
// with a swatch of the channel's colour and its text right-aligned; the closed box draws the swatch
// (wide enough for the name) with the channel's name in it and the channel's key beside it. The drop-down list is as
// wide as the widest text with the swatch. Colours come from the palette (window, highlight, button face, text) and
// follow its changes.
//
// UI thread only.

#include <QComboBox>

#include <functional>
#include <string>

struct FrequencyChannel;
class QStyleOptionViewItem;

class ZQFrequencySelector : public QComboBox {
public:
    explicit ZQFrequencySelector(QWidget* parent = nullptr);

    // The text of a channel's item.
    static std::wstring entryText(const FrequencyChannel& channel);
    // The channels listed, in list order.
    static std::vector<const FrequencyChannel*> listedChannels();

    // The channel of an item; null for none.
    const FrequencyChannel* channelAt(int index) const;
    // The swatch's width in the list: 40 pixels at the display's scale. In the closed box it is as
    // wide as the longest channel name needs, never narrower.
    int swatchWidth() const;
    int closedSwatchWidth() const;
    // The colour of a channel's name on its swatch: the button text, or white where that is too
    // dark to read.
    QColor nameColourOn(const QColor& swatch) const;
    // The drop-down list's width.
    int droppedWidth() const;
    // Whether the drop-down list is open.
    bool isDroppedDown() const { return _droppedDown; }

    // Told when the list opens and closes.
    std::function<void()> onDropDown;
    std::function<void()> onCloseUp;

    void showPopup() override;
    void hidePopup() override;

    // Puts the selector in the place of a combo box of a form: same id, place and state.
    static ZQFrequencySelector* replace(QComboBox* combo);

    // Paints an item: the swatch (and in the closed box the channel's name in it) and the text.
    void paintItem(QPainter& painter, const QRect& rect, int index, bool inEditField, bool selected,
                   bool enabled) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fill();
    void readColours();
    void updateDroppedWidth();

    QColor _background;
    QColor _selectedBackground;
    QColor _disabledBackground;
    QColor _text;
    bool _droppedDown = false;
};
