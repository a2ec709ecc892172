/*
 * Checks the helpers of the transmitter list: the texts of an item and its model, how a reported
 * record finds its list item, which image a record gets when added and as its state changes,
 * hardware facts from the shipped table, and where the selection goes after a removal. Each test
 * runs a table of named cases under SCOPED_TRACE, so a failure names its case. The transmitter
 * helper builds records from a serial number, then optionally family, chemistry, cell count and
 * firmware. Serial -1 stands for the simulated transmitter, and a record that is not valid is
 * listed as "NINIT". The list model tests add records and then look them up by the record, not by
 * text.
 */
#include "configurator/views/DeviceListModel.h"

#include "../ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ormid::device_list;
using ormid::shell_testing::transmitter;

TEST(DeviceListModelTest, ItemAndModelTexts)
{
    // Serial -1 is the simulated transmitter and family 50 is not valid.
    TransmitterConfig simulated = transmitter(-1);
    TransmitterConfig invalid = transmitter(17, 50);
    TransmitterConfig mervale = transmitter(18, 200);
    // With the Mervale radio bit set, the model text loses its ZQ prefix and shows only the
    // family.
    mervale.configBits = ormid::config_bits::kMervaleRadio | (1u << 10) | (2u << 12);
    const struct {
        const char* name;
        TransmitterConfig config;
        std::wstring item, model;
    } cases[] = {
        {"simulated", simulated, L"Simulated", L"ZQ300"},
        {"valid", transmitter(4303), L"4303", L"ZQ300"},
        {"not valid", invalid, L"NINIT", L"ZQ50"},
        {"without the Korrin radio", mervale, L"18", L"200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(itemText(c.config), c.item);
        EXPECT_EQ(modelText(c.config), c.model);
    }
}

TEST(DeviceListModelTest, FindsTheItemOfAReportedRecord)
{
    // Matching is by serial number and family, except that the simulated record matches at any
    // family. Within family 100, one cell and three or more cells are different devices.
    DeviceListModel list;
    list.add(transmitter(-1), ImageInRange);
    list.add(transmitter(5, 100, 1, 1), ImageInRange);
    list.add(transmitter(5, 100, 1, 3), ImageInRange);
    list.add(transmitter(6, 200, 1, 2), ImageInRange);
    const struct {
        const char* name;
        TransmitterConfig reported;
        int index;
    } cases[] = {
        {"the simulated transmitter", transmitter(-1, 200), 0},
        {"a ZQ100 with one cell", transmitter(5, 100, 1, 1), 1},
        {"a ZQ100 with three cells is another device", transmitter(5, 100, 1, 3), 2},
        {"a ZQ100 with four cells is the three-cell one", transmitter(5, 100, 2, 4), 2},
        {"other families ignore the cells", transmitter(6, 200, 1, 5), 3},
        {"another family", transmitter(6, 300), -1},
        {"another serial number", transmitter(7, 200), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.findDevice(c.reported), c.index);
    }
}

TEST(DeviceListModelTest, ItemsAreFoundAtTheirPlacesAfterRemovalsAndClearing)
{
    DeviceListModel list;
    list.add(transmitter(-1), ImageInRange);
    list.add(transmitter(11), ImageInRange);
    list.add(transmitter(12, 100, 1, 1), ImageInRange);
    list.add(transmitter(12, 100, 1, 3), ImageInRange);
    list.add(transmitter(13, 300, 1, 0), ImageInRange); // not valid: listed as "NINIT"
    list.add(transmitter(14), ImageInRange);

    // Removing index 1 shifts every later item down by one, so the items once at 2 to 5 are now
    // found at 1 to 4.
    list.remove(1);
    EXPECT_EQ(list.findDevice(transmitter(11)), -1);
    EXPECT_EQ(list.findDevice(transmitter(12, 100, 1, 1)), 1);
    EXPECT_EQ(list.findDevice(transmitter(12, 100, 1, 3)), 2);
    EXPECT_EQ(list.findDevice(transmitter(13, 300, 1, 0)), 3);
    // Records that are not valid are still matched by serial number, so a second "NINIT" with
    // serial 15 finds nothing.
    EXPECT_EQ(list.findDevice(transmitter(15, 300, 1, 0)), -1) << "another \"NINIT\" is another device";
    EXPECT_EQ(list.findDevice(transmitter(14)), 4);

    list.remove(1);
    EXPECT_EQ(list.findDevice(transmitter(12, 100, 1, 1)), -1);
    EXPECT_EQ(list.findDevice(transmitter(12, 100, 1, 3)), 1);
    EXPECT_EQ(list.findDevice(transmitter(14)), 3);
    EXPECT_EQ(list.findDevice(transmitter(-1, 400)), 0);

    list.clear();
    EXPECT_EQ(list.findDevice(transmitter(-1)), -1);
    EXPECT_EQ(list.findDevice(transmitter(14)), -1);
    // After clear() the next add returns index 0, so indices start again from the front.
    EXPECT_EQ(list.add(transmitter(14), ImageInRange), 0);
    EXPECT_EQ(list.findDevice(transmitter(14)), 0);
}

TEST(DeviceListModelTest, ImagesOfNewAndChangedRecords)
{
    ImageFacts known{true, true, false};
    ImageFacts unknown{false, false, false};
    ImageFacts chemistryLater{false, true, false};
    ImageFacts bootloader{false, false, true};
    TransmitterConfig unknownChemistry = transmitter(9, 300, 0, 3);
    TransmitterConfig noModel = transmitter(9, 150);
    // associated false marks a record out of range: it is added with the in range image but its
    // state shows out of range.
    TransmitterConfig outOfRange = transmitter(9);
    outOfRange.associated = false;
    const struct {
        const char* name;
        TransmitterConfig config;
        ImageFacts facts;
        // std::nullopt means imageWhenAdded gives no image, as for a bootloader dongle reporting a
        // record without a model.
        std::optional<int> added;
        int state;
    } cases[] = {
        {"known hardware", transmitter(9), known, ImageInRange, ImageInRange},
        {"old firmware when listed", transmitter(9, 300, 1, 3, 0.0024f), known, ImageOutOfRange, ImageInRange},
        {"firmware 0 is not old", transmitter(9, 300, 1, 3, 0.0f), known, ImageInRange, ImageInRange},
        {"unknown hardware", noModel, unknown, ImageOutOfRange, ImageOutOfRange},
        {"known once the chemistry is chosen", unknownChemistry, chemistryLater, ImageWarning, ImageWarning},
        {"through a bootloader dongle", transmitter(9), bootloader, ImageWarning, ImageWarning},
        {"through a bootloader dongle without a model", noModel, bootloader, std::nullopt, ImageWarning},
        {"out of range", outOfRange, known, ImageInRange, ImageOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image on adding and the state image can differ: firmware 0.0024 is flagged when
        // listed but not in its state, while firmware 0 is not flagged.
        EXPECT_EQ(imageWhenAdded(c.config, c.facts), c.added);
        EXPECT_EQ(imageOfState(c.config, c.facts), c.state);
    }
}

TEST(DeviceListModelTest, HardwareFactsOfTheShippedTableNeverThrow)
{
    // The shipped table must be loaded before hardwareFacts or hardwareKey can look up entries.
    ormid::shell_testing::loadShippedHardwareTable();
    const struct {
        const char* name;
        TransmitterConfig config;
        bool entry, alkaline;
    } cases[] = {
        {"ZQ300, 3 Alkaline cells", transmitter(1, 300, 1, 3), true, true},
        {"family 150 passes isValid but has no entry", transmitter(1, 150, 1, 3), false, false},
        {"chemistry unknown", transmitter(1, 300, 0, 3), false, true},
        {"no battery: not valid", transmitter(1, 300, 1, 0), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageFacts facts;
        // hardwareFacts must not throw even for a family that passes isValid but has no table
        // entry, or for an unknown chemistry.
        EXPECT_NO_THROW(facts = hardwareFacts(c.config, false));
        EXPECT_EQ(facts.hasEntry, c.entry);
        EXPECT_EQ(facts.hasAlkalineEntry, c.alkaline);
    }
    EXPECT_TRUE(transmitter(1, 150).isValid());
    // For a ZQ300 with chemistry 1 and three cells, the key is 31030 plus the channel id, and a
    // record with no battery gives key 0.
    EXPECT_EQ(hardwareKey(transmitter(1, 300, 1, 3)), 31030 + transmitter(1).getChannel().id);
    EXPECT_EQ(hardwareKey(transmitter(1, 300, 1, 0)), 0);
}

TEST(DeviceListModelTest, SelectionAfterRemoval)
{
    const struct {
        const char* name;
        int removed, selected, count;
        SelectionAfterRemoval after;
    } cases[] = {
        {"an item after the selection", 3, 1, 4, {1, false}},
        {"an item before the selection", 0, 2, 4, {1, false}},
        {"the selected item goes to the one before", 2, 2, 4, {1, true}},
        {"the last item selected", 4, 4, 4, {3, true}},
        {"the first item selected selects nothing", 0, 0, 3, {-1, true}},
        {"the list is empty", 0, 0, 0, {-1, true}},
        {"nothing was selected", 1, -1, 2, {-1, false}},
    };
    // For example, removing index 0 while 2 of 4 is selected keeps the same item selected, now at
    // index 1, with moved false. Removing the selected item 2 selects 1 with moved true, and
    // removing from an empty list gives -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SelectionAfterRemoval after = selectionAfterRemoval(c.removed, c.selected, c.count);
        EXPECT_EQ(after.selected, c.after.selected);
        EXPECT_EQ(after.moved, c.after.moved);
    }
}

} // namespace
