/*
 * Derives the simulated-dialog choices from a ZQHWConfig table. seriesChoices takes the series'
 * chemistries, keeps or picks a chemistry, then asks cellsFor for the counts that have a table
 * entry, and asks keptCellCount which of them to select. An unloaded table yields empty choices.
 */
#include "configurator/zq/ZQVirtualConfigLogic.h"

#include <QString>

#include <algorithm>

namespace ormid::zq::view {

std::vector<int> cellsFor(const ZQHWConfig::Table& table, std::uint16_t series, int chemistry)
{
    std::vector<int> cells;
    if (!table.loaded())
        return cells;
    for (const int count : table.configsForSeries(series).cells) {
        // Example: series 300, chemistry 2 and count 4 give 3 × 10000 + 2000 + 40 = 32040. Only
        // counts whose key is valid and present are offered.
        const int key = series / 100 * 10000 + chemistry * 1000 + count * 10;
        if (ZQHWConfig::isValidKey(key) && table.get(key))
            cells.push_back(count);
    }
    return cells;
}

std::optional<int> keptCellCount(const std::vector<int>& offered, std::optional<int> remembered)
{
    if (offered.empty())
        return std::nullopt;
    // Without a remembered count the first offered is chosen.
    if (!remembered)
        return offered.front();
    if (std::find(offered.begin(), offered.end(), *remembered) != offered.end())
        return remembered;
    const auto [smallest, largest] = std::minmax_element(offered.begin(), offered.end());
    // Example: offered 2, 4, 6 turn a remembered 9 into 6 and a remembered 5 into 2.
    return *remembered > *largest ? *largest : *smallest;
}

SeriesChoices seriesChoices(const ZQHWConfig::Table& table, std::uint16_t series,
                            std::optional<int> rememberedChemistry, std::optional<int> rememberedCells)
{
    SeriesChoices choices;
    if (table.loaded())
        choices.chemistries = table.configsForSeries(series).chemistries;
    if (choices.chemistries.empty())
        return choices;

    const auto remembered = std::find_if(choices.chemistries.begin(), choices.chemistries.end(),
                                         [&](const BatteryChemistry& c) { return c.id == rememberedChemistry; });
    if (rememberedChemistry && remembered != choices.chemistries.end()) {
        choices.chemistry = *remembered;
    } else {
        // The chemistry that sorts first case-insensitively is picked, matching the top of the
        // sorted combo.
        choices.chemistry = *std::min_element(
            choices.chemistries.begin(), choices.chemistries.end(),
            [](const BatteryChemistry& a, const BatteryChemistry& b) { return textOrderLess(a.name, b.name); });
    }
    choices.cells = cellsFor(table, series, choices.chemistry->id);
    choices.cellCount = keptCellCount(choices.cells, rememberedCells);
    return choices;
}

std::wstring seriesText(const TransmitterModel& model)
{
    const BatterySize* size = BatterySize::find(model.batterySize);
    // When the size is unknown, the parentheses hold only " Cell", as in "ZQ300 ( Cell)".
    return model.name + L" (" + (size ? size->name : std::wstring()) + L" Cell)";
}

bool textOrderLess(const std::wstring& a, const std::wstring& b)
{
    return QString::compare(QString::fromStdWString(a), QString::fromStdWString(b), Qt::CaseInsensitive) < 0;
}

} // namespace ormid::zq::view
