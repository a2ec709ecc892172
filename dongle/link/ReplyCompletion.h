#pragma once

// Whether the bytes of a reply received so far make the whole reply. A reply may reach the host in
// several pieces; the messaging thread keeps reading until this holds or the line stays quiet.

#include <cstdint>
#include <span>
#include <string_view>

namespace ormid::wire {

enum class ReplyKind {
    DCEQuery, // 6 bytes
    DTESave,  // 1 byte
    DTEList,  // whole transmitter records, possibly after one extra byte
};

// A transmitter list is whole when its records (of the dongle's record size) end at a record whose
// index is not below its count, or when it holds as many records as they count. A list whose length
// fits no whole number of records is not whole yet.
bool isReplyComplete(ReplyKind kind, std::span<const std::uint8_t> bytes, std::string_view dongleSerial,
                     float dongleFirmware);

} // namespace ormid::wire
