/*
 * Decides from a reply's byte count, and for transmitter lists from each record's index and count
 * bytes, whether the bytes read so far form a whole reply. The record size comes from the dongle's
 * serial and firmware.
 */
#include "dongle/link/ReplyCompletion.h"

#include "dongle/WireProtocol.h"

namespace ormid::wire {

namespace {

// Example with 8-byte records: 17 bytes drop their first byte and become two records. Record k's
// index is at byte k*8 and its count at byte k*8+1, both read as signed. With a count of 2 the
// second record (k=1) ends the list, and so does any record whose index is at least its count.
bool isListComplete(std::span<const std::uint8_t> bytes, std::size_t recordSize)
{
    // A single extra byte ahead of the records is skipped.
    if (bytes.size() % recordSize == 1)
        bytes = bytes.subspan(1);
    if (bytes.empty() || bytes.size() % recordSize != 0)
        return false;
    const std::size_t records = bytes.size() / recordSize;
    for (std::size_t k = 0; k < records; ++k) {
        const auto index = static_cast<std::int8_t>(bytes[k * recordSize]);
        const auto count = static_cast<std::int8_t>(bytes[k * recordSize + 1]);
        if (index >= count || static_cast<int>(k) + 1 >= count)
            return true;
    }
    return false;
}

} // namespace

bool isReplyComplete(ReplyKind kind, std::span<const std::uint8_t> bytes, std::string_view dongleSerial,
                     float dongleFirmware)
{
    switch (kind) {
    case ReplyKind::DCEQuery: return bytes.size() >= kDceQueryReplySize;
    case ReplyKind::DTESave: return bytes.size() >= kDteSaveReplySize;
    case ReplyKind::DTEList: return isListComplete(bytes, dteRecordSize(dongleSerial, dongleFirmware));
    }
    // A kind outside the switch counts as whole.
    return true;
}

} // namespace ormid::wire
