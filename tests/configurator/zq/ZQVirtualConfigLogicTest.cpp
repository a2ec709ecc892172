/*
 * Tests the virtual-configuration choice logic without widgets. cellsFor lists the cell counts the
 * table holds for a series and chemistry. seriesChoices builds the chemistry and cell lists for a
 * series and decides which remembered values survive. keptCellCount applies the nearest-end rule
 * on its own, and seriesText and textOrderLess supply the series text and the text order.
 */
#include "configurator/zq/ZQVirtualConfigLogic.h"

#include "configurator/zq/ZQViewTestSupport.h"

#include <gtest/gtest.h>

namespace ormid::zq::view {
namespace {

// ZQ200: Alkaline with 1, 2 and 4 cells, Lithium with 4 and 6. ZQ300: Lithium with 3 cells only.
class SeriesChoicesTest : public ::testing::Test {
protected:
    void SetUp() override { testing::loadHardwareTable(_table, {21010, 21020, 21040, 22040, 22060, 32030}); }

    ZQHWConfig::Table _table;
};

std::vector<int> chemistryIds(const SeriesChoices& choices)
{
    std::vector<int> ids;
    for (const BatteryChemistry& chemistry : choices.chemistries)
        ids.push_back(chemistry.id);
    return ids;
}

TEST_F(SeriesChoicesTest, OffersOnlyCombinationsTheTableHolds)
{
    EXPECT_EQ(cellsFor(_table, 200, 1), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(cellsFor(_table, 200, 2), (std::vector<int>{4, 6}));
    // ZQ300 holds only the Lithium entry, so Alkaline offers no counts; series 400 has no entry at
    // all.
    EXPECT_EQ(cellsFor(_table, 300, 1), std::vector<int>{});
    EXPECT_EQ(cellsFor(_table, 400, 1), std::vector<int>{});
}

TEST_F(SeriesChoicesTest, KeepsWhatTheSeriesOffersAndOtherwiseTakesTheFirstOrNearest)
{
    const struct {
        const char* what;
        std::uint16_t series;
        std::optional<int> chemistry;
        std::optional<int> cells;
        std::vector<int> chemistries;
        std::optional<int> chosenChemistry;
        std::vector<int> offeredCells;
        std::optional<int> chosenCells;
    } cases[] = {
        {"both kept", 200, 2, 6, {1, 2}, 2, {4, 6}, 6},
        {"chemistry kept, a count between offered ones becomes the smallest", 200, 1, 3, {1, 2}, 1, {1, 2, 4}, 1},
        {"a count above every offered one becomes the largest", 200, 2, 9, {1, 2}, 2, {4, 6}, 6},
        {"a chemistry the series lacks becomes the first in text order", 300, 1, 3, {2}, 2, {3}, 3},
        {"nothing remembered", 200, std::nullopt, std::nullopt, {1, 2}, 1, {1, 2, 4}, 1},
        {"a series without entries offers nothing", 100, 1, 2, {}, std::nullopt, {}, std::nullopt},
    };
    // In the ZQ300 case only Lithium (id 2) is offered, so the remembered Alkaline is replaced and
    // its only count, 3, is chosen. Without remembered values the first chemistry and the smallest
    // count are taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SeriesChoices choices = seriesChoices(_table, c.series, c.chemistry, c.cells);
        EXPECT_EQ(chemistryIds(choices), c.chemistries);
        EXPECT_EQ(choices.chemistry ? std::optional<int>(choices.chemistry->id) : std::nullopt, c.chosenChemistry);
        EXPECT_EQ(choices.cells, c.offeredCells);
        EXPECT_EQ(choices.cellCount, c.chosenCells);
    }
}

TEST(KeptCellCountTest, RememberedOfferedOrNearestEnd)
{
    // A remembered count the list holds is kept. Otherwise a count below every offered one becomes
    // the smallest, one above becomes the largest, and 5 between 4 and 6 becomes 4. An empty list
    // keeps nothing.
    const struct {
        std::vector<int> offered;
        std::optional<int> remembered;
        std::optional<int> kept;
    } cases[] = {
        {{1, 2}, 3, 2}, {{4, 6}, 3, 4}, {{4, 6}, 6, 6}, {{4, 6}, 5, 4}, {{}, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered ? *c.remembered : -1);
        EXPECT_EQ(keptCellCount(c.offered, c.remembered), c.kept);
    }
}

TEST(SeriesTextTest, ModelNameWithItsCellSize)
{
    EXPECT_EQ(seriesText(TransmitterModel::ZQ300), L"ZQ300 (C Cell)");
    EXPECT_EQ(seriesText(TransmitterModel::ZQ100), L"ZQ100 (N Cell)");
    // The order ignores case: in plain character codes 'a' sorts after 'L', yet alkaline comes
    // before Lithium.
    EXPECT_TRUE(textOrderLess(L"alkaline", L"Lithium"));
    EXPECT_FALSE(textOrderLess(L"Unknown", L"lithium"));
}

} // namespace
} // namespace ormid::zq::view
