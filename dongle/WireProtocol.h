#pragma once

// The radio wire protocol between the PC, the USB radio dongle and the transmitters in its range:
// the bytes of every request, the record size a dongle uses, the splitting of a transmitter-list
// reply, the decoding of the dongle-query and save replies, and the result code of every outcome.
// Pure functions: the messaging thread writes the requests, reads the replies, passes the bytes
// here and logs the lines it gets back.

#include "dongle/ProtocolLog.h"
#include "dongle/WireStream.h"
#include "platform/kernel/Errors.h"
#include "platform/usbxpress/UsbXpress.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TransmitterConfig;
class KorrinConfig;

namespace ormid::wire {

// Result codes of the exchanges (Windows error numbers, platform/kernel/Errors.h):
// - ERROR_SUCCESS: done;
// - ERROR_INVALID_HANDLE: the transmitter refused a save (answered kSaveRefused);
// - ERROR_NOT_READY: no dongle is open;
// - ERROR_WRITE_FAULT: a write failed, or the transmitter did not take a save (kSaveFailed);
// - ERROR_READ_FAULT: a read failed, or a reply had an unexpected length or answer;
// - ERROR_INVALID_PARAMETER: no configuration, or an invalid one, to save;
// - WAIT_TIMEOUT: no reply in time.

// A result with the lines to log about it, in order.
struct Outcome {
    std::uint32_t result = platform::ERROR_SUCCESS;
    LogLines log;
};

// ---- Requests ---------------------------------------------------------------------------------

Bytes dceQueryRequest();            // reply: 6 bytes
Bytes dceEnableBootloaderRequest(); // no reply
Bytes dteListQueryRequest();        // reply: 0 or more transmitter records
// The new serial number as a USB string descriptor: length byte 2 + 2n (low 8 bits), type 03, then
// each character's byte followed by 00. No reply.
Bytes dceSerialNumberSaveRequest(std::string_view serialNumber);
// 31 bytes: the request, 00 00, the transmitter's serial number and the 22-byte configuration
// body. Reply: 1 byte.
Bytes dteSaveRequest(std::uint16_t serialNumber, const TransmitterConfig& config);
Bytes dteSaveRequest(std::uint16_t serialNumber, const KorrinConfig& config);
Bytes dceResetRequest(); // no reply

// ---- Dongle generations -----------------------------------------------------------------------

// From this dongle firmware revision on, transmitter records are 32 bytes instead of 28 and the
// bootloader command is allowed. Revisions travel as single-precision floats and are compared as
// such, so a dongle or transmitter that reports the float 0.0021 counts as 0.0021.
inline constexpr float kLongRecordFirmware = 0.0021f;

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
    // the poll ends with ERROR_SUCCESS and the known transmitters stay as they are.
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
    std::uint32_t result = platform::ERROR_SUCCESS;
    float firmwareRevision = 0.0f; // when the result is ERROR_SUCCESS
    LogLines log;
};

// The length of a dongle query reply.
inline constexpr std::size_t kDceQueryReplySize = 6;

// 6 bytes: a 16-bit value (not used) and the firmware revision; any other length gives
// ERROR_READ_FAULT.
[[nodiscard]] DCEQueryReply readDCEQueryReply(std::span<const std::uint8_t> reply);

// The transmitter's one-byte answer to a save.
inline constexpr std::uint8_t kSaveFailed = 0; // no such transmitter, or the save did not take
inline constexpr std::uint8_t kSaveDone = 1;
inline constexpr std::uint8_t kSaveRefused = 2;
// The length of a transmitter save reply.
inline constexpr std::size_t kDteSaveReplySize = 1;

// 1 byte: kSaveDone gives ERROR_SUCCESS, kSaveFailed ERROR_WRITE_FAULT, kSaveRefused
// ERROR_INVALID_HANDLE, any other answer ERROR_READ_FAULT; any other length gives ERROR_READ_FAULT.
[[nodiscard]] Outcome readDTESaveReply(std::span<const std::uint8_t> reply);

// ---- Transport failures -----------------------------------------------------------------------

// The result of a write or read on the dongle: the USB library's status (status::kSuccess, or a
// failure), the text of that status, and the system error number that the status kSystemErrorCode
// carries (ERROR_CANCELLED abandoned, WAIT_TIMEOUT timed out, WAIT_FAILED when the wait failed).
struct TransferResult {
    int status = platform::usbxpress::status::kSuccess;
    std::uint32_t systemError = platform::ERROR_SUCCESS;
    std::wstring statusText;
};

enum class Transfer {
    Write,
    Read,
    DCEQueryRead, // a time-out here is a read fault, not a time-out
};

// ERROR_SUCCESS for a transfer that succeeded; else ERROR_WRITE_FAULT for a write and
// ERROR_READ_FAULT for a read, or WAIT_TIMEOUT when the failure is the system error WAIT_TIMEOUT
// (except for the read of a dongle-query reply).
[[nodiscard]] Outcome transferOutcome(Transfer transfer, const TransferResult& transferResult);

// ---- Save requests ----------------------------------------------------------------------------

// ERROR_SUCCESS when a configuration is given and valid; else ERROR_INVALID_PARAMETER, and nothing
// may be sent.
[[nodiscard]] Outcome checkSaveConfiguration(const TransmitterConfig* config);
[[nodiscard]] Outcome checkSaveConfiguration(const KorrinConfig* config);

} // namespace ormid::wire
