#pragma once

// Data-exchange routines of the ZQ editor's combo boxes. Each list item carries the key of its
// table entry as item data (a frequency channel's id, a model's code, a chemistry's id), and the
// routines select and read items by that data, never by their texts.
//
// Loading selects the item of the value, or none when no item holds it. Saving fails the exchange
// (DataExchange::fail, without telling the user) when nothing is selected or the selected item
// carries no entry.
//
// UI thread only.

#include "platform/qt/DataExchange.h"

#include <cstdint>

class QVariant;
class QWidget;
struct FrequencyChannel;

namespace ormid::zq::view {

using platform::qt::DataExchange;

// The frequency list (item data: channel id of channel table A): a frequency to the item of its
// channel, the selected item's channel to its frequency.
void DDX_FrequencyCombo(DataExchange& dx, int id, float& frequency);

// The series list (item data: the model code).
void DDX_ModelCombo(DataExchange& dx, int id, std::uint16_t& code);

// The chemistry list (item data: the chemistry id; no data for a chemistry the table lacks).
void DDX_ChemistryCombo(DataExchange& dx, int id, std::uint16_t& chemistry);

// The item of a list whose item data equals `data`; -1 when none does.
int findItemData(const QWidget& list, const QVariant& data);

// The channel of an item of the frequency list; null for an item without one.
const FrequencyChannel* frequencyChannelAt(const QWidget& list, int index);

} // namespace ormid::zq::view
