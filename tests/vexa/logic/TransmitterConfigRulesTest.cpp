/*
 * Checks four transmitter rules: how a configuration to save is built from a reported record,
 * which cell-count choice a record selects, the valid serial range, and the block logged for a
 * transmitter. A saved record takes the chosen family and cell count and resets the other
 * configuration bits and the duty cycle. It copies the remaining fields.
 */
#include "vexa/logic/TransmitterConfigRules.h"

#include <gtest/gtest.h>

using namespace ormid::vexa;

TEST(VexaTransmitterConfigRules, FiveCellsOfAZQ300SaveBits0x5001AndDuty10)
{
    KorrinConfig reported;
    reported.family = 100;
    reported.configBits = 0x2C0D; // radios, pressure bits and chemistry set
    reported.dutyCycle = 55.0f;
    reported.frequency = 23.437f;
    // Index 4 is the fifth choice, so the cell nibble is 5 and the bits become 0x5001. The radio,
    // pressure and chemistry bits of 0x2C0D are dropped, and the duty cycle is set to 10.
    const KorrinConfig saved = transmitterConfigRecord(reported, 300, 4);
    EXPECT_EQ(300, saved.family);
    EXPECT_EQ(0x5001u, saved.configBits);
    EXPECT_FLOAT_EQ(10.0f, saved.dutyCycle);
    EXPECT_FLOAT_EQ(23.437f, saved.frequency) << "the rest is the transmitter's own";

    // Index 0 is one cell, so the bits are 0x1001.
    EXPECT_EQ(0x1001u, transmitterConfigRecord(reported, 100, 0).configBits);
}

TEST(VexaTransmitterConfigRules, OneToFiveCellsAreOffered)
{
    // The index is the top nibble minus one for counts 1 to 5. A count of 0 or above 5 gives -1.
    const std::pair<std::uint32_t, int> cases[] = {{0x0001, -1}, {0x1001, 0},  {0x3001, 2},
                                                   {0x5001, 4},  {0x6001, -1}, {0xF001, -1}};
    for (const auto& [bits, index] : cases) {
        SCOPED_TRACE(bits);
        KorrinConfig config;
        config.configBits = bits;
        EXPECT_EQ(index, cellChoiceIndex(config));
    }
}

TEST(VexaTransmitterConfigRules, SerialNumbersAreOneTo65535)
{
    EXPECT_FALSE(isValidTransmitterSerial(0));
    EXPECT_TRUE(isValidTransmitterSerial(1));
    EXPECT_TRUE(isValidTransmitterSerial(65535));
    EXPECT_FALSE(isValidTransmitterSerial(65536));
}

TEST(VexaTransmitterConfigRules, LoggedBlocks)
{
    KorrinConfig config;
    config.family = 300;
    config.configBits = 0x5001;
    const std::wstring rule(60, L'-');
    const std::vector<std::wstring> expected{rule,
                                             L"                 TRANSMITTER CONFIGURATION",
                                             rule,
                                             L"Serial Number          : 4303",
                                             L"Family                 : ZQ300",
                                             L"    KORRIN            : 1",
                                             L"    Mervale           : 0",
                                             L"    High Pressure      : 0",
                                             L"    Pressure Switch    : 0",
                                             L"    Battery Count      : 5",
                                             rule};
    // 0x5001 sets only the low bit below the cell nibble, so KORRIN reads 1, the other three flags
    // read 0 and the battery count reads 5.
    EXPECT_EQ(expected, transmitterConfigLines(4303, config));
}
