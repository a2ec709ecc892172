/*
 * Dispatches each request an emulated dongle receives by comparing its bytes with requests built
 * by the wire protocol's own encoders, then answers through the FirmwareContext with a timed
 * reply, a state change such as entering the bootloader or re-enumerating, or nothing. The request
 * templates are built once in known(). Fixed requests must match whole, while serial-number saves
 * and transmitter saves match on their leading bytes and are parsed from the bytes after them.
 * Saves change the context's transmitter list in place, and list replies read that same list back.
 */
#include "dongle/usbx/EmulatedRadioFirmware.h"

#include "dongle/TransmitterConfig.h"
#include "dongle/TransmitterRecord.h"
#include "dongle/WireProtocol.h"
#include "dongle/WireRecord.h"

#include <algorithm>
#include <string>

namespace wire = ormid::wire;

namespace usbx::emulation {

namespace pu = ormid::platform::usbxpress;

namespace {

// The most records one list reply holds: the count travels as a signed byte.
constexpr std::size_t kMostRecords = 127;
constexpr std::uint8_t kStringDescriptorType = 0x03;

// The requests as the host builds them: whole for the fixed ones, the leading bytes for the others.
struct KnownRequests {
    wire::Bytes dceQuery = wire::dceQueryRequest();
    wire::Bytes enableBootloader = wire::dceEnableBootloaderRequest();
    wire::Bytes dteList = wire::dteListQueryRequest();
    wire::Bytes reset = wire::dceResetRequest();
    // Built with empty or zero arguments, so only the leading bytes are kept for matching: 5 for
    // the serial-number save, 7 for the transmitter save.
    wire::Bytes serialSave = prefix(wire::dceSerialNumberSaveRequest(""), 5);
    wire::Bytes dteSave = prefix(wire::dteSaveRequest(0, TransmitterConfig()), 7);
    // The full length of a transmitter save, used to reject a save of any other length.
    std::size_t dteSaveSize = wire::dteSaveRequest(0, TransmitterConfig()).size();

    // Keeps at most size bytes; an encoding shorter than size stays whole.
    static wire::Bytes prefix(wire::Bytes bytes, std::size_t size)
    {
        bytes.resize(std::min(size, bytes.size()));
        return bytes;
    }
};

// A function-local static, so the templates are built once, on first use, with initialisation the
// language makes thread-safe.
const KnownRequests& known()
{
    static const KnownRequests requests;
    return requests;
}

// True only when both the lengths and the bytes agree; a request with extra trailing bytes does
// not match.
bool equals(std::span<const std::uint8_t> request, const wire::Bytes& bytes)
{
    return std::equal(request.begin(), request.end(), bytes.begin(), bytes.end());
}

// The request must be at least as long as the template; any bytes after it are the request's
// arguments.
bool startsWith(std::span<const std::uint8_t> request, const wire::Bytes& bytes)
{
    return request.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), request.begin());
}

bool usesLongRecords(const pu::FirmwareContext& dongle)
{
    return wire::usesLongRecords(dongle.serialNumber(), dongle.firmwareRevision());
}

void answerDCEQuery(pu::FirmwareContext& dongle)
{
    wire::Bytes reply;
    // Encoded with the protocol's own append helpers, so the byte layout is the one the host
    // decodes.
    wire::appendU16(reply, kEmulatedHardwareRevision);
    wire::appendFloat(reply, dongle.firmwareRevision());
    dongle.reply(std::move(reply), dongle.timing().dongleReply);
}

// The serial number of a string descriptor: length byte 2 + 2n, type 03, n characters of two bytes.
void takeSerialNumber(pu::FirmwareContext& dongle, std::span<const std::uint8_t> descriptor)
{
    if (descriptor.size() < 2 || descriptor[1] != kStringDescriptorType)
        return;
    const std::size_t length = descriptor[0];
    if (length < 4 || length % 2 != 0 || length > descriptor.size())
        return; // no characters, half a character or fewer bytes than announced
    std::string serialNumber;
    // Example: a length of 8 gives characters at offsets 2, 4 and 6. Only the first byte of each
    // two-byte character is kept.
    for (std::size_t i = 2; i < length; i += 2)
        serialNumber.push_back(static_cast<char>(descriptor[i]));
    dongle.setNextSerialNumber(std::move(serialNumber));
}

// A dongle in its bootloader programs the transmitter in its range: a save addressed to a serial
// number that no transmitter holds goes to its only transmitter, which takes that serial number. With
// more than one transmitter the save reaches none, and serial number 0 marks an empty slot on the
// wire, so no transmitter takes it.
std::vector<pu::EmulatedTransmitter>::iterator transmitterToProgram(std::vector<pu::EmulatedTransmitter>& transmitters,
                                                                    std::uint16_t serialNumber)
{
    const auto associated = [](const pu::EmulatedTransmitter& t) { return t.associated; };
    // Three cases give end(): a zero address, a count of associated transmitters other than one,
    // or an address that any transmitter already holds, associated or not.
    if (serialNumber == 0 || std::count_if(transmitters.begin(), transmitters.end(), associated) != 1 ||
        std::any_of(transmitters.begin(), transmitters.end(),
                    [serialNumber](const auto& t) { return t.serialNumber == serialNumber; }))
        return transmitters.end();
    return std::find_if(transmitters.begin(), transmitters.end(), associated);
}

void answerSave(pu::FirmwareContext& dongle, std::span<const std::uint8_t> request)
{
    // A save of any other length gets no reply at all, unlike a save that fails.
    if (request.size() != known().dteSaveSize)
        return;
    // The body starts after the matched leading bytes and is read in the order serial number,
    // family, config bits, paused, frequency, duty cycle, then four counts.
    wire::WireReader reader(request.subspan(known().dteSave.size()));
    std::uint16_t serialNumber = 0;
    std::uint16_t family = 0;
    std::uint16_t configBits = 0;
    std::uint8_t paused = 0;
    float frequency = 0.0f;
    float dutyCycle = 0.0f;
    std::uint16_t counts[4] = {};
    wire::readOrKeep(reader, serialNumber);
    wire::readOrKeep(reader, family);
    wire::readOrKeep(reader, configBits);
    wire::readOrKeep(reader, paused);
    wire::readOrKeep(reader, frequency);
    wire::readOrKeep(reader, dutyCycle);
    for (auto& count : counts)
        wire::readOrKeep(reader, count);

    std::uint8_t answer = wire::kSaveFailed;
    auto& transmitters = dongle.transmitters();
    // Only an associated transmitter can match the address directly; the bootloader fallback runs
    // only when none does.
    auto it = std::find_if(transmitters.begin(), transmitters.end(),
                           [serialNumber](const auto& t) { return t.associated && t.serialNumber == serialNumber; });
    if (it == transmitters.end() && dongle.inBootloader())
        it = transmitterToProgram(transmitters, serialNumber);
    // A forced answer takes precedence and leaves every transmitter unchanged, even when one
    // matched.
    if (const auto forced = dongle.saveAnswer()) {
        answer = *forced;
    } else if (it != transmitters.end()) {
        it->serialNumber = serialNumber;
        it->family = family;
        // The hosts send chemistry 0 when they mean to leave it as it is: a transmitter keeps the
        // chemistry it holds unless the save carries one.
        if ((configBits & ormid::config_bits::kChemistryMask) == 0)
            configBits = static_cast<std::uint16_t>(configBits | (it->configBits & ormid::config_bits::kChemistryMask));
        it->configBits = configBits;
        it->paused = paused != 0;
        it->frequency = frequency;
        it->dutyCycle = dutyCycle;
        // The four counts map in wire order to on repeats, off repeats, on width and off width.
        it->onRepeats = counts[0];
        it->offRepeats = counts[1];
        it->onWidth = counts[2];
        it->offWidth = counts[3];
        answer = wire::kSaveDone;
    }
    // Every save of the right length gets a one-byte reply, and kSaveFailed when no transmitter
    // was found.
    dongle.reply(wire::Bytes{answer}, dongle.timing().saveReply);
}

// Copies every field into the long record; booleans become 0 or 1. The short record is written by
// slicing this one to its WireRecord26 base.
WireRecord30 wireRecord(const pu::EmulatedTransmitter& t)
{
    WireRecord30 body;
    body.associated = t.associated ? 1 : 0;
    body.rssi = t.rssi;
    body.serialNumber = t.serialNumber;
    body.family = t.family;
    body.configBits = t.configBits;
    body.paused = t.paused ? 1 : 0;
    body.frequency = t.frequency;
    body.dutyCycle = t.dutyCycle;
    body.onRepeats = t.onRepeats;
    body.offRepeats = t.offRepeats;
    body.onWidth = t.onWidth;
    body.offWidth = t.offWidth;
    body.batteryVoltage = t.batteryVoltage;
    body.firmwareRevision = t.firmwareRevision;
    return body;
}

} // namespace

wire::Bytes transmitterListReply(const std::vector<pu::EmulatedTransmitter>& transmitters, bool longRecords)
{
    std::vector<WireRecord30> bodies;
    for (const auto& t : transmitters) {
        // Transmitters past the 127th are left out of the reply.
        if (bodies.size() == kMostRecords)
            break;
        bodies.push_back(wireRecord(t));
    }
    if (bodies.empty())
        bodies.emplace_back(); // one empty slot
    wire::Bytes reply;
    // Fits in a byte, since bodies holds from 1 to 127 entries.
    const auto count = static_cast<std::uint8_t>(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Each record is preceded by its index and the total count; for example, three
        // transmitters give the pairs 0,3 then 1,3 then 2,3.
        reply.push_back(static_cast<std::uint8_t>(i));
        reply.push_back(count);
        if (longRecords)
            appendWireRecord(reply, bodies[i]);
        else
            appendWireRecord(reply, static_cast<const WireRecord26&>(bodies[i]));
    }
    return reply;
}

void EmulatedRadioFirmware::handleRequest(pu::FirmwareContext& dongle, std::span<const std::uint8_t> request) const
{
    const auto& requests = known();
    // Fixed requests are tried first and must match whole. The two prefix templates come last, and
    // a request that matches none is dropped without a reply.
    if (equals(request, requests.dceQuery)) {
        answerDCEQuery(dongle);
    } else if (equals(request, requests.dteList)) {
        dongle.reply(transmitterListReply(dongle.transmitters(), usesLongRecords(dongle)), dongle.timing().listReply);
    } else if (equals(request, requests.enableBootloader)) {
        // Gated on the same firmware check as the long records, so older firmware ignores the
        // command.
        if (usesLongRecords(dongle))
            dongle.enterBootloader();
    } else if (equals(request, requests.reset)) {
        dongle.reenumerate();
    } else if (startsWith(request, requests.serialSave)) {
        takeSerialNumber(dongle, request.subspan(requests.serialSave.size()));
    } else if (startsWith(request, requests.dteSave)) {
        answerSave(dongle, request);
    }
}

void installEmulatedRadioFirmware()
{
    // One shared instance for the whole process. It is set only when the bus default is a
    // different object, so repeated calls, such as one from each USBXDeviceImpl, change nothing.
    static const auto firmware = std::make_shared<const EmulatedRadioFirmware>();
    if (pu::defaultDongleFirmware() != firmware)
        pu::setDefaultDongleFirmware(firmware);
}

} // namespace usbx::emulation
