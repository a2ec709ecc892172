/*
 * Tests the emulated radio firmware directly through the usbxpress calls, with no messaging thread
 * involved. The fixture installs a manual clock and a bus holding the firmware, and plugIn
 * attaches a described dongle and opens device 0. exchange then flushes, writes one request, moves
 * the clock by a given wait and reads whatever has arrived. Replies are checked as raw bytes and
 * through the wire decoders, and saves are checked by listing the transmitters again or by reading
 * the emulated dongle's state. Re-enumeration after a reset, the bootloader command or a replug is
 * seen through the enumerated serial number and device count.
 */
#include "dongle/usbx/EmulatedRadioFirmware.h"

#include "dongle/TransmitterConfig.h"
#include "dongle/WireProtocol.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Sync.h"
#include "platform/usbxpress/UsbXpress.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace wire = ormid::wire;

using namespace ormid::platform::usbxpress;
using usbx::emulation::EmulatedRadioFirmware;
namespace k = ormid::platform::kernel;
using namespace std::chrono_literals;

namespace {

// Builds a transmitter with fixed readings (duty cycle 30, RSSI 99, battery 40) that the list test
// expects back after decoding.
EmulatedTransmitter transmitter(std::uint16_t serial, std::uint16_t model, std::uint16_t bits, float frequency,
                                float firmware)
{
    EmulatedTransmitter t;
    t.serialNumber = serial;
    t.family = model;
    t.configBits = bits;
    t.frequency = frequency;
    t.dutyCycle = 30.0f;
    t.rssi = 99;
    t.batteryVoltage = 40;
    t.firmwareRevision = firmware;
    return t;
}

EmulatedDongleDescription dongle(std::string serial, float firmware, std::vector<EmulatedTransmitter> transmitters = {})
{
    EmulatedDongleDescription d;
    d.serialNumber = std::move(serial);
    d.firmwareRevision = firmware;
    d.transmitters = std::move(transmitters);
    return d;
}

// One dongle with the radio firmware on a bus of its own, on a manual clock.
class EmulatedRadioFirmwareTest : public ::testing::Test {
protected:
    // Tests that plug in more than once must close the handle and detach the dongle between
    // plug-ins.
    void plugIn(const EmulatedDongleDescription& description)
    {
        _dongle = _bus->attach(description);
        ASSERT_EQ(status::kSuccess, open(0, _handle));
    }

    // Writes the request and returns what has arrived after `wait`.
    wire::Bytes exchange(const wire::Bytes& request, k::Clock::Duration wait)
    {
        std::uint32_t n = 0;
        // Flushing first keeps bytes left over from an earlier exchange out of this reply. The
        // clock then moves by exactly wait, so the result is what the firmware has sent by that
        // time.
        EXPECT_EQ(status::kSuccess, flushBuffers(_handle, 0, 0));
        EXPECT_EQ(status::kSuccess,
                  write(_handle, request.data(), static_cast<std::uint32_t>(request.size()), n, &_overlapped));
        _clock->advance(wait);
        return readAll();
    }

    wire::Bytes readAll()
    {
        std::uint32_t count = 0;
        std::uint32_t state = 0;
        // A failed queue check gives an empty reply. Otherwise only the bytes the queue reports
        // are read, and the reply is cut to the count read returned.
        if (checkRXQueue(_handle, count, state) != status::kSuccess)
            return {};
        wire::Bytes reply(count);
        std::uint32_t n = 0;
        EXPECT_EQ(status::kSuccess, ormid::platform::usbxpress::read(_handle, reply.data(), count, n, &_overlapped));
        reply.resize(n);
        return reply;
    }

    std::string enumeratedSerial()
    {
        DeviceString serial{};
        if (getProductString(0, serial, StringOption::SerialNumber) != status::kSuccess)
            return "<none>";
        return serial.data();
    }

    // The members are initialised in declaration order, so the clock exists before ScopedClock
    // installs it and the bus before ScopedBackend installs it. Both stay installed for the
    // fixture's lifetime.
    std::shared_ptr<k::ManualClock> _clock = std::make_shared<k::ManualClock>();
    k::ScopedClock _scopedClock{_clock};
    std::shared_ptr<EmulatedBus> _bus =
        std::make_shared<EmulatedBus>(EmulatedHardware{}, std::make_shared<EmulatedRadioFirmware>());
    ScopedBackend _scopedBackend{_bus};
    EmulatedDongle _dongle;
    DeviceHandle _handle = kInvalidDeviceHandle;
    Overlapped _overlapped;
    // Default-constructed and never handed to the bus, so the waits rely on it matching the bus's
    // own delays.
    EmulatedTiming _timing;
};

TEST_F(EmulatedRadioFirmwareTest, DongleQueryAnswersSixBytesWithTheFirmwareRevision)
{
    plugIn(dongle("10001", 0.0025f));
    // One millisecond before dongleReply nothing has arrived, and one millisecond more gives the
    // whole reply.
    EXPECT_TRUE(exchange(wire::dceQueryRequest(), _timing.dongleReply - 1ms).empty()) << "not before its time";
    _clock->advance(1ms);
    const wire::Bytes reply = readAll();
    EXPECT_EQ((wire::Bytes{0x00, 0x01, 0x3B, 0x23, 0xD7, 0x0A}), reply) << "revision 1, then the float 0.0025";
    const auto decoded = wire::readDCEQueryReply(reply);
    EXPECT_EQ(ormid::platform::ERROR_SUCCESS, decoded.result);
    EXPECT_EQ(0.0025f, decoded.firmwareRevision);
}

struct ListCase {
    const char* name;
    float dongleFirmware;
    std::size_t recordSize;
};

class TransmitterListTest : public EmulatedRadioFirmwareTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(TransmitterListTest, RecordsDecodeToTheTransmittersHeld)
{
    // Records are 32 bytes for dongle firmware 0.0025 and 0.0021 and 28 bytes for 0.002, so 0.0021
    // is the lowest revision here with long records.
    const auto [name, firmware, recordSize] = GetParam();
    EmulatedTransmitter pulsed = transmitter(4303, 300, 0x4401, 27.342f, 0.0031f);
    pulsed.onRepeats = 3;
    pulsed.offRepeats = 2;
    pulsed.onWidth = 20;
    pulsed.offWidth = 40;
    pulsed.paused = true;
    plugIn(dongle("10001", firmware, {transmitter(4101, 100, 0x2401, 17.578f, 0.0025f), pulsed}));

    const wire::Bytes reply = exchange(wire::dteListQueryRequest(), _timing.listReply);
    // With two transmitters, record 0 starts with bytes 0, 2 and record 1 with bytes 1, 2.
    ASSERT_EQ(2 * recordSize, reply.size());
    EXPECT_EQ((wire::Bytes{0, 2}), wire::Bytes(reply.begin(), reply.begin() + 2));
    EXPECT_EQ((wire::Bytes{1, 2}), wire::Bytes(reply.begin() + recordSize, reply.begin() + recordSize + 2));

    const auto list = wire::splitDTEList<TransmitterConfig>(reply, "10001", firmware);
    ASSERT_TRUE(list.accepted);
    ASSERT_EQ(2u, list.transmitters.size());
    const TransmitterConfig& first = list.transmitters.at(4101);
    EXPECT_EQ(100, first.family);
    EXPECT_EQ(0x2401u, first.configBits);
    EXPECT_EQ(17.578f, first.frequency);
    EXPECT_EQ(30.0f, first.dutyCycle);
    EXPECT_EQ(99, first.rssi);
    EXPECT_EQ(40, first.batteryVoltage);
    EXPECT_TRUE(first.associated);
    EXPECT_FALSE(first.paused);
    const TransmitterConfig& second = list.transmitters.at(4303);
    EXPECT_TRUE(second.paused);
    EXPECT_EQ(TransmitMode::Pulse.id, second.getPulseMode());
    EXPECT_EQ(3, second.onRepeats);
    EXPECT_EQ(2, second.offRepeats);
    EXPECT_EQ(20, second.onWidth);
    EXPECT_EQ(40, second.offWidth);
    // With 28-byte records the expected revision is 0.002, not the transmitter's own 0.0031.
    EXPECT_EQ(recordSize == 32 ? 0.0031f : 0.002f, second.firmwareRevision) << "short records carry no firmware";
}

INSTANTIATE_TEST_SUITE_P(Generations, TransmitterListTest,
                         ::testing::Values(ListCase{"Current", 0.0025f, 32}, ListCase{"Threshold", 0.0021f, 32},
                                           ListCase{"Older", 0.002f, 28}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulatedRadioFirmwareTest, DongleWithoutTransmittersAnswersOneEmptySlot)
{
    plugIn(dongle("10001", 0.0025f));
    const wire::Bytes reply = exchange(wire::dteListQueryRequest(), _timing.listReply);
    // A dongle with no transmitters still answers one full 32-byte record. It starts 0, 1 with 0
    // at byte 2, and splitDTEList accepts it as an empty list.
    ASSERT_EQ(32u, reply.size());
    EXPECT_EQ(0, reply[0]);
    EXPECT_EQ(1, reply[1]);
    EXPECT_EQ(0, reply[2]) << "associated byte 0";
    const auto list = wire::splitDTEList<TransmitterConfig>(reply, "10001", 0.0025f);
    EXPECT_TRUE(list.accepted) << "an empty list, not a rejected reply";
    EXPECT_TRUE(list.transmitters.empty());
}

TEST_F(EmulatedRadioFirmwareTest, SaveAnswersOneAndTakesEffectAtOnce)
{
    plugIn(dongle("10001", 0.0025f, {transmitter(4202, 200, 0x3801, 23.437f, 0.0026f)}));
    TransmitterConfig config;
    config.family = 200;
    config.configBits = 0x2401;
    config.paused = true;
    config.frequency = 31.25f;
    config.dutyCycle = 80.0f;
    config.setOnRepeats(2);
    config.setOffWidth(7);
    config.normalize();

    const wire::Bytes reply = exchange(wire::dteSaveRequest(4202, config), _timing.saveReply);
    // A single byte 1, which readDTESaveReply turns into success.
    EXPECT_EQ(wire::Bytes{1}, reply);
    EXPECT_EQ(ormid::platform::ERROR_SUCCESS, wire::readDTESaveReply(reply).result);

    const auto list = wire::splitDTEList<TransmitterConfig>(exchange(wire::dteListQueryRequest(), _timing.listReply),
                                                            "10001", 0.0025f);
    ASSERT_EQ(1u, list.transmitters.count(4202));
    const TransmitterConfig& saved = list.transmitters.at(4202);
    EXPECT_EQ(0x2401u, saved.configBits);
    EXPECT_TRUE(saved.paused);
    EXPECT_EQ(31.25f, saved.frequency);
    EXPECT_EQ(80.0f, saved.dutyCycle);
    EXPECT_EQ(2, saved.onRepeats);
    EXPECT_EQ(7, saved.offWidth);
    EXPECT_EQ(0.0026f, saved.firmwareRevision) << "readings stay the transmitter's own";

    EXPECT_EQ(wire::Bytes{0}, exchange(wire::dteSaveRequest(999, config), _timing.saveReply))
        << "no transmitter of that serial number";
}

TEST_F(EmulatedRadioFirmwareTest, BootloaderGivesASaveToANewSerialNumberToItsOnlyTransmitter)
{
    const EmulatedTransmitter held = transmitter(4202, 200, 0x3801, 23.437f, 0.0026f);
    const EmulatedTransmitter other = transmitter(4303, 300, 0x4401, 27.342f, 0.0031f);
    // The empty slot is a default transmitter with associated set to false.
    const EmulatedTransmitter emptySlot{.associated = false};
    const struct {
        const char* name;
        bool bootloader;
        std::vector<EmulatedTransmitter> transmitters;
        std::uint16_t addressed;
        std::uint8_t answer;
    } cases[] = {
        {"the only transmitter takes the new number", true, {held}, 5150, wire::kSaveDone},
        {"addressed to its own number", true, {held}, 4202, wire::kSaveDone},
        {"an empty slot beside it does not count", true, {held, emptySlot}, 5150, wire::kSaveDone},
        {"two transmitters: none is meant", true, {held, other}, 5150, wire::kSaveFailed},
        {"serial number 0 is an empty slot", true, {held}, 0, wire::kSaveFailed},
        {"out of the bootloader", false, {held}, 5150, wire::kSaveFailed},
    };
    // Each case plugs in its own dongle and closes and detaches it at the end of the loop body.
    // The bootloader flag is set on the description before plugIn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedDongleDescription description = dongle("10001", 0.0025f, c.transmitters);
        description.bootloader = c.bootloader;
        plugIn(description);
        TransmitterConfig config;
        config.family = 300;
        config.configBits = 0x5001;
        config.dutyCycle = 10.0f;

        // A save to a new number succeeds only in the bootloader, with exactly one associated
        // transmitter and a non-zero number. Every other case answers kSaveFailed.
        const wire::Bytes reply = exchange(wire::dteSaveRequest(c.addressed, config), _timing.saveReply);
        EXPECT_EQ(wire::Bytes{c.answer}, reply);
        const auto list =
            wire::splitDTEList<TransmitterConfig>(exchange(wire::dteListQueryRequest(), _timing.listReply),
                                                  _dongle.serialNumber(), _dongle.firmwareRevision());
        ASSERT_TRUE(list.accepted);
        if (c.answer == wire::kSaveDone) {
            ASSERT_EQ(1u, list.transmitters.size());
            ASSERT_EQ(1u, list.transmitters.count(c.addressed)) << "listed under the number it was saved with";
            const TransmitterConfig& saved = list.transmitters.at(c.addressed);
            EXPECT_EQ(300, saved.family);
            EXPECT_EQ(0x5801u, saved.configBits) << "five cells, the chemistry kept";
            EXPECT_EQ(10.0f, saved.dutyCycle);
            EXPECT_EQ(0.0026f, saved.firmwareRevision) << "the same transmitter";
        } else {
            EXPECT_EQ(c.transmitters.size(), list.transmitters.size());
            EXPECT_EQ(1u, list.transmitters.count(4202));
            // The firmware's own transmitter list must equal the one plugged in, empty slot
            // included.
            EXPECT_EQ(c.transmitters, _dongle.transmitters()) << "nothing changes";
        }
        EXPECT_EQ(status::kSuccess, close(_handle));
        _bus->detach(_dongle);
    }
}

TEST_F(EmulatedRadioFirmwareTest, SaveWithChemistryZeroKeepsTheStoredChemistry)
{
    const struct {
        const char* name;
        std::uint16_t serial;
        std::uint16_t stored;
        std::uint16_t sent;
        std::uint16_t kept;
    } cases[] = {
        {"chemistry 0 keeps Lithium", 4201, 0x3801, 0x2001, 0x2801},
        {"chemistry 0 takes the other bits sent", 4202, 0x2401, 0x3000, 0x3400},
        {"a chemistry sent is stored", 4203, 0x3801, 0x2401, 0x2401},
        {"none stored, none sent", 4204, 0x2001, 0x3001, 0x3001},
    };
    // All four transmitters share one dongle, and the list is read once after the four saves, so
    // each save must leave the others as they were.
    std::vector<EmulatedTransmitter> held;
    for (const auto& c : cases)
        held.push_back(transmitter(c.serial, 200, c.stored, 23.437f, 0.0026f));
    plugIn(dongle("10001", 0.0025f, held));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransmitterConfig config;
        config.family = 200;
        config.configBits = c.sent;
        config.frequency = 23.437f;
        EXPECT_EQ(wire::Bytes{1}, exchange(wire::dteSaveRequest(c.serial, config), _timing.saveReply));
    }
    const auto list = wire::splitDTEList<TransmitterConfig>(exchange(wire::dteListQueryRequest(), _timing.listReply),
                                                            "10001", 0.0025f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1u, list.transmitters.count(c.serial));
        EXPECT_EQ(c.kept, list.transmitters.at(c.serial).configBits);
    }
}

struct ForcedAnswer {
    std::uint8_t code;
    std::uint32_t result;
};

class ForcedSaveAnswerTest : public EmulatedRadioFirmwareTest, public ::testing::WithParamInterface<ForcedAnswer> {};

TEST_P(ForcedSaveAnswerTest, AnswerGivesItsResultAndChangesNothing)
{
    const EmulatedTransmitter before = transmitter(4202, 200, 0x3801, 23.437f, 0.0026f);
    plugIn(dongle("10001", 0.0025f, {before}));
    // The forced answer byte replaces the firmware's own, and the save then takes no effect.
    _dongle.setSaveAnswer(GetParam().code);
    TransmitterConfig config;
    config.frequency = 31.25f;
    const wire::Bytes reply = exchange(wire::dteSaveRequest(4202, config), _timing.saveReply);
    EXPECT_EQ(wire::Bytes{GetParam().code}, reply);
    EXPECT_EQ(GetParam().result, wire::readDTESaveReply(reply).result);
    EXPECT_EQ(before, _dongle.transmitters().at(0));
}

INSTANTIATE_TEST_SUITE_P(Codes, ForcedSaveAnswerTest,
                         ::testing::Values(ForcedAnswer{0, ormid::platform::ERROR_WRITE_FAULT},
                                           ForcedAnswer{2, ormid::platform::ERROR_INVALID_HANDLE},
                                           ForcedAnswer{3, ormid::platform::ERROR_READ_FAULT}));

TEST_F(EmulatedRadioFirmwareTest, SerialNumberSaveTakesEffectWhenPluggedInAgain)
{
    plugIn(dongle("10001", 0.0025f));
    // The serial number save gets no reply, and the enumerated serial only changes after a replug.
    EXPECT_TRUE(exchange(wire::dceSerialNumberSaveRequest("NEW7"), 1s).empty()) << "no answer";
    EXPECT_EQ("10001", enumeratedSerial());
    _bus->replug(_dongle);
    EXPECT_EQ("NEW7", enumeratedSerial());

    // A descriptor with a wrong length or type is not taken.
    ASSERT_EQ(status::kSuccess, open(0, _handle));
    wire::Bytes wrongLength = wire::dceSerialNumberSaveRequest("ABC");
    // Byte 5 is the descriptor length, 8 for "ABC" (2 + 2×3), here set to 0x20. Below, byte 6, the
    // descriptor type, is set to 4. Neither request changes the serial after the next replug.
    wrongLength[5] = 0x20;
    exchange(wrongLength, 1s);
    wire::Bytes wrongType = wire::dceSerialNumberSaveRequest("ABC");
    wrongType[6] = 0x04;
    exchange(wrongType, 1s);
    _bus->replug(_dongle);
    EXPECT_EQ("NEW7", enumeratedSerial());
}

TEST_F(EmulatedRadioFirmwareTest, BootloaderReEnumeratesAsZerosWithFirmwareMinusOne)
{
    plugIn(dongle("10001", 0.0025f, {transmitter(4101, 100, 0x2401, 17.578f, 0.0025f)}));
    // A 0 ms wait suffices because the command has no reply, and the dongle leaves the bus at
    // once.
    exchange(wire::dceEnableBootloaderRequest(), 0ms);
    // count starts at 9, so reading back 0 shows that getNumDevices set it.
    std::uint32_t count = 9;
    ASSERT_EQ(status::kSuccess, getNumDevices(count));
    EXPECT_EQ(0u, count) << "gone while it re-enumerates";
    _clock->advance(_timing.reenumeration);
    // After the re-enumeration time the dongle enumerates as "00000", answers revision -1 and
    // sends 32-byte records.
    EXPECT_EQ("00000", enumeratedSerial());

    ASSERT_EQ(status::kSuccess, open(0, _handle));
    EXPECT_EQ(-1.0f, wire::readDCEQueryReply(exchange(wire::dceQueryRequest(), _timing.dongleReply)).firmwareRevision);
    EXPECT_EQ(32u, exchange(wire::dteListQueryRequest(), _timing.listReply).size()) << "long records in the bootloader";
}

TEST_F(EmulatedRadioFirmwareTest, OlderFirmwareIgnoresTheBootloaderCommand)
{
    plugIn(dongle("10001", 0.002f));
    // Waiting the full re-enumeration time shows that a dongle with firmware 0.002 never left the
    // bus.
    exchange(wire::dceEnableBootloaderRequest(), _timing.reenumeration);
    EXPECT_TRUE(_dongle.isAttached());
    EXPECT_EQ("10001", enumeratedSerial());
}

TEST_F(EmulatedRadioFirmwareTest, ResetReEnumeratesTheDongle)
{
    plugIn(dongle("10001~", 0.0025f));
    exchange(wire::dceResetRequest(), 0ms);
    EXPECT_FALSE(_dongle.isAttached());
    _clock->advance(_timing.reenumeration);
    EXPECT_TRUE(_dongle.isAttached());
    // The re-enumerated dongle keeps its serial, "~" included.
    EXPECT_EQ("10001~", enumeratedSerial());
}

TEST_F(EmulatedRadioFirmwareTest, AnythingElseIsNoRequest)
{
    plugIn(dongle("10001", 0.0025f));
    // A short header, an unknown trailing byte, a lone byte, an empty write and another header
    // each get no reply, and none of them detaches the dongle.
    for (const wire::Bytes& junk : {wire::Bytes{0x01, 0, 0, 0, 0x07}, wire::Bytes{0x01, 0, 0, 0, 0x01, 0xFF},
                                    wire::Bytes{0x03}, wire::Bytes{}, wire::Bytes{0x02, 0, 0, 0, 0x10, 0, 0, 1}}) {
        EXPECT_TRUE(exchange(junk, 1s).empty()) << junk.size() << " bytes";
    }
    EXPECT_TRUE(_dongle.isAttached());
}

TEST_F(EmulatedRadioFirmwareTest, ShippedHardwareListsFourValidTransmitters)
{
    std::wstring error;
    const auto hardware =
        readEmulatedHardware(std::filesystem::path(ORMID_SOURCE_DIR) / "data" / kEmulatedHardwareFileName, error);
    ASSERT_TRUE(hardware);
    const auto& description = hardware->dongles.at(0);
    plugIn(description);
    const auto list = wire::splitDTEList<TransmitterConfig>(exchange(wire::dteListQueryRequest(), _timing.listReply),
                                                            description.serialNumber, description.firmwareRevision);
    ASSERT_TRUE(list.accepted);
    ASSERT_EQ(4u, list.transmitters.size());
    for (const auto& [serial, config] : list.transmitters) {
        EXPECT_TRUE(config.isValid()) << serial;
        // Each transmitter must be valid, must have a device channel for its frequency, and must
        // have a scaled duty cycle other than -1.
        EXPECT_NE(nullptr, findDeviceChannelByFrequency(config.frequency)) << serial;
        EXPECT_NE(-1.0f, config.scaledDutyCycle()) << serial << ": the model takes its chemistry";
    }
}

} // namespace
