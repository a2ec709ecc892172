/*
 * Checks KorrinConfig: its defaults, how normalize and the copy constructor bring repeat counts,
 * widths, frequency and duty cycle into range, validity against the VexaModel table, and the
 * integer duty-cycle accessors. It also reads a wire body through fromWire30 and fromWire26 and
 * compares serialize's output with an expected byte sequence.
 */
#include "dongle/KorrinConfig.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(KorrinConfig, Defaults)
{
    const KorrinConfig config;
    EXPECT_EQ(config.family, 100);
    EXPECT_EQ(config.getFamily(), 100);
    EXPECT_EQ(config.dutyCycle, 1.0f);
    EXPECT_EQ(config.configBits, 0x2001u);
    EXPECT_EQ(config.frequency, 17.578f);
    EXPECT_EQ(config.transmitMode.name, L"Constant");
    EXPECT_TRUE(config.isValid());
}

// The repeat counts set before normalize and the counts expected after it.
struct RepeatCase {
    std::uint16_t onIn, offIn, onOut, offOut;
};

TEST(KorrinConfig, NormalizeAllowsMoreRepeats)
{
    const RepeatCase cases[] = {
        {0, 0, 1, 0},
        {32, 32, 32, 32},
        {33, 33, 1, 0}, // an on-repeat count above the maximum becomes 1, not the maximum
        {11, 21, 11, 21},
    };
    // Each case starts from a default config, so only the repeat counts differ.
    for (const RepeatCase& c : cases) {
        KorrinConfig config;
        config.onRepeats = c.onIn;
        config.offRepeats = c.offIn;
        config.normalize();
        EXPECT_EQ(config.onRepeats, c.onOut) << c.onIn;
        EXPECT_EQ(config.offRepeats, c.offOut) << c.offIn;
    }
}

TEST(KorrinConfig, NormalizeSharesTheOtherRules)
{
    KorrinConfig config;
    config.onWidth = 512;
    config.offWidth = 512;
    config.frequency = 22.0f;
    config.dutyCycle = std::numeric_limits<float>::quiet_NaN();
    // There is no normalize call: the copy constructor alone clamps the fields. Width 512 sends
    // on-width to 1 and off-width to 0, frequency 22.0 goes back to the default 17.578, and the
    // NaN duty cycle becomes 50.
    const KorrinConfig copy(config);
    EXPECT_EQ(copy.onWidth, 1);
    EXPECT_EQ(copy.offWidth, 0);
    EXPECT_EQ(copy.frequency, 17.578f);
    EXPECT_EQ(copy.dutyCycle, 50.0f);
}

TEST(KorrinConfig, IsValidUsesTheVexaModelTable)
{
    KorrinConfig config;
    // 500 has an entry in the VexaModel table, while 501 and 99 do not; family 400 then fails on
    // its config bits alone.
    config.family = 500;
    EXPECT_TRUE(config.isValid());
    config.family = 501;
    EXPECT_FALSE(config.isValid());
    config.family = 99;
    EXPECT_FALSE(config.isValid());
    config.family = 400;
    config.configBits = 0x0001;
    EXPECT_FALSE(config.isValid());
}

TEST(KorrinConfig, DutyCycleIsExchangedAsInt)
{
    KorrinConfig config;
    config.dutyCycle = 42.9f;
    // getDutyCycle truncates, so 42.9 reads as 42.
    EXPECT_EQ(config.getDutyCycle(), 42);
    config.setDutyCycle(17);
    EXPECT_EQ(config.dutyCycle, 17.0f);
}

TEST(KorrinConfig, WireFormsMatchTheConfiguratorRecord)
{
    WireRecord30 body;
    body.associated = 0;
    body.serialNumber = 9;
    body.family = 500;
    body.configBits = 0x3001;
    body.frequency = 23.437f;
    body.dutyCycle = 10.0f;
    body.onRepeats = 20;
    body.offRepeats = 25;
    body.onWidth = 3;
    body.offWidth = 4;
    body.firmwareRevision = 0.003f;
    const KorrinConfig config = KorrinConfig::fromWire30(body);
    EXPECT_EQ(config.family, 500);
    EXPECT_EQ(config.onRepeats, 20);
    EXPECT_EQ(config.offRepeats, 25);
    EXPECT_EQ(config.firmwareRevision, 0.003f);
    // The same body read in the short form gives firmware revision 0.002 rather than 0.003.
    EXPECT_EQ(KorrinConfig::fromWire26(body).firmwareRevision, 0.002f);

    ormid::wire::Bytes bytes;
    config.serialize(bytes);
    // The whole serialized body is compared byte for byte, so any change to field order or width
    // breaks this check.
    EXPECT_EQ(bytes, (ormid::wire::Bytes{0x01, 0xF4, 0x30, 0x01, 0x00, 0x41, 0xBB, 0x7E, 0xFA, 0x41, 0x20,
                                         0x00, 0x00, 0x00, 0x14, 0x00, 0x19, 0x00, 0x03, 0x00, 0x04, 0x00}));
}

} // namespace
