/*
 * Checks TransmitterConfig. normalize is the common path: it clamps each field, sets the transmit
 * mode from the four counts, and also runs on copy, on assignment and when a wire body is read, so
 * NaNs from a transmitter never reach serialize. The other tests cover validity by family and
 * config bits, the scaled duty cycle, bit accessors that write only their own bits of configBits,
 * lookups of table entries, and the bytes serialize appends.
 */
#include "dongle/TransmitterConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// NaN never compares equal, so the cases check the value that replaces it, never NaN itself.
const float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(TransmitterConfig, Defaults)
{
    const TransmitterConfig config;
    EXPECT_EQ(config.serialNumber, -1);
    EXPECT_EQ(config.family, 300);
    EXPECT_EQ(config.configBits, 0x2001u);
    EXPECT_FALSE(config.paused);
    EXPECT_EQ(config.frequency, 17.578f);
    EXPECT_EQ(config.dutyCycle, 50.0f);
    EXPECT_EQ(config.transmitMode.id, 0);
    EXPECT_EQ(config.transmitMode.name, L"Constant");
    EXPECT_EQ(config.onRepeats, 1);
    EXPECT_EQ(config.offRepeats, 0);
    EXPECT_EQ(config.onWidth, 1);
    EXPECT_EQ(config.offWidth, 0);
    EXPECT_EQ(config.batteryVoltage, 0);
    EXPECT_EQ(config.rssi, 0);
    EXPECT_EQ(config.firmwareRevision, 0.0f);
    EXPECT_FALSE(config.associated);
    // Both are read out of the default configBits 0x2001: bits 12-15 hold the count 2 and bits
    // 10-11 the chemistry 0, as the bit-accessor test below shows.
    EXPECT_EQ(config.getBatteryCount(), 2);
    EXPECT_EQ(config.getBatteryChemistryId(), 0);
    EXPECT_TRUE(config.isValid());
}

// One field set out of (or at the edge of) its range, and what normalisation makes of it.
struct NormalizeCase {
    const char* what;
    // Sets a single field on a default config.
    std::function<void(TransmitterConfig&)> set;
    // Checks the field after normalize.
    std::function<bool(const TransmitterConfig&)> holds;
};

TEST(TransmitterConfig, NormalizeBringsFieldsIntoRange)
{
    // The ranges: on-repeats 1 to 10, off-repeats 0 to 20, widths up to 511 with on-width at least
    // 1, duty 0 to 100. A value out of range falls to the low end, not the nearest bound
    // (off-repeats 21 gives 0), and duty falls to 50. Frequencies 21.768 and 31.25 are kept, while
    // 22.0, 0.0 and NaN go back to 17.578.
    const NormalizeCase cases[] = {
        {"on-repeats 0 -> 1", [](auto& c) { c.onRepeats = 0; }, [](auto& c) { return c.onRepeats == 1; }},
        {"on-repeats 11 -> 10", [](auto& c) { c.onRepeats = 11; }, [](auto& c) { return c.onRepeats == 10; }},
        {"on-repeats 10 stays", [](auto& c) { c.onRepeats = 10; }, [](auto& c) { return c.onRepeats == 10; }},
        {"off-repeats 21 -> 0", [](auto& c) { c.offRepeats = 21; }, [](auto& c) { return c.offRepeats == 0; }},
        {"off-repeats 20 stays", [](auto& c) { c.offRepeats = 20; }, [](auto& c) { return c.offRepeats == 20; }},
        {"on-width 0 -> 1", [](auto& c) { c.onWidth = 0; }, [](auto& c) { return c.onWidth == 1; }},
        {"on-width 512 -> 1", [](auto& c) { c.onWidth = 512; }, [](auto& c) { return c.onWidth == 1; }},
        {"on-width 511 stays", [](auto& c) { c.onWidth = 511; }, [](auto& c) { return c.onWidth == 511; }},
        {"off-width 512 -> 0", [](auto& c) { c.offWidth = 512; }, [](auto& c) { return c.offWidth == 0; }},
        {"off-width 511 stays", [](auto& c) { c.offWidth = 511; }, [](auto& c) { return c.offWidth == 511; }},
        {"duty 100 stays", [](auto& c) { c.dutyCycle = 100.0f; }, [](auto& c) { return c.dutyCycle == 100.0f; }},
        {"duty 0 stays", [](auto& c) { c.dutyCycle = 0.0f; }, [](auto& c) { return c.dutyCycle == 0.0f; }},
        {"duty 100.5 -> 50", [](auto& c) { c.dutyCycle = 100.5f; }, [](auto& c) { return c.dutyCycle == 50.0f; }},
        {"duty -0.1 -> 50", [](auto& c) { c.dutyCycle = -0.1f; }, [](auto& c) { return c.dutyCycle == 50.0f; }},
        {"duty NaN -> 50", [](auto& c) { c.dutyCycle = kNan; }, [](auto& c) { return c.dutyCycle == 50.0f; }},
        {"frequency Legacy stays", [](auto& c) { c.frequency = 21.768f; },
         [](auto& c) { return c.frequency == 21.768f; }},
        {"frequency 22.0 -> default", [](auto& c) { c.frequency = 22.0f; },
         [](auto& c) { return c.frequency == 17.578f; }},
        {"frequency 0.0 -> default", [](auto& c) { c.frequency = 0.0f; },
         [](auto& c) { return c.frequency == 17.578f; }},
        {"frequency NaN -> default", [](auto& c) { c.frequency = kNan; },
         [](auto& c) { return c.frequency == 17.578f; }},
        {"frequency 31.25 stays", [](auto& c) { c.frequency = 31.25f; }, [](auto& c) { return c.frequency == 31.25f; }},
    };
    // Each case starts from defaults, so only the one field is out of range.
    for (const NormalizeCase& c : cases) {
        TransmitterConfig config;
        c.set(config);
        config.normalize();
        EXPECT_TRUE(c.holds(config)) << c.what;
    }
}

TEST(TransmitterConfig, CopyAndAssignmentNormalize)
{
    TransmitterConfig source;
    source.serialNumber = 77;
    source.associated = true;
    source.onRepeats = 0;
    source.dutyCycle = kNan;
    source.onWidth = 2;

    // Copying normalizes: on-repeats 0 becomes 1 and NaN duty becomes 50, and on-width 2 switches
    // the mode to Pulse. The serial number and association come across unchanged.
    const TransmitterConfig copy(source);
    EXPECT_EQ(copy.serialNumber, 77);
    EXPECT_TRUE(copy.associated);
    EXPECT_EQ(copy.onRepeats, 1);
    EXPECT_EQ(copy.dutyCycle, 50.0f);
    EXPECT_EQ(copy.transmitMode.name, L"Pulse");

    TransmitterConfig assigned;
    // Assignment normalizes the same way as the copy constructor.
    assigned = source;
    EXPECT_EQ(assigned.serialNumber, 77);
    EXPECT_EQ(assigned.onRepeats, 1);
    EXPECT_EQ(assigned.dutyCycle, 50.0f);
    EXPECT_EQ(assigned.transmitMode.id, 1);
}

TEST(TransmitterConfig, TransmitModeFollowsTheCounts)
{
    TransmitterConfig config;
    // On-width 2 is a pulse count, so normalize sets Pulse (id 1); back at on-width 1, with the
    // other counts at their defaults, the mode is Constant again.
    config.onWidth = 2;
    config.normalize();
    EXPECT_EQ(config.transmitMode.id, 1);
    EXPECT_EQ(config.transmitMode.name, L"Pulse");

    config.onWidth = 1;
    config.normalize();
    EXPECT_EQ(config.getPulseMode(), 0);
    EXPECT_EQ(config.transmitMode.name, L"Constant");
}

TEST(TransmitterConfig, SetPulseModeConstantResetsTheCounts)
{
    TransmitterConfig config;
    config.setOnRepeats(3);
    config.setOffRepeats(4);
    config.setOnWidth(5);
    config.setOffWidth(6);
    // The setters alone leave the mode as it was; normalize makes it Pulse from the new counts.
    config.normalize();
    ASSERT_EQ(config.getPulseMode(), 1);

    // Switching to Constant resets all four counts to 1, 0, 1, 0 at once, without a normalize
    // call.
    config.setPulseMode(0);
    EXPECT_EQ(config.transmitMode.name, L"Constant");
    EXPECT_EQ(config.getOnRepeats(), 1);
    EXPECT_EQ(config.getOffRepeats(), 0);
    EXPECT_EQ(config.getOnWidth(), 1);
    EXPECT_EQ(config.getOffWidth(), 0);

    config.setPulseMode(1);
    EXPECT_EQ(config.transmitMode.name, L"Pulse");
    config.setPulseMode(7); // no such mode: unchanged
    EXPECT_EQ(config.transmitMode.name, L"Pulse");
}

struct ValidityCase {
    std::uint16_t family;
    std::uint32_t configBits;
    bool valid;
};

TEST(TransmitterConfig, IsValid)
{
    // Traced through the bits: 0xF800 puts 15 in the count bits and 2 in the chemistry bits;
    // 0x2C01 has chemistry 3, and 0x0001 a count of 0. Families are valid from 100 to 400, so 150
    // passes without a model entry, while 99, 401 and 500 fail.
    const ValidityCase cases[] = {
        {300, 0x2001, true},  {100, 0x1000, true},  {400, 0xF800, true}, // 15 batteries, Lithium
        {150, 0x2001, true},                                             // inside the range without an entry
        {99, 0x2001, false},  {401, 0x2001, false}, {500, 0x2001, false}, {300, 0x2C01, false}, // chemistry 3
        {300, 0x0001, false},                                                                   // no battery
    };
    for (const ValidityCase& c : cases) {
        TransmitterConfig config;
        config.family = c.family;
        config.configBits = c.configBits;
        EXPECT_EQ(config.isValid(), c.valid) << c.family << " " << std::hex << c.configBits;
    }
}

struct ScaledDutyCase {
    std::uint16_t family;
    std::uint16_t chemistry;
    float duty;
    float scaled;
};

TEST(TransmitterConfig, ScaledDutyCycle)
{
    // A result of -1 marks a combination without scaling: chemistry 0, family 150 with no model
    // entry, and family 100 with chemistry 2.
    const ScaledDutyCase cases[] = {
        {200, 2, 50.0f, 35.0f}, {100, 2, 50.0f, -1.0f},  {100, 1, 50.0f, 45.0f},
        {100, 1, 0.0f, 20.0f},  {200, 1, 100.0f, 90.0f}, {300, 2, 100.0f, 70.0f},
        {400, 1, 25.0f, 30.0f}, {300, 0, 50.0f, -1.0f},  {150, 1, 50.0f, -1.0f},
    };
    for (const ScaledDutyCase& c : cases) {
        TransmitterConfig config;
        config.family = c.family;
        // setBatteryChemistry changes only the chemistry bits of the default configBits, so the
        // battery count stays 2.
        config.setBatteryChemistry(c.chemistry);
        config.dutyCycle = c.duty;
        EXPECT_EQ(config.scaledDutyCycle(), c.scaled) << c.family << " " << c.chemistry << " " << c.duty;
    }
}

TEST(TransmitterConfig, BitAccessorsKeepOtherBits)
{
    TransmitterConfig config;
    config.configBits = 0xFFFF03F1;
    // 6 is masked to its low two bits, 2, written to bits 10-11, so 0x03F1 becomes 0x0BF1 and the
    // upper 0xFFFF stays.
    config.setBatteryChemistry(6); // low 2 bits: 2
    EXPECT_EQ(config.getBatteryChemistryId(), 2);
    EXPECT_EQ(config.getBatteryChemistry().name, L"Lithium");
    EXPECT_EQ(config.configBits, 0xFFFF0BF1u);
    // 0x13 keeps its low four bits, 3, written to bits 12-15, so 0x0BF1 becomes 0x3BF1.
    config.setBatteryCount(0x13); // low 4 bits: 3
    EXPECT_EQ(config.getBatteryCount(), 3);
    EXPECT_EQ(config.configBits, 0xFFFF3BF1u);
}

TEST(TransmitterConfig, EntryAccessors)
{
    TransmitterConfig config;
    // Default family 300 resolves to ZQ300, whose batterySize is 3; the default frequency 17.578
    // resolves to channel 1.
    EXPECT_EQ(config.getFamily().name, L"ZQ300");
    EXPECT_EQ(config.getFamily().batterySize, 3);
    EXPECT_EQ(config.getChannel().id, 1);
    config.setFrequency(21.768f);
    EXPECT_EQ(config.getChannel().name, L"Legacy");
    config.setFamily(200);
    EXPECT_EQ(config.getFamily().code, 200);
    config.setDutyCycle(12.5f);
    // The duty cycle is a float here, so 12.5 survives the round trip, unlike KorrinConfig's int
    // accessors.
    EXPECT_EQ(config.getDutyCycle(), 12.5f);
}

TEST(TransmitterConfig, SerializeAppendsTheBody)
{
    TransmitterConfig config;
    config.configBits = 0x12345C01;
    config.paused = true;
    config.setOnRepeats(2);
    config.setOffRepeats(3);
    config.setOnWidth(300);
    config.setOffWidth(4);
    // normalize after the setters makes the record Pulse, so serialize sends the counts as they
    // were set.
    config.normalize();
    // The 0xAA already in the vector shows that serialize appends rather than overwrites; it also
    // returns the same vector.
    ormid::wire::Bytes bytes{0xAA};
    EXPECT_EQ(&config.serialize(bytes), &bytes);
    EXPECT_EQ(bytes, (ormid::wire::Bytes{0xAA, 0x01, 0x2C, 0x5C, 0x01, 0x01, 0x41, 0x8C, 0x9F, 0xBE, 0x42, 0x48,
                                         0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x01, 0x2C, 0x00, 0x04, 0x00}));
}

TEST(TransmitterConfig, SerializeOfConstantRecordSendsConstantCounts)
{
    TransmitterConfig config;
    config.setOnRepeats(3);
    config.setOffRepeats(4);
    config.setOnWidth(5);
    config.setOffWidth(6); // after the last normalisation: still "Constant"
    ormid::wire::Bytes bytes;
    config.serialize(bytes);
    // The slice from offset 13 holds the counts, which for a Constant record go out as constant
    // values whatever the fields hold.
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(ormid::wire::Bytes(bytes.begin() + 13, bytes.end()), (ormid::wire::Bytes{0, 1, 0, 0, 0, 1, 0, 0, 0}));
}

WireRecord30 sampleBody()
{
    // A body that exercises zero-extension of 0xFFFE, a paused byte of 7, and counts that make a
    // Pulse record.
    WireRecord30 body;
    body.associated = 1;
    body.rssi = 80;
    body.serialNumber = 0xFFFE;
    body.family = 200;
    body.configBits = 0x1401;
    body.paused = 7;
    body.frequency = 19.531f;
    body.dutyCycle = 12.0f;
    body.onRepeats = 2;
    body.offRepeats = 3;
    body.onWidth = 40;
    body.offWidth = 50;
    body.batteryVoltage = 180;
    body.firmwareRevision = 0.0025f;
    return body;
}

TEST(TransmitterConfig, FromWire)
{
    const WireRecord30 body = sampleBody();
    const TransmitterConfig config = TransmitterConfig::fromWire30(body);
    EXPECT_EQ(config.serialNumber, 0xFFFE); // zero-extended
    EXPECT_TRUE(config.associated);
    EXPECT_EQ(config.family, 200);
    EXPECT_EQ(config.configBits, 0x1401u);
    // Any nonzero paused byte, here 7, reads as true.
    EXPECT_TRUE(config.paused);
    EXPECT_EQ(config.frequency, 19.531f);
    EXPECT_EQ(config.dutyCycle, 12.0f);
    EXPECT_EQ(config.transmitMode.name, L"Pulse");
    EXPECT_EQ(config.onRepeats, 2);
    EXPECT_EQ(config.offRepeats, 3);
    EXPECT_EQ(config.onWidth, 40);
    EXPECT_EQ(config.offWidth, 50);
    EXPECT_EQ(config.batteryVoltage, 180);
    EXPECT_EQ(config.rssi, 80);
    EXPECT_EQ(config.firmwareRevision, 0.0025f);

    // The short form reads the same body and differs only in firmware revision, 0.002 instead of
    // 0.0025.
    const TransmitterConfig shortForm = TransmitterConfig::fromWire26(body);
    EXPECT_EQ(shortForm.firmwareRevision, 0.002f);
    EXPECT_EQ(shortForm.serialNumber, 0xFFFE);
}

TEST(TransmitterConfig, FromWireReplacesNaNsFromTheAir)
{
    WireRecord30 body = sampleBody();
    body.frequency = kNan;
    body.dutyCycle = kNan;
    body.onRepeats = 0;
    const TransmitterConfig config = TransmitterConfig::fromWire30(body);
    EXPECT_EQ(config.frequency, 17.578f);
    EXPECT_EQ(config.dutyCycle, 50.0f);
    EXPECT_EQ(config.onRepeats, 1);

    // So the body sent back carries no NaN.
    ormid::wire::Bytes bytes;
    config.serialize(bytes);
    // The eight bytes from offset 5 must equal those SerializeAppendsTheBody expects for the
    // default frequency and duty cycle.
    EXPECT_EQ(ormid::wire::Bytes(bytes.begin() + 5, bytes.begin() + 13),
              (ormid::wire::Bytes{0x41, 0x8C, 0x9F, 0xBE, 0x42, 0x48, 0x00, 0x00}));
}

} // namespace
