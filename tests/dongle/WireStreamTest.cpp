/*
 * Checks the big-endian reader and append helpers: each read moves on only when it succeeds, and a
 * read short of bytes leaves both its target and the position alone.
 */
#include "dongle/WireStream.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

using ormid::wire::Bytes;
using ormid::wire::WireReader;

TEST(WireStream, ReadsBigEndianAndConsumes)
{
    // 3B 09 A0 27 read as a u32 is 990486567, and 41 8C 9F BE read as a float is 17.578f.
    const Bytes bytes{0x7F, 0x12, 0x34, 0x3B, 0x09, 0xA0, 0x27, 0x41, 0x8C, 0x9F, 0xBE};
    WireReader reader(bytes);
    std::uint8_t u8 = 0;
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    float f = 0.0f;
    ASSERT_TRUE(reader.readU8(u8));
    ASSERT_TRUE(reader.readU16(u16));
    ASSERT_TRUE(reader.readU32(u32));
    ASSERT_TRUE(reader.readFloat(f));
    EXPECT_EQ(u8, 0x7F);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 990486567u); // the bits of the float 0.0021
    EXPECT_EQ(f, 17.578f);
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(WireStream, ShortReadLeavesTargetAndConsumesNothing)
{
    const Bytes three{0xAA, 0xBB, 0xCC};
    WireReader reader(three);
    std::uint32_t u32 = 7;
    float f = 1.5f;
    // With three bytes left, a four-byte u32 and a float both fail.
    EXPECT_FALSE(reader.readU32(u32));
    EXPECT_FALSE(reader.readFloat(f));
    EXPECT_EQ(u32, 7u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(reader.remaining(), 3u);

    std::uint16_t u16 = 0;
    ASSERT_TRUE(reader.readU16(u16));
    EXPECT_EQ(u16, 0xAABB);
    u16 = 9;
    // After a two-byte read, the one remaining byte is too few for a u16.
    EXPECT_FALSE(reader.readU16(u16));
    EXPECT_EQ(u16, 9);
    EXPECT_EQ(reader.remaining(), 1u);

    std::uint8_t u8 = 0;
    ASSERT_TRUE(reader.readU8(u8));
    EXPECT_EQ(u8, 0xCC);
    u8 = 5;
    EXPECT_FALSE(reader.readU8(u8));
    EXPECT_EQ(u8, 5);
}

TEST(WireStream, AppendsBigEndian)
{
    // Appends go after the existing 0xEE: 0x012C gives 01 2C, and 50.0f gives 42 48 00 00.
    Bytes bytes{0xEE};
    ormid::wire::appendU16(bytes, 0x012C);
    ormid::wire::appendU32(bytes, 0x01020304);
    ormid::wire::appendFloat(bytes, 50.0f);
    EXPECT_EQ(bytes, (Bytes{0xEE, 0x01, 0x2C, 0x01, 0x02, 0x03, 0x04, 0x42, 0x48, 0x00, 0x00}));
}

} // namespace
