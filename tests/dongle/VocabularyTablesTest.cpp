/*
 * Checks the static vocabulary tables. Each registered entry shows up in its type's table in a
 * fixed order, and lookups by key, series or exact frequency return the static entry or null. The
 * two channel tables must agree. Entries built later with a key that is already registered, and
 * copies of entries, are never added, so a lookup returns the one static entry, compared by
 * address.
 */
#include "dongle/VocabularyTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Collects entry names in the table's own iteration order, which the next test fixes for every
// table.
template <typename Table>
std::vector<std::wstring> names(const Table& table)
{
    std::vector<std::wstring> result;
    for (const auto* entry : table)
        result.push_back(entry->name);
    return result;
}

TEST(VocabularyTables, EnumerateInAscendingKeyOrder)
{
    EXPECT_EQ(names(FrequencyChannel::table()),
              (std::vector<std::wstring>{L"Auto Select", L"KORRIN 1", L"KORRIN 2", L"KORRIN 3", L"KORRIN 4",
                                         L"KORRIN 5", L"KORRIN 6", L"KORRIN 7", L"Mag", L"Legacy"}));
    // The device-channel table begins with Legacy and has no Auto Select or Mag entries.
    EXPECT_EQ(names(DeviceChannel::table()),
              (std::vector<std::wstring>{L"Legacy", L"KORRIN 1", L"KORRIN 2", L"KORRIN 3", L"KORRIN 4", L"KORRIN 5",
                                         L"KORRIN 6", L"KORRIN 7"}));
    EXPECT_EQ(names(TransmitterModel::table()), (std::vector<std::wstring>{L"ZQ100", L"ZQ200", L"ZQ300", L"ZQ400"}));
    EXPECT_EQ(names(VexaModel::table()), (std::vector<std::wstring>{L"ZQ100", L"ZQ200", L"ZQ300", L"ZQ400", L"ZQ500"}));
    EXPECT_EQ(names(BatteryChemistry::table()), (std::vector<std::wstring>{L"Unknown", L"Alkaline", L"Lithium"}));
    EXPECT_EQ(names(BatterySize::table()), (std::vector<std::wstring>{L"N", L"AA", L"C", L"D"}));
    EXPECT_EQ(names(RadioType::table()), (std::vector<std::wstring>{L"AUTO", L"KORRIN", L"Legacy", L"Magnetic"}));
    EXPECT_EQ(names(DeviceFamily::table()), (std::vector<std::wstring>{L"Magnetic", L"Legacy", L"ZQ-Series"}));
    EXPECT_EQ(names(TransmitMode::table()), (std::vector<std::wstring>{L"Constant", L"Pulse"}));
    EXPECT_EQ(names(PollingMode::table()), (std::vector<std::wstring>{L"Manual", L"Automatic"}));
}

TEST(VocabularyTables, SelectorListsChannelsWithoutAutoAndMag)
{
    std::vector<std::wstring> keys;
    for (const FrequencyChannel* channel : FrequencyChannel::table())
        if (channel->key != L"Auto" && channel->key != L"Mag")
            keys.push_back(channel->key);
    // With Auto and Mag filtered out, the channel keys remain in table order, with Leg last.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"Leg"}));
}

TEST(VocabularyTables, CellSizeFollowsTheFamilysHundreds)
{
    // ofFamily goes by the hundreds: everything below 200, including 0, is N, then AA and C, and
    // everything from 400 up to 65535 is D.
    const struct {
        std::uint16_t family;
        const BatterySize* size;
    } cases[] = {{0, &BatterySize::N},    {100, &BatterySize::N},  {199, &BatterySize::N}, {200, &BatterySize::AA},
                 {299, &BatterySize::AA}, {300, &BatterySize::C},  {399, &BatterySize::C}, {400, &BatterySize::D},
                 {500, &BatterySize::D},  {65535, &BatterySize::D}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(&BatterySize::ofFamily(c.family), c.size);
    }
}

TEST(VocabularyTables, ChannelTableBMatchesTableA)
{
    // Ids 1 to 7 are the KORRIN channels and must match between the tables in frequency, colour
    // and name; id 0 is the device table's Legacy.
    for (int id = 1; id <= 7; ++id) {
        const DeviceChannel* b = findDeviceChannel(id);
        const FrequencyChannel* a = FrequencyChannel::find(id);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(b->frequency, a->frequency) << id;
        EXPECT_EQ(b->colour, a->colour) << id;
        EXPECT_EQ(b->name, a->name) << id;
        EXPECT_EQ(b->family, &DeviceFamily::ZQSeries) << id;
    }
    const DeviceChannel* legacy = findDeviceChannel(0);
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->frequency, 21.768f);
    EXPECT_EQ(legacy->family, &DeviceFamily::Legacy);
    // Legacy shows 22.0 but transmits at 21.768, so a lookup of 22.0 below finds nothing.
    EXPECT_EQ(FrequencyChannel::Legacy.displayFrequency, 22.0f);
    EXPECT_EQ(FrequencyChannel::Legacy.radio, &RadioType::Legacy);
}

TEST(VocabularyTables, ColoursAreColourRefs)
{
    EXPECT_EQ(FrequencyChannel::Korrin1.colour, 0x00242EFFu); // red 255, green 46, blue 36
    EXPECT_EQ(FrequencyChannel::Korrin4.colour, 0x00AB5600u); // red 0, green 86, blue 171
}

TEST(VocabularyTables, LookupsOfMissingKeysYieldNull)
{
    // findModelBySeries knows only TransmitterModel series, so 500, which is only a VexaModel, and
    // 150 both fail. Device channels stop at 7, chemistries at 2, and no battery size has key 0.
    EXPECT_EQ(findTransmitMode(2), nullptr);
    EXPECT_EQ(findTransmitMode(-1), nullptr);
    EXPECT_EQ(findModelBySeries(500), nullptr);
    EXPECT_EQ(findModelBySeries(150), nullptr);
    EXPECT_EQ(findDeviceChannel(8), nullptr);
    EXPECT_FALSE(isDeviceChannel(8));
    EXPECT_TRUE(isDeviceChannel(0));
    EXPECT_EQ(BatteryChemistry::find(3), nullptr);
    EXPECT_EQ(BatterySize::find(std::uint16_t{0}), nullptr);
}

TEST(VocabularyTables, LookupsByKeyFindTheStaticEntries)
{
    EXPECT_EQ(findTransmitMode(1), &TransmitMode::Pulse);
    EXPECT_EQ(findModelBySeries(300), &TransmitterModel::ZQ300);
    EXPECT_EQ(VexaModel::find(500), &VexaModel::ZQ500);
    EXPECT_EQ(findDeviceChannel(7), &DeviceChannel::Korrin7);
    EXPECT_EQ(BatteryChemistry::find(2), &BatteryChemistry::Lithium);
    // A model's cells: the battery size its batterySize names.
    EXPECT_EQ(BatterySize::find(TransmitterModel::ZQ300.batterySize), &BatterySize::C);
    EXPECT_EQ(BatterySize::find(TransmitterModel::ZQ100.batterySize), &BatterySize::N);
}

// The entry each channel table should return for a frequency, or null where it has none.
struct FrequencyCase {
    float frequency;
    const FrequencyChannel* inTableA;
    const DeviceChannel* inTableB;
};

TEST(VocabularyTables, FrequencyLookupsCompareExactFloats)
{
    const FrequencyCase cases[] = {
        {0.0f, &FrequencyChannel::Auto, nullptr}, // "Auto Select" comes before "Mag"
        {21.768f, &FrequencyChannel::Legacy, &DeviceChannel::Legacy},
        {22.0f, nullptr, nullptr}, // Legacy's display frequency
        {17.578f, &FrequencyChannel::Korrin1, &DeviceChannel::Korrin1},
        {17.5781f, nullptr, nullptr}, // differs in the fourth decimal
        {31.25f, &FrequencyChannel::Korrin7, &DeviceChannel::Korrin7},
        {std::numeric_limits<float>::quiet_NaN(), nullptr, nullptr},
    };
    for (const FrequencyCase& c : cases) {
        // Both lookups use exact float equality, so 22.0, 17.5781 and NaN match nothing.
        EXPECT_EQ(findChannelByFrequency(c.frequency), c.inTableA) << c.frequency;
        EXPECT_EQ(findDeviceChannelByFrequency(c.frequency), c.inTableB) << c.frequency;
    }
}

TEST(VocabularyTables, SecondEntryWithRegisteredKeyIsNotAdded)
{
    const std::size_t radios = RadioType::table().size();
    // Constructing an entry with the registered key 1 leaves both the table size and the lookup
    // unchanged.
    const RadioType duplicate{1, L"Other"};
    EXPECT_EQ(RadioType::table().size(), radios);
    EXPECT_EQ(RadioType::find(1), &RadioType::Korrin);

    const std::size_t models = TransmitterModel::table().size();
    // The same holds for a model with series 300.
    const TransmitterModel duplicateModel{300, L"Other", 1};
    EXPECT_EQ(TransmitterModel::table().size(), models);
    EXPECT_EQ(findModelBySeries(300), &TransmitterModel::ZQ300);
}

TEST(VocabularyTables, CopiesOfEntriesAreNotRegistered)
{
    const std::size_t modes = TransmitMode::table().size();
    // A copy of a static entry is not registered either, and the lookup still returns the static
    // Pulse.
    const TransmitMode copy = TransmitMode::Pulse;
    EXPECT_EQ(TransmitMode::table().size(), modes);
    EXPECT_EQ(findTransmitMode(1), &TransmitMode::Pulse);
    EXPECT_EQ(copy.name, L"Pulse");
}

} // namespace
