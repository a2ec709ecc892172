/*
 * Checks when isReplyComplete treats a buffered dongle reply as whole, given the reply kind, the
 * bytes received so far, and the dongle's serial number and firmware revision. Fixed-size kinds
 * are judged by length alone. List replies are built from records whose byte 0 is an index and
 * byte 1 a count. The cases vary the record size by firmware (28 bytes for 0.002, 32 for 0.0021
 * and for the bootloader's "00000" with -1.0), add a stray leading byte, and truncate a record.
 */
#include "dongle/link/ReplyCompletion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using ormid::wire::isReplyComplete;
using ormid::wire::ReplyKind;

namespace {

// `indexes` records of `size` bytes, each with its index and the given count.
std::vector<std::uint8_t> records(std::size_t size, std::vector<int> indexes, int count, bool extraByte = false)
{
    // With extraByte set, one 0xAA byte comes before the first record, so every record is shifted
    // by one.
    std::vector<std::uint8_t> bytes;
    if (extraByte)
        bytes.push_back(0xAA);
    // Each record is zero-filled except bytes 0 and 1. For example, records(32, {0, 1}, 2) gives
    // 64 bytes: 00 02 followed by zeros, then 01 02 followed by zeros.
    for (const int index : indexes) {
        std::vector<std::uint8_t> record(size, 0);
        record[0] = static_cast<std::uint8_t>(index);
        record[1] = static_cast<std::uint8_t>(count);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

} // namespace

TEST(ReplyCompletionTest, FixedSizeRepliesAreWholeAtTheirLength)
{
    const std::vector<std::uint8_t> five(5, 0), six(6, 0), none;
    // A dongle query reply needs six bytes, so five is still short. For a transmitter save reply,
    // five bytes already completes it and none does not.
    EXPECT_FALSE(isReplyComplete(ReplyKind::DCEQuery, five, "12345", 0.0021f));
    EXPECT_TRUE(isReplyComplete(ReplyKind::DCEQuery, six, "12345", 0.0021f));
    EXPECT_FALSE(isReplyComplete(ReplyKind::DTESave, none, "12345", 0.0021f));
    EXPECT_TRUE(isReplyComplete(ReplyKind::DTESave, five, "12345", 0.0021f));
}

TEST(ReplyCompletionTest, ListIsWholeAtItsLastRecord)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* serial;
        float firmware;
        bool complete;
    };
    // Three whole records cut back to 48 bytes leave the first record and half of the second.
    std::vector<std::uint8_t> halfRecord = records(32, {0, 1, 2}, 3);
    halfRecord.resize(32 + 16);
    const Case cases[] = {
        {"empty", {}, "12345", 0.0021f, false},
        {"one of three (counted from 0)", records(32, {0}, 3), "12345", 0.0021f, false},
        {"three of three (counted from 0)", records(32, {0, 1, 2}, 3), "12345", 0.0021f, true},
        {"two of two (counted from 1)", records(32, {1, 2}, 2), "12345", 0.0021f, true},
        {"index 0 of count 0", records(32, {0}, 0), "12345", 0.0021f, true},
        {"a record and a half", halfRecord, "12345", 0.0021f, false},
        {"leading extra byte, two of two", records(32, {0, 1}, 2, true), "12345", 0.0021f, true},
        {"only the extra byte", {0xAA}, "12345", 0.0021f, false},
        {"28-byte records of an old dongle", records(28, {0, 1}, 2), "12345", 0.002f, true},
        {"32 bytes of an old dongle", records(32, {0}, 1), "12345", 0.002f, false},
        {"bootloader dongle uses 32 bytes", records(32, {0}, 1), "00000", -1.0f, true},
    };
    // The failing case's label is streamed with the check so that it names the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(c.complete, isReplyComplete(ReplyKind::DTEList, c.bytes, c.serial, c.firmware)) << c.what;
}
