#pragma once

// The radio wire protocol between the PC, the USB radio dongle and the transmitters in its range:
// the bytes of every request, the record size a dongle uses, the splitting of a transmitter-list
// reply, the decoding of the dongle-query and save replies, and the result code of every outcome.
// Pure functions: the messaging thread writes the requests, reads the replies, passes the bytes
// here and logs the lines it gets back.

#include "dongle/ProtocolLog.h"
#include "dongle/WireStream.h"
#include "platform/kernel/Errors.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TransmitterConfig;
class KorrinConfig;

namespace wire {

// Result codes of the exchanges (Windows error numbers).
namespace result {
inline constexpr std::uint32_t done = platform::ERROR_SUCCESS;
inline constexpr std::uint32_t saveRefused = platform::ERROR_INVALID_HANDLE;  // 6: the transmitter answered a save with 2
inline constexpr std::uint32_t noDongle = 21;                                 // ERROR_NOT_READY
inline constexpr std::uint32_t writeFault = platform::ERROR_WRITE_FAULT;      // 29: write failed, or a save answered 0
inline constexpr std::uint32_t readFault = platform::ERROR_READ_FAULT;        // 30: read failed, unexpected length or answer
inline constexpr std::uint32_t invalidParameter = platform::ERROR_INVALID_PARAMETER;  // 87: no or an invalid configuration
inline constexpr std::uint32_t timeout = platform::WAIT_TIMEOUT;              // 258: no reply in time
} // namespace result

// A result with the lines to log about it, in order.
struct Outcome {
    std::uint32_t result = result::done;
    LogLines log;
};

// ---- Requests ---------------------------------------------------------------------------------

Bytes dceQueryRequest();             // reply: 6 bytes
Bytes dceEnableBootloaderRequest();  // no reply
Bytes dteListQueryRequest();         // reply: 0 or more transmitter records
// The new serial number as a USB string descriptor: length byte 2 + 2n (low 8 bits), type 03, then
// each character's byte followed by 00. No reply.
Bytes dceSerialNumberSaveRequest(std::string_view serialNumber);
// 31 bytes: the request, 00 00, the transmitter's serial number and the 22-byte configuration
// body. Reply: 1 byte.
Bytes dteSaveRequest(std::uint16_t serialNumber, const TransmitterConfig& config);
Bytes dteSaveRequest(std::uint16_t serialNumber, const KorrinConfig& config);
Bytes dceResetRequest();  // no reply

// ---- Dongle generations -----------------------------------------------------------------------

// From this dongle firmware revision on, transmitter records are 32 bytes instead of 28 and the
// bootloader command is allowed. Revisions travel as single-precision floats and are compared as
// such, so a dongle or transmitter that reports the float 0.0021 counts as 0.0021.
inline constexpr float longRecordFirmware = 0.0021f;

// Serial number "00000" with firmware revision -1.0: a dongle in its bootloader.
bool isBootloaderDongle(std::string_view serialNumber, float firmwareRevision);
// The dongle sends 32-byte transmitter records (30-byte bodies): firmware at least 0.0021, or in
// its bootloader.
bool usesLongRecords(std::string_view serialNumber, float firmwareRevision);
// 28 or 32.
std::size_t dteRecordSize(std::string_view serialNumber, float firmwareRevision);
// Dongles that are not queried: "99999" answers 0.002 at once, a serial number ending in "~"
// answers 0.0. Nothing for a dongle that must be asked.
std::optional<float> unqueriedFirmwareRevision(std::string_view serialNumber);

// ---- Replies ----------------------------------------------------------------------------------

// A transmitter-list reply split into records.
template <typename Record>
struct DTEList {
    // False when the reply's length fits no whole number of records (an empty reply included):
    // the poll ends with result 0 and the known transmitters stay as they are.
    bool accepted = false;
    // By serial number; of two records with the same serial number the first is kept.
    std::map<std::uint16_t, Record> transmitters;
    LogLines log;
};

// Splits a transmitter-list reply from a dongle with the given serial number and firmware
// revision: drops a leading extra byte, skips empty slots, repairs invalid
// configurations and an invalid battery chemistry, and logs each record. Record is
// TransmitterConfig or KorrinConfig.
template <typename Record>
DTEList<Record> splitDTEList(std::span<const std::uint8_t> reply, std::string_view dongleSerial, float dongleFirmware);

struct DCEQueryReply {
    std::uint32_t result = result::done;
    float firmwareRevision = 0.0f;  // when the result is 0
    LogLines log;
};

// 6 bytes: a 16-bit value (not used) and the firmware revision; any other length gives 30.
DCEQueryReply readDCEQueryReply(std::span<const std::uint8_t> reply);
// 1 byte: 1 success, 0 gives 29, 2 gives 6, others 30; any other length gives 30.
Outcome readDTESaveReply(std::span<const std::uint8_t> reply);

// ---- Transport failures -----------------------------------------------------------------------

// The result of a write or read on the dongle: the USB library's status (0 success), the text of
// that status, and the system error number that the status "Windows system error code." carries
// (1223 abandoned, 258 timed out, all bits set when the wait failed).
struct TransferResult {
    int status = 0;
    std::uint32_t systemError = 0;
    std::wstring statusText;
};

inline constexpr int systemErrorStatus = 12;

enum class Transfer {
    Write,
    Read,
    DCEQueryRead,  // a time-out here is a read fault, not a time-out
};

// 0 for a transfer that succeeded; else 29 for a write and 30 for a read, or 258 when the failure
// is a system error 258 (except for the read of a dongle-query reply).
Outcome transferOutcome(Transfer transfer, const TransferResult& transferResult);

// ---- Save requests ----------------------------------------------------------------------------

// 0 when a configuration is given and valid; else 87, and nothing may be sent.
Outcome checkSaveConfiguration(const TransmitterConfig* config);
Outcome checkSaveConfiguration(const KorrinConfig* config);

} // namespace wire
