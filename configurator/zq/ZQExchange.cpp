/*
 * Reads and writes the ZQ editor's combo boxes by the item data each list item carries rather than
 * by its text. The shared helper does both directions: when loading it selects the item whose data
 * equals the given key; when saving it returns the selected item's data, or fails the exchange
 * when nothing is selected or that item carries no data. The frequency, model and chemistry
 * routines then turn that data into a table entry and write the entry's field back.
 */
#include "configurator/zq/ZQExchange.h"

#include "dongle/VocabularyTables.h"
#include "platform/qt/Controls.h"

#include <QVariant>
#include <QWidget>

namespace ormid::zq::view {
namespace {

using platform::qt::currentSelection;
using platform::qt::itemCount;
using platform::qt::itemData;
using platform::qt::setCurrentSelection;

// Loading selects the item holding `key`; saving gives the selected item's data, or fails.
QVariant exchangeItemData(DataExchange& dx, int id, const QVariant& key)
{
    QWidget& list = dx.prepareControl(id);
    if (!dx.saving()) {
        // findItemData yields -1 for a key that no item holds, so the selection is set to -1 in
        // that case.
        setCurrentSelection(list, findItemData(list, key));
        return key;
    }
    const int selected = currentSelection(list);
    if (selected < 0)
        dx.fail();
    // An item added without data yields an invalid QVariant here, which counts as a failure just
    // like no selection.
    const QVariant data = itemData(list, selected);
    if (!data.isValid())
        dx.fail();
    return data;
}

} // namespace

int findItemData(const QWidget& list, const QVariant& data)
{
    // An invalid key returns -1 at once, so it can never be matched against an item that carries
    // no data.
    if (!data.isValid())
        return -1;
    for (int index = 0; index < itemCount(list); ++index)
        if (itemData(list, index) == data)
            return index;
    return -1;
}

const FrequencyChannel* frequencyChannelAt(const QWidget& list, int index)
{
    const QVariant data = itemData(list, index);
    // An item without data gives null rather than a lookup of toInt's 0.
    return data.isValid() ? FrequencyChannel::find(data.toInt()) : nullptr;
}

void DDX_FrequencyCombo(DataExchange& dx, int id, float& frequency)
{
    if (!dx.saving()) {
        const FrequencyChannel* channel = findChannelByFrequency(frequency);
        // A frequency that has no channel passes an invalid key, which leaves no item selected.
        exchangeItemData(dx, id, channel ? QVariant(channel->id) : QVariant());
        return;
    }
    // The key is not used when saving, so an empty one is passed.
    const FrequencyChannel* channel = FrequencyChannel::find(exchangeItemData(dx, id, {}).toInt());
    if (!channel)
        dx.fail();
    frequency = channel->frequency;
}

void DDX_ModelCombo(DataExchange& dx, int id, std::uint16_t& code)
{
    // Loading uses the code as the key; saving maps the selected item's data back through the
    // model table and writes that entry's code.
    const QVariant data = exchangeItemData(dx, id, QVariant(static_cast<int>(code)));
    if (dx.saving()) {
        const TransmitterModel* model = findModelBySeries(static_cast<std::uint16_t>(data.toInt()));
        if (!model)
            dx.fail();
        code = model->code;
    }
}

void DDX_ChemistryCombo(DataExchange& dx, int id, std::uint16_t& chemistry)
{
    const QVariant data = exchangeItemData(dx, id, QVariant(static_cast<int>(chemistry)));
    if (dx.saving()) {
        const BatteryChemistry* entry = BatteryChemistry::find(data.toInt());
        if (!entry)
            dx.fail();
        chemistry = static_cast<std::uint16_t>(entry->id);
    }
}

} // namespace ormid::zq::view
