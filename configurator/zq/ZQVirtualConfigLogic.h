#pragma once

// The choices of the simulated-transmitter dialog, as plain functions over a hardware table: for a
// series, the chemistries the table holds for it and, for the chosen chemistry, the cell counts it
// holds, with the choice the dialog keeps when the user picks another series or chemistry. Only
// combinations with an entry in the table are offered.
//
// Pure functions over a loaded table; any thread while the table does not change.

#include "dongle/VocabularyTables.h"
#include "zq/ZQHWConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ormid::zq::view {

struct SeriesChoices {
    // The chemistries of the series and the one chosen (none when the series has none).
    std::vector<BatteryChemistry> chemistries;
    std::optional<BatteryChemistry> chemistry;
    // The cell counts of the series with the chosen chemistry, ascending, and the one chosen.
    std::vector<int> cells;
    std::optional<int> cellCount;
};

// The choices for a series. The remembered chemistry stays chosen when the series has it, else the
// first in text order (as the sorted list shows them) is chosen. The remembered cell count stays
// when offered; a count above every offered one becomes the largest, any other the smallest.
SeriesChoices seriesChoices(const ZQHWConfig::Table& table, std::uint16_t series,
                            std::optional<int> rememberedChemistry, std::optional<int> rememberedCells);

// The cell counts the table holds for a series with a chemistry, ascending.
std::vector<int> cellsFor(const ZQHWConfig::Table& table, std::uint16_t series, int chemistry);

// The count kept from a remembered one among the offered counts (see seriesChoices); nothing when
// none is offered.
std::optional<int> keptCellCount(const std::vector<int>& offered, std::optional<int> remembered);

// The text of a series in the series list: the model's name and its cell size, "ZQ300 (C Cell)".
std::wstring seriesText(const TransmitterModel& model);

// a before b in the text order of a sorted list (without regard to case).
bool textOrderLess(const std::wstring& a, const std::wstring& b);

} // namespace ormid::zq::view
