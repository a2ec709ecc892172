/*
 * Pins the dongle wire protocol: the bytes of each request, the record size chosen for each
 * dongle, and how a transmitter-list reply is split into records, filtered, repaired and logged
 * for both the configurator's TransmitterConfig and the Vexa program's KorrinConfig. The encode
 * helper builds records with the same append helpers the protocol uses, so a test varies one field
 * at a time while frequency, duty cycle, pulse counts and battery stay fixed. Status replies,
 * transport failures and the pre-save check are pinned as a result code plus the exact log lines
 * produced.
 */
#include "dongle/WireProtocol.h"

#include "dongle/KorrinConfig.h"
#include "dongle/TransmitterConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace wire = ormid::wire;

namespace {

using wire::Bytes;
using wire::LogLevel;
using wire::LogLine;
using wire::LogLines;

// The example: serial 5, ZQ300, bits 0x2001, 17.578, 50.0, Constant, firmware 0.0021,
// associated, RSSI 0x50, battery voltage 0xB4, as record 0 of 1.
const Bytes kHandEncodedRecord{0x00, 0x01, 0x01, 0x50, 0x00, 0x05, 0x01, 0x2C, 0x20, 0x01, 0x00,
                               0x41, 0x8C, 0x9F, 0xBE, 0x42, 0x48, 0x00, 0x00, 0x00, 0x01, 0x00,
                               0x00, 0x00, 0x01, 0x00, 0x00, 0xB4, 0x3B, 0x09, 0xA0, 0x27};

// Dongles: before firmware 0.0021 (28-byte records) and from it on (32-byte records).
constexpr float kOldDongle = 0.002f;
// Passed as the dongle firmware to splitDTEList, these alone choose the record size for the serial
// "12345".
constexpr float kNewDongle = 0.0021f;

// The fields encode lets a test vary; the defaults describe a valid, associated transmitter 1 of
// family 300 as the only record, index 0 of count 1.
struct RecordSpec {
    // Signed like the reply's index and count bytes, so a count of -1 is encoded as 0xFF.
    std::int8_t index = 0;
    std::int8_t count = 1;
    std::uint8_t associated = 1;
    std::uint16_t serial = 1;
    std::uint16_t family = 300;
    std::uint16_t configBits = 0x2001;
    float firmware = 0.0025f; // long records only
};

// Encodes one record of a transmitter-list reply, 28 or 32 bytes.
Bytes encode(const RecordSpec& spec, bool longRecord)
{
    // Header bytes are index, count, associated and an RSSI of 0x40; the body read by
    // readWireRecord30 starts at the associated byte.
    Bytes bytes{static_cast<std::uint8_t>(spec.index), static_cast<std::uint8_t>(spec.count), spec.associated, 0x40};
    wire::appendU16(bytes, spec.serial);
    wire::appendU16(bytes, spec.family);
    wire::appendU16(bytes, spec.configBits);
    // Paused flag, always 0 here.
    bytes.push_back(0);
    // Frequency and duty cycle are fixed, so tests that look at them expect 19.531 and 25.
    wire::appendFloat(bytes, 19.531f);
    wire::appendFloat(bytes, 25.0f);
    // On and off repeats and widths, each a big-endian u16, in the pattern 1, 0, 1, 0.
    for (std::uint16_t count : {1, 0, 1, 0})
        wire::appendU16(bytes, count);
    // Battery voltage; a short record ends here at 28 bytes, and a long one adds the transmitter's
    // firmware float to reach 32.
    bytes.push_back(0x99);
    if (longRecord)
        wire::appendFloat(bytes, spec.firmware);
    return bytes;
}

// Joins byte blocks in order, to build multi-record replies or put stray bytes in front.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// True only when a line with exactly this level and this text is present.
bool logs(const LogLines& log, LogLevel level, const std::wstring& text)
{
    return std::find(log.begin(), log.end(), LogLine::message(level, text)) != log.end();
}

// Counts lines by text alone, whatever their level.
std::size_t countOf(const LogLines& log, const std::wstring& text)
{
    return std::count_if(log.begin(), log.end(), [&](const LogLine& line) { return line.text == text; });
}

// ---- Requests ---------------------------------------------------------------------------------

TEST(WireProtocol, FixedRequests)
{
    // The three queries share the prefix 01 00 00 00 and differ only in the last byte; reset is
    // the single byte 0x05.
    EXPECT_EQ(wire::dceQueryRequest(), (Bytes{0x01, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(wire::dceEnableBootloaderRequest(), (Bytes{0x01, 0x00, 0x00, 0x00, 0x02}));
    EXPECT_EQ(wire::dteListQueryRequest(), (Bytes{0x01, 0x00, 0x00, 0x00, 0x04}));
    EXPECT_EQ(wire::dceResetRequest(), (Bytes{0x05}));
}

TEST(WireProtocol, SerialNumberSaveSendsAStringDescriptor)
{
    // After the header 01 00 00 00 08 the serial goes as a USB string descriptor: length 0x06 = 2
    // + 2 × 2 characters, type 0x03, then each character as UTF-16LE.
    EXPECT_EQ(wire::dceSerialNumberSaveRequest("AB"),
              (Bytes{0x01, 0x00, 0x00, 0x00, 0x08, 0x06, 0x03, 0x41, 0x00, 0x42, 0x00}));

    // Five characters give a length of 2 + 10 = 12 (0x0C), and 5 + 12 = 17 bytes in all.
    const Bytes five = wire::dceSerialNumberSaveRequest("12345");
    EXPECT_EQ(five, (Bytes{0x01, 0x00, 0x00, 0x00, 0x08, 0x0C, 0x03, '1', 0, '2', 0, '3', 0, '4', 0, '5', 0}));
    EXPECT_EQ(five.size(), 17u);
}

TEST(WireProtocol, ConfigurationSaveIs31Bytes)
{
    TransmitterConfig config;
    config.serialNumber = 5;
    config.associated = true;
    config.configBits = 0x2001;
    // Bytes 7 to 29 equal the hand-encoded record from its serial through the four pulse counts;
    // where the record has its battery byte, the request ends with 0.
    const Bytes request = wire::dteSaveRequest(5, config);
    EXPECT_EQ(request,
              (Bytes{0x02, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x05, 0x01, 0x2C, 0x20, 0x01, 0x00, 0x41, 0x8C,
                     0x9F, 0xBE, 0x42, 0x48, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}));
}

TEST(WireProtocol, ConfigurationSaveOfConstantRecordSends1010)
{
    TransmitterConfig config;
    config.onRepeats = 3;
    config.offRepeats = 4;
    config.onWidth = 5;
    config.offWidth = 6;
    // The serial argument 0x1234, not config.serialNumber, lands big-endian at bytes 7-8.
    const Bytes request = wire::dteSaveRequest(0x1234, config);
    ASSERT_EQ(request.size(), 31u);
    EXPECT_EQ(Bytes(request.begin() + 7, request.begin() + 9), (Bytes{0x12, 0x34}));
    // The counts set to 3, 4, 5 and 6 are not sent: bytes 22-29 carry 1, 0, 1, 0 as u16s, followed
    // by a trailing 0.
    EXPECT_EQ(Bytes(request.begin() + 22, request.end()),
              (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}));

    KorrinConfig korrin;
    korrin.onRepeats = 30;
    korrin.offRepeats = 30;
    korrin.onWidth = 7;
    korrin.normalize(); // "Pulse": the counts travel
    const Bytes korrinRequest = wire::dteSaveRequest(9, korrin);
    ASSERT_EQ(korrinRequest.size(), 31u);
    // After normalize, the Korrin counts 30, 30, 7 and the unset off width 0 are sent as they are.
    EXPECT_EQ(Bytes(korrinRequest.begin() + 22, korrinRequest.end()),
              (Bytes{0x00, 0x1E, 0x00, 0x1E, 0x00, 0x07, 0x00, 0x00, 0x00}));
}

// ---- Dongle generations -----------------------------------------------------------------------

struct DongleCase {
    const char* serial;
    float firmware;
    std::size_t recordSize;
};

TEST(WireProtocol, RecordSizeByDongle)
{
    // 32-byte records go to dongles with firmware of 0.0021f or more and to the bootloader dongle,
    // serial "00000" with firmware -1; the same -1 under another serial, or "00000" with 0, gets
    // 28.
    const DongleCase cases[] = {
        {"12345", 0.0021f, 32}, // the float 0.0021 counts as 0.0021
        {"12345", 0.0030f, 32}, {"12345", 0.002f, 28}, {"12345", 0.0f, 28}, {"00000", -1.0f, 32}, // bootloader
        {"00001", -1.0f, 28},   {"00000", 0.0f, 28},
    };
    for (const DongleCase& c : cases)
        EXPECT_EQ(wire::dteRecordSize(c.serial, c.firmware), c.recordSize) << c.serial << " " << c.firmware;
    // Being the bootloader takes both the "00000" serial and the -1 firmware.
    EXPECT_TRUE(wire::isBootloaderDongle("00000", -1.0f));
    EXPECT_FALSE(wire::isBootloaderDongle("00000", 0.0021f));
}

TEST(WireProtocol, DonglesThatAreNotQueried)
{
    // These serials get a fixed revision with no query: "99999" gets 0.002, and the two ending in
    // '~' get 0.0; an all-digit serial like "12345" and one with a leading '~' return nullopt.
    EXPECT_EQ(wire::unqueriedFirmwareRevision("99999"), 0.002f);
    EXPECT_EQ(wire::unqueriedFirmwareRevision("12AB~"), 0.0f);
    EXPECT_EQ(wire::unqueriedFirmwareRevision("~"), 0.0f);
    EXPECT_EQ(wire::unqueriedFirmwareRevision("12345"), std::nullopt);
    EXPECT_EQ(wire::unqueriedFirmwareRevision("~1234"), std::nullopt);
    // The fixed 0.002 is below 0.0021, so such a dongle reads 28-byte records.
    EXPECT_EQ(wire::dteRecordSize("99999", *wire::unqueriedFirmwareRevision("99999")), 28u);
}

// ---- Transmitter-list replies -----------------------------------------------------------------

TEST(WireProtocol, HandEncodedRecordDecodesFieldByField)
{
    // Skipping the index and count bytes leaves the 30-byte body, and readWireRecord30 must
    // consume all of it.
    wire::WireReader reader{std::span<const std::uint8_t>(kHandEncodedRecord).subspan(2)};
    const WireRecord30 body = readWireRecord30(reader);
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(body.associated, 1);
    EXPECT_EQ(body.rssi, 0x50);
    EXPECT_EQ(body.serialNumber, 5);
    EXPECT_EQ(body.family, 300);
    EXPECT_EQ(body.configBits, 0x2001);
    EXPECT_EQ(body.paused, 0);
    // Exact float equality holds because the bytes are the big-endian encodings of these very
    // floats.
    EXPECT_EQ(body.frequency, 17.578f);
    EXPECT_EQ(body.dutyCycle, 50.0f);
    EXPECT_EQ(body.onRepeats, 1);
    EXPECT_EQ(body.offRepeats, 0);
    EXPECT_EQ(body.onWidth, 1);
    EXPECT_EQ(body.offWidth, 0);
    EXPECT_EQ(body.batteryVoltage, 0xB4);
    EXPECT_EQ(body.firmwareRevision, 0.0021f);

    // The whole 32-byte record as a one-record reply; transmitters are keyed by serial number,
    // hence at(5).
    const auto list = wire::splitDTEList<TransmitterConfig>(kHandEncodedRecord, "12345", kNewDongle);
    ASSERT_TRUE(list.accepted);
    ASSERT_EQ(list.transmitters.size(), 1u);
    const TransmitterConfig& config = list.transmitters.at(5);
    EXPECT_EQ(config.serialNumber, 5);
    EXPECT_TRUE(config.associated);
    EXPECT_EQ(config.rssi, 0x50);
    EXPECT_EQ(config.family, 300);
    EXPECT_EQ(config.getFamily().name, L"ZQ300");
    EXPECT_EQ(config.configBits, 0x2001u);
    EXPECT_FALSE(config.paused);
    EXPECT_EQ(config.frequency, 17.578f);
    EXPECT_EQ(config.dutyCycle, 50.0f);
    EXPECT_EQ(config.transmitMode.name, L"Constant");
    EXPECT_EQ(config.onRepeats, 1);
    EXPECT_EQ(config.offRepeats, 0);
    EXPECT_EQ(config.onWidth, 1);
    EXPECT_EQ(config.offWidth, 0);
    EXPECT_EQ(config.batteryVoltage, 0xB4);
    EXPECT_EQ(config.firmwareRevision, 0.0021f);
}

TEST(WireProtocol, RecordIsLoggedInOrder)
{
    // The full log of a one-record reply, compared line for line: two Debug4 lines on sizing and
    // extraction, then a Debug3 block framed by 60-dash rules.
    const auto list = wire::splitDTEList<TransmitterConfig>(kHandEncodedRecord, "12345", kNewDongle);
    const std::wstring rule(60, L'-');
    const LogLines expected{
        LogLine::message(LogLevel::Debug4, L"Buffer size [32] should be [1] records"),
        LogLine::message(LogLevel::Debug4, L"Extracting record from stream, [0] of [1]."),
        LogLine::message(LogLevel::Debug3, rule),
        LogLine::message(LogLevel::Debug3, L"                 TRANSMITTER CONFIGURATION"),
        LogLine::message(LogLevel::Debug3, rule),
        LogLine::message(LogLevel::Debug3, L"Associated             : True"),
        LogLine::message(LogLevel::Debug3, L"RSSI                   : 80"),
        LogLine::message(LogLevel::Debug3, L"Serial Number          : 5"),
        LogLine::message(LogLevel::Debug3, L"Family                 : ZQ300"),
        LogLine::message(LogLevel::Debug3, L"    KORRIN            : 1"),
        LogLine::message(LogLevel::Debug3, L"    Mervale           : 0"),
        LogLine::message(LogLevel::Debug3, L"    High Pressure      : 0"),
        LogLine::message(LogLevel::Debug3, L"    Pressure Switch    : 0"),
        LogLine::message(LogLevel::Debug3, L"    Battery Chemistry  : 0"),
        LogLine::message(LogLevel::Debug3, L"    Battery Count      : 2"),
        LogLine::message(LogLevel::Debug3, L"Paused                 : False"),
        LogLine::message(LogLevel::Debug3, L"Frequency              : KORRIN 1 (17.578)"),
        LogLine::message(LogLevel::Debug3, L"Duty Cycle             : 50.000"),
        LogLine::message(LogLevel::Debug3, L"On Pulse Repeat        : 1"),
        LogLine::message(LogLevel::Debug3, L"Off Pulse Repeat       : 0"),
        LogLine::message(LogLevel::Debug3, L"On Pulse Width         : 1"),
        LogLine::message(LogLevel::Debug3, L"Off Pulse Width        : 0"),
        LogLine::message(LogLevel::Debug3, L"Battery Voltage        : 180"),
        LogLine::message(LogLevel::Debug3, L"Firmware Revision      : 0.0021"),
        LogLine::message(LogLevel::Debug3, rule),
    };
    EXPECT_EQ(list.log, expected);
}

TEST(WireProtocol, ShortRecordsAndALeadingExtraByte)
{
    RecordSpec first;
    first.index = 0;
    first.count = 2;
    first.serial = 7;
    RecordSpec second = first;
    second.index = 1;
    second.serial = 9;
    // One stray leading byte and two 28-byte records: 1 + 2 × 28 = 57.
    const Bytes reply = concat({Bytes{0xEE}, encode(first, false), encode(second, false)});
    ASSERT_EQ(reply.size(), 57u);

    // The old dongle selects 28-byte records; 57 is no multiple of 28 but 56 is, and the log
    // reports 56 once the stray byte is set aside.
    const auto list = wire::splitDTEList<TransmitterConfig>(reply, "12345", kOldDongle);
    ASSERT_TRUE(list.accepted);
    ASSERT_EQ(list.transmitters.size(), 2u);
    EXPECT_EQ(list.transmitters.at(7).frequency, 19.531f);
    EXPECT_EQ(list.transmitters.at(9).batteryVoltage, 0x99);
    // Short records carry no firmware float: the revision is the dongle's own 0.002, and the log
    // shows DEPRECATED instead of a number.
    EXPECT_EQ(list.transmitters.at(9).firmwareRevision, 0.002f);
    EXPECT_TRUE(logs(list.log, LogLevel::Debug4, L"Buffer size [56] should be [2] records"));
    EXPECT_TRUE(logs(list.log, LogLevel::Debug4, L"Extracting record from stream, [1] of [2]."));
    EXPECT_TRUE(logs(list.log, LogLevel::Debug3, L"Firmware Revision      : DEPRECATED"));
}

TEST(WireProtocol, RepliesOfUnknownLengthAreRejected)
{
    RecordSpec spec;
    const Bytes record = encode(spec, false);
    // Two stray bytes (58 = 2 + 2 × 28), nothing, one byte, and a record one byte short (27) all
    // fail the length check, unlike the single stray byte accepted above.
    const Bytes lengths[] = {
        concat({Bytes{0xEE, 0xEE}, record, record}), // 58 bytes
        Bytes{},                                     // an empty reply is not an empty list
        Bytes{0x00},
        Bytes(record.begin(), record.end() - 1),
    };
    for (const Bytes& reply : lengths) {
        const auto list = wire::splitDTEList<TransmitterConfig>(reply, "12345", kOldDongle);
        // A rejected reply yields no transmitters at all, only an Error line.
        EXPECT_FALSE(list.accepted) << reply.size();
        EXPECT_TRUE(list.transmitters.empty()) << reply.size();
        EXPECT_TRUE(logs(list.log, LogLevel::Error, L"Unknown buffer length detected.")) << reply.size();
    }
    // 32 bytes from an old dongle fit no whole number of 28-byte records.
    EXPECT_FALSE((wire::splitDTEList<TransmitterConfig>(kHandEncodedRecord, "12345", kOldDongle).accepted));
}

TEST(WireProtocol, SplittingStopsAtARecordWhoseIndexIsNotBelowItsCount)
{
    RecordSpec only;
    only.index = 0;
    only.count = 0;
    only.serial = 3;
    RecordSpec more = only;
    more.index = 1;
    more.count = 3;
    more.serial = 4;
    const auto list =
        wire::splitDTEList<TransmitterConfig>(concat({encode(only, true), encode(more, true)}), "12345", kNewDongle);
    ASSERT_TRUE(list.accepted);
    ASSERT_EQ(list.transmitters.size(), 1u);
    EXPECT_EQ(list.transmitters.count(3), 1u);

    // Counts are signed bytes: index 0 of count -1 ends the reply too.
    only.count = -1;
    const auto negative =
        wire::splitDTEList<TransmitterConfig>(concat({encode(only, true), encode(more, true)}), "12345", kNewDongle);
    EXPECT_EQ(negative.transmitters.size(), 1u);
}

TEST(WireProtocol, EmptySlotsAreSkippedByBothPrograms)
{
    RecordSpec unassociated;
    unassociated.count = 3;
    unassociated.associated = 0;
    unassociated.serial = 11;
    RecordSpec serialZero;
    serialZero.index = 1;
    serialZero.count = 3;
    serialZero.serial = 0;
    RecordSpec real;
    real.index = 2;
    real.count = 3;
    real.serial = 12;
    // Three 28-byte records: unassociated, serial 0, and a real one; the first two are logged as
    // empty and skipped, with no configuration block.
    const Bytes reply = concat({encode(unassociated, false), encode(serialZero, false), encode(real, false)});

    const auto list = wire::splitDTEList<TransmitterConfig>(reply, "12345", kOldDongle);
    // Only serial 12 survives, and just one configuration block is logged.
    ASSERT_EQ(list.transmitters.size(), 1u);
    EXPECT_EQ(list.transmitters.count(12), 1u);
    EXPECT_EQ(countOf(list.log, L"Empty record detected - Skipping"), 2u);
    EXPECT_EQ(countOf(list.log, L"                 TRANSMITTER CONFIGURATION"), 1u);

    // The Vexa program's build lists no phantom transmitter 0 either.
    const auto vexa = wire::splitDTEList<KorrinConfig>(reply, "12345", kOldDongle);
    ASSERT_EQ(vexa.transmitters.size(), 1u);
    EXPECT_EQ(vexa.transmitters.count(12), 1u);
    EXPECT_EQ(vexa.transmitters.count(0), 0u);
    EXPECT_EQ(countOf(vexa.log, L"Empty record detected - Skipping"), 2u);
    // KorrinConfig logs the duty cycle without decimals, where TransmitterConfig logs 50.000.
    EXPECT_TRUE(logs(vexa.log, LogLevel::Debug3, L"Duty Cycle             : 25"));
    EXPECT_TRUE(logs(vexa.log, LogLevel::Debug3, L"Associated             : True"));
}

// One record through the repair: input family and bits, the transmitter firmware (read only from
// long records), the expected output, and whether the warning is logged.
struct RepairCase {
    bool longRecord;
    std::uint16_t family;
    std::uint16_t bitsIn;
    float transmitterFirmware;
    std::uint16_t familyOut;
    std::uint16_t bitsOut;
    bool repaired;
};

TEST(WireProtocol, InvalidConfigurationsAreRepaired)
{
    // Short bodies: 0xFBFF & ~0xD00E = 0x2BF1 with 999 turned into 300; 0x040F & ~0xD00E = 0x0401,
    // then bit 13 is set to give 0x2401; a valid 400 with 0x140F is left whole. Long bodies also
    // clear 0x0C00: 0x2BF1 becomes 0x23F1.
    const RepairCase cases[] = {
        // Short bodies clear bits 1-3, 12, 14 and 15 and keep the chemistry.
        {false, 999, 0xFBFF, 0.0f, 300, 0x2BF1, true},
        {false, 300, 0x040F, 0.0f, 300, 0x2401, true}, // no battery
        {false, 400, 0x140F, 0.0f, 400, 0x140F, false},
        // Long bodies also clear the chemistry, when the transmitter's firmware is below 0.0021.
        {true, 999, 0xFBFF, 0.002f, 300, 0x23F1, true},
        {true, 50, 0x0001, 0.0f, 300, 0x2001, true},
        // From 0.0021 on (as a float) a record is taken as it is.
        {true, 999, 0xFBFF, 0.0021f, 999, 0xFBFF, false},
    };
    for (const RepairCase& c : cases) {
        RecordSpec spec;
        spec.family = c.family;
        spec.configBits = c.bitsIn;
        spec.firmware = c.transmitterFirmware;
        spec.serial = 21;
        // Short bodies come from the old dongle and long ones from the new, so each reply has a
        // valid length.
        const auto list = wire::splitDTEList<TransmitterConfig>(encode(spec, c.longRecord), "12345",
                                                                c.longRecord ? kNewDongle : kOldDongle);
        ASSERT_EQ(list.transmitters.size(), 1u);
        const TransmitterConfig& config = list.transmitters.at(21);
        EXPECT_EQ(config.family, c.familyOut) << c.family << " " << std::hex << c.bitsIn;
        EXPECT_EQ(config.configBits, c.bitsOut) << c.family << " " << std::hex << c.bitsIn;
        EXPECT_EQ(logs(list.log, LogLevel::Warning, L"INVALID CONFIGURATION DETECTED"), c.repaired) << c.family;
    }
}

TEST(WireProtocol, VexaRepairsAgainstItsOwnModelTable)
{
    RecordSpec spec;
    spec.family = 500;
    // The default record is serial 1 with family 500, which KorrinConfig keeps while
    // TransmitterConfig replaces it with 300.
    const auto vexa = wire::splitDTEList<KorrinConfig>(encode(spec, false), "12345", kOldDongle);
    EXPECT_EQ(vexa.transmitters.at(1).family, 500);
    EXPECT_TRUE(logs(vexa.log, LogLevel::Debug3, L"Family                 : ZQ500"));
    const auto configurator = wire::splitDTEList<TransmitterConfig>(encode(spec, false), "12345", kOldDongle);
    EXPECT_EQ(configurator.transmitters.at(1).family, 300);
}

TEST(WireProtocol, ChemistryThreeBecomesUnknown)
{
    RecordSpec spec;
    spec.configBits = 0x2C01; // chemistry 3; a newer transmitter, so not repaired as invalid
    spec.firmware = 0.003f;
    const auto list = wire::splitDTEList<TransmitterConfig>(encode(spec, true), "12345", kNewDongle);
    // Chemistry 3 sits in bits 10-11 (0x0C00); clearing them turns 0x2C01 into 0x2001, with its
    // own warning.
    EXPECT_EQ(list.transmitters.at(1).configBits, 0x2001u);
    EXPECT_TRUE(logs(list.log, LogLevel::Warning, L"Invalid battery chemistry detected, [3].\n"));
    EXPECT_FALSE(logs(list.log, LogLevel::Warning, L"INVALID CONFIGURATION DETECTED"));

    // The short body keeps the chemistry through the repair; the chemistry rule then clears it.
    spec.configBits = 0x0C01;
    // The repair sets bit 13, turning 0x0C01 into 0x2C01, and the chemistry rule then clears
    // 0x0C00 to leave 0x2001, so both warnings appear.
    const auto shortList = wire::splitDTEList<TransmitterConfig>(encode(spec, false), "12345", kOldDongle);
    EXPECT_EQ(shortList.transmitters.at(1).configBits, 0x2001u);
    EXPECT_TRUE(logs(shortList.log, LogLevel::Warning, L"INVALID CONFIGURATION DETECTED"));
    EXPECT_TRUE(logs(shortList.log, LogLevel::Warning, L"Invalid battery chemistry detected, [3].\n"));

    // The Vexa program's build clears it the same way; an unassociated record is no transmitter.
    spec.configBits = 0x2C01;
    const auto vexa = wire::splitDTEList<KorrinConfig>(encode(spec, true), "12345", kNewDongle);
    EXPECT_EQ(vexa.transmitters.at(1).configBits, 0x2001u);
    spec.associated = 0;
    // With associated 0 the only record is an empty slot, so the list is empty.
    EXPECT_TRUE(wire::splitDTEList<KorrinConfig>(encode(spec, true), "12345", kNewDongle).transmitters.empty());
}

TEST(WireProtocol, FirstOfDuplicateSerialNumbersIsKept)
{
    RecordSpec first;
    first.count = 2;
    first.serial = 40;
    first.family = 100;
    first.configBits = 0x1001;
    RecordSpec second = first;
    second.index = 1;
    second.family = 400;
    const auto list =
        wire::splitDTEList<TransmitterConfig>(concat({encode(first, true), encode(second, true)}), "00000", -1.0f);
    ASSERT_EQ(list.transmitters.size(), 1u);
    EXPECT_EQ(list.transmitters.at(40).family, 100);
}

// ---- Other replies ----------------------------------------------------------------------------

TEST(WireProtocol, DongleQueryReply)
{
    // Six bytes, the last four being the big-endian float 0.0021; result 0 means success, and
    // nothing is logged.
    const auto reply = wire::readDCEQueryReply(Bytes{0xAB, 0xCD, 0x3B, 0x09, 0xA0, 0x27});
    EXPECT_EQ(reply.result, 0u);
    EXPECT_EQ(reply.firmwareRevision, 0.0021f);
    EXPECT_TRUE(reply.log.empty());

    // Five bytes fail with result 30 and an Error naming the expected 6.
    const auto shortReply = wire::readDCEQueryReply(Bytes{0xAB, 0xCD, 0x3B, 0x09, 0xA0});
    EXPECT_EQ(shortReply.result, 30u);
    EXPECT_EQ(shortReply.log,
              (LogLines{LogLine::message(LogLevel::Error,
                                         L"Read Failed.  Unexpected results.  Expected 6 byte, received [5].")}));
}

struct SaveReplyCase {
    Bytes reply;
    std::uint32_t result;
    const wchar_t* logged;
};

TEST(WireProtocol, SaveReply)
{
    // Only the byte 1 succeeds; 0 maps to 29, 2 to 6, 3 and 255 to 30, and a reply that is not
    // exactly one byte long also to 30.
    const SaveReplyCase cases[] = {
        {{1}, 0, nullptr},
        {{0}, 29, L"Operation Failed.  Return code [0]."},
        {{2}, 6, L"Operation Failed.  Return code [2]."},
        {{3}, 30, L"Operation Failed.  Return code [3]."},
        {{255}, 30, L"Operation Failed.  Return code [255]."},
        {{1, 1}, 30, L"Read Failed.  Unexpected results.  Expected 1 byte, received [2]."},
        {{}, 30, L"Read Failed.  Unexpected results.  Expected 1 byte, received [0]."},
    };
    for (const SaveReplyCase& c : cases) {
        const wire::Outcome outcome = wire::readDTESaveReply(c.reply);
        EXPECT_EQ(outcome.result, c.result) << c.reply.size();
        if (c.logged)
            EXPECT_EQ(outcome.log, (LogLines{LogLine::message(LogLevel::Error, c.logged)}));
        else
            EXPECT_TRUE(outcome.log.empty());
    }
}

struct TransferCase {
    wire::Transfer transfer;
    wire::TransferResult transferResult;
    std::uint32_t result;
    LogLines log;
};

TEST(WireProtocol, TransportFailures)
{
    const std::wstring written = L"The write operation failed. The device may have been removed.";
    const std::wstring read = L"The read operation failed. The device may have been removed.";
    // Status 0 succeeds silently; statuses 4 and 2 log their text as "Failed -- text." and return
    // 29 for a write, 30 for a read. Status 12 carries a system error: writes and reads return it
    // (258) plus its system text, but the dongle-query read and error 1223 give 30, and 0xFFFFFFFF
    // gives 29 and prints as -1.
    const TransferCase cases[] = {
        {wire::Transfer::Write, {0, 0, L"The function succeeded."}, 0, {}},
        {wire::Transfer::Write,
         {4, 0, written},
         29,
         {LogLine::message(LogLevel::Error, L"Write Failed -- " + written + L".")}},
        {wire::Transfer::Read, {2, 0, read}, 30, {LogLine::message(LogLevel::Error, L"Read Failed -- " + read + L".")}},
        {wire::Transfer::Write,
         {12, 258, L"Windows system error code."},
         258,
         {LogLine::message(LogLevel::Error, L"Write Failed [258]."), LogLine::systemTextOf(258)}},
        {wire::Transfer::Read,
         {12, 258, L"Windows system error code."},
         258,
         {LogLine::message(LogLevel::Error, L"Read Failed [258]."), LogLine::systemTextOf(258)}},
        {wire::Transfer::DCEQueryRead,
         {12, 258, L"Windows system error code."},
         30,
         {LogLine::message(LogLevel::Error, L"Read Failed [258]."), LogLine::systemTextOf(258)}},
        {wire::Transfer::Read,
         {12, 1223, L"Windows system error code."},
         30,
         {LogLine::message(LogLevel::Error, L"Read Failed [1223]."), LogLine::systemTextOf(1223)}},
        {wire::Transfer::Write,
         {12, 0xFFFFFFFF, L"Windows system error code."},
         29,
         {LogLine::message(LogLevel::Error, L"Write Failed [-1]."), LogLine::systemTextOf(0xFFFFFFFF)}},
        // A time-out status of the library itself is not the system's time-out.
        {wire::Transfer::Read,
         {13, 258, L"The read request timed out based on the current timeout values."},
         30,
         {LogLine::message(LogLevel::Error,
                           L"Read Failed -- The read request timed out based on the current timeout values..")}},
    };
    // The doubled period in the last case comes from adding "." to a text that already ends with
    // one.
    for (const TransferCase& c : cases) {
        const wire::Outcome outcome = wire::transferOutcome(c.transfer, c.transferResult);
        EXPECT_EQ(outcome.result, c.result) << c.transferResult.status << " " << c.transferResult.systemError;
        EXPECT_EQ(outcome.log, c.log) << c.transferResult.status << " " << c.transferResult.systemError;
    }
}

TEST(WireProtocol, SaveNeedsAValidConfiguration)
{
    // A null configuration is an invalid parameter: result 87 plus that code's system text.
    const wire::Outcome missing = wire::checkSaveConfiguration(static_cast<const TransmitterConfig*>(nullptr));
    EXPECT_EQ(missing.result, 87u);
    EXPECT_EQ(missing.log,
              (LogLines{LogLine::message(LogLevel::Error, L"Invalid parameter.\n"), LogLine::systemTextOf(87)}));

    TransmitterConfig config;
    // Zero batteries makes the configuration invalid; two make it pass with an empty log.
    config.setBatteryCount(0);
    const wire::Outcome invalid = wire::checkSaveConfiguration(&config);
    EXPECT_EQ(invalid.result, 87u);
    EXPECT_EQ(invalid.log, (LogLines{LogLine::message(LogLevel::Error, L"Invalid transmitter configuration detected"),
                                     LogLine::systemTextOf(87)}));

    config.setBatteryCount(2);
    EXPECT_EQ(wire::checkSaveConfiguration(&config).result, 0u);
    EXPECT_TRUE(wire::checkSaveConfiguration(&config).log.empty());

    KorrinConfig korrin;
    // For KorrinConfig, family 500 passes and 600 fails with 87.
    korrin.family = 500;
    EXPECT_EQ(wire::checkSaveConfiguration(&korrin).result, 0u);
    korrin.family = 600;
    EXPECT_EQ(wire::checkSaveConfiguration(&korrin).result, 87u);
}

} // namespace
