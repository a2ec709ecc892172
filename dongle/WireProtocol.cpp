/*
 * Builds the request byte strings sent to the dongle and its transmitters, and decodes the replies
 * into outcomes that carry a result code and log lines. The dongle's serial number and firmware
 * revision decide whether transmitter-list records are 28 or 32 bytes long. splitDTEList walks a
 * list reply record by record, and takeRecord repairs each invalid or bad-chemistry body before
 * storing it by serial number. Saving a configuration runs checkSaveConfiguration, then
 * dteSaveRequest, then readDTESaveReply, and transferOutcome maps a failed USB transfer to a
 * result.
 */
#include "dongle/WireProtocol.h"

#include "dongle/KorrinConfig.h"
#include "dongle/TransmitterConfig.h"
#include "dongle/TransmitterLog.h"
#include "dongle/WireRecord.h"
#include "foundation/system/FormatString.h"

#include <type_traits>

using kem::windows::system::formatString;

namespace ormid::wire {

namespace {

// The class byte leads every request except the reset and says whether it is for the dongle or a
// transmitter.
constexpr std::uint8_t kDongleClass = 0x01;
constexpr std::uint8_t kTransmitterClass = 0x02;
constexpr std::uint32_t kDceQueryCommand = 0x01;
constexpr std::uint32_t kDceEnableBootloaderCommand = 0x02;
constexpr std::uint32_t kDteListQueryCommand = 0x04;
constexpr std::uint32_t kDceSerialNumberSaveCommand = 0x08;
constexpr std::uint32_t kDteSaveCommand = 0x10;
constexpr std::uint8_t kDceResetByte = 0x05;
constexpr std::uint8_t kStringDescriptorType = 0x03;

// Each record is an index byte and a count byte followed by a 26-byte or 30-byte body, as
// splitDTEList reads them.
constexpr std::size_t kShortRecordSize = 28;
constexpr std::size_t kLongRecordSize = 32;

// Repairs of an invalid configuration: bits 1-3 and 12, 14, 15 cleared (the long body also clears
// the chemistry bits 10-11), then the Korrin radio and a battery count of 2 set.
constexpr std::uint16_t kRepairFamily = 300;
// For example, short-body bits 0x3004 become (0x3004 & 0x2FF1) | 0x2001 = 0x2001. Clearing bits
// 12, 14 and 15 and then setting 13 always leaves a battery count of 2.
constexpr std::uint16_t kRepairClearShort = 0xD00E;
constexpr std::uint16_t kRepairClearLong = 0xDC0E;
constexpr std::uint16_t kRepairSet = 0x2001;
// 3 is the only two-bit chemistry value with no BatteryChemistry entry, since the ids are 0 to 2.
constexpr std::uint16_t kInvalidChemistry = 3;

Bytes request(std::uint8_t requestClass, std::uint32_t command)
{
    Bytes bytes{requestClass};
    appendU32(bytes, command);
    return bytes;
}

LogLine line(LogLevel level, std::wstring text) { return LogLine::message(level, std::move(text)); }

template <typename Link>
Bytes saveRequest(std::uint16_t serialNumber, const BasicTransmitterConfig<Link>& config)
{
    // Layout: class byte, save command, a zero 16-bit field, the transmitter's serial number, then
    // the configuration body.
    Bytes bytes = request(kTransmitterClass, kDteSaveCommand);
    appendU16(bytes, 0);
    appendU16(bytes, serialNumber);
    config.serialize(bytes);
    return bytes;
}

// Only a configuration that is both given and valid returns the default outcome, with no log
// lines.
[[nodiscard]] Outcome checkSave(bool given, bool valid)
{
    Outcome outcome;
    if (!given)
        outcome.log.push_back(line(LogLevel::Error, L"Invalid parameter.\n"));
    else if (!valid)
        outcome.log.push_back(line(LogLevel::Error, L"Invalid transmitter configuration detected"));
    else
        return outcome;
    // A null configuration and an invalid one both end with ERROR_INVALID_PARAMETER and its system
    // text.
    outcome.result = platform::ERROR_INVALID_PARAMETER;
    outcome.log.push_back(LogLine::systemTextOf(platform::ERROR_INVALID_PARAMETER));
    return outcome;
}

// One record of a transmitter-list reply, from its body to the record kept.
template <typename Record, typename Body>
void takeRecord(DTEList<Record>& list, Body body)
{
    constexpr bool kLongBody = std::is_same_v<Body, WireRecord30>;
    // An empty slot (associated byte 0 or serial number 0) is no transmitter.
    if (body.associated == 0 || body.serialNumber == 0) {
        list.log.push_back(line(LogLevel::Debug3, L"Empty record detected - Skipping"));
        return;
    }

    const auto fromBody = [](const Body& from) {
        if constexpr (kLongBody)
            return Record::fromWire30(from);
        else
            return Record::fromWire26(from);
    };
    // Newer transmitters (firmware 0.0021 on) are taken as valid.
    bool check = true;
    // Short bodies are always checked. A long body is skipped only when its firmware revision is
    // at or above kLongRecordFirmware.
    if constexpr (kLongBody)
        check = body.firmwareRevision < kLongRecordFirmware;
    // The record is built once here to test the raw body and again after the repairs, so that the
    // stored record carries the repaired bits.
    if (check && !fromBody(body).isValid()) {
        list.log.push_back(line(LogLevel::Warning, L"INVALID CONFIGURATION DETECTED"));
        body.family = kRepairFamily;
        body.configBits = static_cast<std::uint16_t>(
            (body.configBits & ~(kLongBody ? kRepairClearLong : kRepairClearShort)) | kRepairSet);
    }
    // The short repair keeps bits 10-11, and a newer long body skips the check entirely, so
    // chemistry 3 can still be present here and is reset to 0 (Unknown).
    if (body.associated != 0 && config_bits::chemistry(body.configBits) == kInvalidChemistry) {
        list.log.push_back(line(LogLevel::Warning, formatString(L"Invalid battery chemistry detected, [%d].\n",
                                                                static_cast<int>(kInvalidChemistry))));
        body.configBits = static_cast<std::uint16_t>(body.configBits & ~config_bits::kChemistryMask);
    }

    const Record config = fromBody(body);
    // The log describes the record after every repair.
    const LogLines described = polledTransmitterLog(body.serialNumber, body.associated != 0, config, Body::kSize);
    list.log.insert(list.log.end(), described.begin(), described.end());
    list.transmitters.emplace(body.serialNumber, config);
}

} // namespace

Bytes dceQueryRequest() { return request(kDongleClass, kDceQueryCommand); }

Bytes dceEnableBootloaderRequest() { return request(kDongleClass, kDceEnableBootloaderCommand); }

Bytes dteListQueryRequest() { return request(kDongleClass, kDteListQueryCommand); }

Bytes dceSerialNumberSaveRequest(std::string_view serialNumber)
{
    Bytes bytes = request(kDongleClass, kDceSerialNumberSaveCommand);
    // The bytes form a USB string descriptor: a length byte of 2 + 2n, type 3, then each character
    // as a low byte followed by 0. "12345" gives length 12.
    bytes.push_back(static_cast<std::uint8_t>(2 + 2 * serialNumber.size()));
    bytes.push_back(kStringDescriptorType);
    for (const char c : serialNumber) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

Bytes dteSaveRequest(std::uint16_t serialNumber, const TransmitterConfig& config)
{
    return saveRequest(serialNumber, config);
}

Bytes dteSaveRequest(std::uint16_t serialNumber, const KorrinConfig& config)
{
    return saveRequest(serialNumber, config);
}

// The reset is a single byte, with no class byte and no command.
Bytes dceResetRequest() { return Bytes{kDceResetByte}; }

bool isBootloaderDongle(std::string_view serialNumber, float firmwareRevision)
{
    return serialNumber == "00000" && firmwareRevision == -1.0f;
}

bool usesLongRecords(std::string_view serialNumber, float firmwareRevision)
{
    // A bootloader dongle reports revision -1 but still uses long records.
    return firmwareRevision >= kLongRecordFirmware || isBootloaderDongle(serialNumber, firmwareRevision);
}

std::size_t dteRecordSize(std::string_view serialNumber, float firmwareRevision)
{
    return usesLongRecords(serialNumber, firmwareRevision) ? kLongRecordSize : kShortRecordSize;
}

// Serial "99999" gets 0.002 and a serial ending in '~' gets 0. Every other serial gets no value.
std::optional<float> unqueriedFirmwareRevision(std::string_view serialNumber)
{
    if (serialNumber == "99999")
        return 0.002f;
    if (serialNumber.ends_with('~'))
        return 0.0f;
    return std::nullopt;
}

template <typename Record>
DTEList<Record> splitDTEList(std::span<const std::uint8_t> reply, std::string_view dongleSerial, float dongleFirmware)
{
    DTEList<Record> list;
    const bool longBody = usesLongRecords(dongleSerial, dongleFirmware);
    const std::size_t recordSize = longBody ? kLongRecordSize : kShortRecordSize;

    // A reply one byte longer than a whole number of records loses its first byte. With 28-byte
    // records, 57 bytes become 56, which is 2 records. A 1-byte reply becomes empty and is
    // rejected below.
    if (reply.size() % recordSize == 1)
        reply = reply.subspan(1);
    list.log.push_back(
        line(LogLevel::Debug4, formatString(L"Buffer size [%d] should be [%d] records", static_cast<int>(reply.size()),
                                            static_cast<int>(reply.size() / recordSize))));
    // On these errors `accepted` stays false and no transmitters are listed.
    if (reply.empty() || reply.size() % recordSize != 0) {
        list.log.push_back(line(LogLevel::Error, L"Unknown buffer length detected."));
        return list;
    }
    list.accepted = true;

    WireReader reader(reply);
    // Both header bytes are read as signed, so values above 127 turn negative.
    std::int8_t index = 0;
    std::int8_t count = 0;
    // At least one record is always read. The loop stops after a record whose index is not below
    // its count, or when less than a full record remains. For example, headers 0/2, 1/2 and 2/2
    // give three records.
    do {
        std::uint8_t byte = 0;
        readOrKeep(reader, byte);
        index = static_cast<std::int8_t>(byte);
        readOrKeep(reader, byte);
        count = static_cast<std::int8_t>(byte);
        list.log.push_back(line(LogLevel::Debug4, formatString(L"Extracting record from stream, [%d] of [%d].",
                                                               static_cast<int>(index), static_cast<int>(count))));
        if (longBody)
            takeRecord(list, readWireRecord30(reader));
        else
            takeRecord(list, readWireRecord26(reader));
    } while (index < count && reader.remaining() >= recordSize);
    return list;
}

template DTEList<TransmitterConfig> splitDTEList(std::span<const std::uint8_t>, std::string_view, float);
template DTEList<KorrinConfig> splitDTEList(std::span<const std::uint8_t>, std::string_view, float);

DCEQueryReply readDCEQueryReply(std::span<const std::uint8_t> reply)
{
    DCEQueryReply decoded;
    // Any reply length other than the exact expected size is a read fault. Nothing is decoded from
    // it.
    if (reply.size() != kDceQueryReplySize) {
        decoded.result = platform::ERROR_READ_FAULT;
        decoded.log.push_back(
            line(LogLevel::Error, formatString(L"Read Failed.  Unexpected results.  Expected %d byte, received [%d].",
                                               static_cast<int>(kDceQueryReplySize), static_cast<int>(reply.size()))));
        return decoded;
    }
    WireReader reader(reply);
    std::uint16_t unused = 0;
    // The first 16-bit field is skipped, and only the firmware revision after it is kept.
    readOrKeep(reader, unused);
    readOrKeep(reader, decoded.firmwareRevision);
    return decoded;
}

Outcome readDTESaveReply(std::span<const std::uint8_t> reply)
{
    Outcome outcome;
    if (reply.size() != kDteSaveReplySize) {
        outcome.result = platform::ERROR_READ_FAULT;
        outcome.log.push_back(
            line(LogLevel::Error, formatString(L"Read Failed.  Unexpected results.  Expected %d byte, received [%d].",
                                               static_cast<int>(kDteSaveReplySize), static_cast<int>(reply.size()))));
        return outcome;
    }
    // Only the first byte, the status code, is looked at.
    const std::uint8_t code = reply[0];
    switch (code) {
    case kSaveDone: return outcome;
    case kSaveFailed: outcome.result = platform::ERROR_WRITE_FAULT; break;
    case kSaveRefused: outcome.result = platform::ERROR_INVALID_HANDLE; break;
    // An unknown code counts as a read fault. Every code other than done logs its number.
    default: outcome.result = platform::ERROR_READ_FAULT; break;
    }
    outcome.log.push_back(
        line(LogLevel::Error, formatString(L"Operation Failed.  Return code [%d].", static_cast<int>(code))));
    return outcome;
}

Outcome transferOutcome(Transfer transfer, const TransferResult& transferResult)
{
    Outcome outcome;
    if (transferResult.status == platform::usbxpress::status::kSuccess)
        return outcome;

    const bool write = transfer == Transfer::Write;
    outcome.result = write ? platform::ERROR_WRITE_FAULT : platform::ERROR_READ_FAULT;
    if (transferResult.status == platform::usbxpress::status::kSystemErrorCode) {
        // A timeout becomes WAIT_TIMEOUT on every transfer except the dongle query read, which
        // stays a read fault.
        if (transferResult.systemError == platform::WAIT_TIMEOUT && transfer != Transfer::DCEQueryRead)
            outcome.result = platform::WAIT_TIMEOUT;
        outcome.log.push_back(line(LogLevel::Error, formatString(write ? L"Write Failed [%d]." : L"Read Failed [%d].",
                                                                 static_cast<int>(transferResult.systemError))));
        outcome.log.push_back(LogLine::systemTextOf(transferResult.systemError));
    } else {
        // Statuses that are not system errors log the library's status text instead of a system
        // message.
        outcome.log.push_back(line(LogLevel::Error, formatString(write ? L"Write Failed -- %s." : L"Read Failed -- %s.",
                                                                 transferResult.statusText)));
    }
    return outcome;
}

Outcome checkSaveConfiguration(const TransmitterConfig* config)
{
    // The && stops a null pointer from reaching isValid.
    return checkSave(config != nullptr, config && config->isValid());
}

Outcome checkSaveConfiguration(const KorrinConfig* config)
{
    return checkSave(config != nullptr, config && config->isValid());
}

} // namespace ormid::wire
