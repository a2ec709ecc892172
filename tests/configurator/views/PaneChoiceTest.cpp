/*
 * Exercises the pure decisions behind the device list: which pane a selected transmitter gets,
 * whether its firmware is refused or its chemistry must be chosen, the pane first shown for the
 * simulated transmitter, the refusal text, and building the simulated transmitter from a hardware
 * key. Each test is table-driven with SCOPED_TRACE naming the case, and ImageFacts is passed in so
 * no hardware table is needed except in the last test.
 */
#include "configurator/views/PaneChoice.h"

#include "../ShellTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace ormid::pane_choice;
using ormid::device_list::ImageFacts;
using ormid::shell_testing::transmitter;

constexpr float kMinimum = 0.0025f;

TEST(PaneChoiceTest, PaneOfTheSelectedTransmitter)
{
    const ImageFacts known{true, true, false};
    const ImageFacts unknown{false, false, false};
    const ImageFacts chemistryLater{false, true, false};
    TransmitterConfig mervale = transmitter(5);
    // Assigned, not or-ed, so the Korrin bit that transmitter() sets is lost and only the Mervale
    // radio remains; "both" below keeps it.
    mervale.configBits = ormid::config_bits::kMervaleRadio | (1u << 10) | (3u << 12);
    TransmitterConfig both = transmitter(5);
    both.configBits |= ormid::config_bits::kMervaleRadio;
    const struct {
        const char* name;
        TransmitterConfig config;
        ImageFacts facts;
        PaneKind pane;
        bool refused, chemistry;
    } cases[] = {
        {"not valid", transmitter(5, 300, 1, 0), known, PaneKind::InvalidDevice, false, false},
        {"simulated", transmitter(-1), unknown, PaneKind::ZQDevice, false, false},
        {"only the Mervale radio", mervale, known, PaneKind::Default, false, false},
        {"both radios", both, known, PaneKind::ZQDevice, false, false},
        {"firmware below the minimum", transmitter(5, 300, 1, 3, 0.0024f), known, PaneKind::Default, true, false},
        {"firmware exactly the minimum", transmitter(5, 300, 1, 3, 0.0025f), known, PaneKind::ZQDevice, false, false},
        {"firmware 0", transmitter(5, 300, 1, 3, 0.0f), known, PaneKind::ZQDevice, false, false},
        {"family 150: valid, no hardware entry", transmitter(5, 150), unknown, PaneKind::InvalidDevice, false, false},
        {"chemistry Unknown with an Alkaline entry", transmitter(5, 300, 0, 3), chemistryLater, PaneKind::ZQDevice,
         false, true},
        {"chemistry Unknown without any entry", transmitter(5, 150, 0, 3), unknown, PaneKind::InvalidDevice, false,
         false},
        // The table may hold an entry for chemistry Unknown itself: the user still chooses.
        {"chemistry Unknown with an entry of its own and an Alkaline one", transmitter(5, 300, 0, 3), known,
         PaneKind::ZQDevice, false, true},
        {"chemistry Unknown with an entry of its own only", transmitter(5, 300, 0, 3), ImageFacts{true, false, false},
         PaneKind::ZQDevice, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PaneDecision decision = choosePane(c.config, kMinimum, c.facts);
        EXPECT_EQ(decision.pane, c.pane);
        EXPECT_EQ(decision.firmwareRefused, c.refused);
        EXPECT_EQ(decision.chooseChemistry, c.chemistry);
    }
}

TEST(PaneChoiceTest, FirstPaneFollowsTheRadios)
{
    TransmitterConfig config = transmitter(-1);
    EXPECT_EQ(firstPane(config), PaneKind::ZQDevice);
    config.configBits |= ormid::config_bits::kMervaleRadio;
    EXPECT_EQ(firstPane(config), PaneKind::Default);
    // Once the Mervale bit is set the first pane is Default whether or not the Korrin bit remains.
    config.configBits &= ~ormid::config_bits::kKorrinRadio;
    EXPECT_EQ(firstPane(config), PaneKind::Default);
}

TEST(PaneChoiceTest, RefusalDetailsNameBothRevisions)
{
    EXPECT_EQ(firmwareRefusalDetails(0.0024f, 0.0025f),
              L"Unsupported device firmware revision [0.0024].  Minumum supported revision [0.0025]");
}

TEST(PaneChoiceTest, SimulatedTransmitterComesFromItsHardwareKey)
{
    // The lookup returns one entry, throws for one key and finds nothing otherwise;
    // virtualTransmitter must absorb the throw and every miss by falling back to family 300,
    // chemistry 1 and 3 cells.
    const auto entries = [](int key) -> std::optional<VirtualHardware> {
        if (key == 21020)
            return VirtualHardware{200, 2, 2};
        if (key == 41040)
            throw std::logic_error("the table is empty");
        return std::nullopt;
    };
    const struct {
        const char* name;
        int key;
        std::uint16_t family;
        int chemistry, cells;
    } cases[] = {
        {"an entry", 21020, 200, 2, 2},
        {"a valid key without an entry", 11010, 300, 1, 3},
        {"a key that is not valid", 12345, 300, 1, 3},
        {"a key of a model the table does not know", 15030, 300, 1, 3},
        {"a lookup that throws", 41040, 300, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransmitterConfig simulated;
        EXPECT_NO_THROW(simulated = virtualTransmitter(c.key, entries));
        // Whatever the key, the simulated record has serial -1, duty cycle 50 and the Korrin radio
        // bit.
        EXPECT_EQ(simulated.serialNumber, -1);
        EXPECT_EQ(simulated.family, c.family);
        EXPECT_EQ(simulated.getBatteryChemistryId(), c.chemistry);
        EXPECT_EQ(simulated.getBatteryCount(), c.cells);
        EXPECT_EQ(simulated.dutyCycle, 50.0f);
        EXPECT_TRUE(simulated.configBits & ormid::config_bits::kKorrinRadio);
    }
}

TEST(PaneChoiceTest, SimulatedTransmitterOfTheShippedTable)
{
    // Uses the shipped table through programHardware; a key it does not know, such as 99999, still
    // yields family 300.
    ormid::shell_testing::loadShippedHardwareTable();
    const TransmitterConfig simulated = virtualTransmitter(31030, programHardware);
    EXPECT_EQ(simulated.family, 300);
    EXPECT_EQ(simulated.getBatteryCount(), 3);
    EXPECT_EQ(virtualTransmitter(99999, programHardware).family, 300);
}

} // namespace
