/*
 * Checks sha256Hex, which hashes a pointer and an int byte count into a hex string. The tests
 * cover known digests, an empty input, and a count that is honoured exactly even across NUL bytes.
 * They also cover invalid arguments giving the empty string, and output that is always 64
 * lower-case hex digits.
 */
#include "foundation/system/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kem::windows::system::sha256Hex;

// Passes the string's full byte count, so embedded NULs are hashed too.
std::string digestOf(const std::string& bytes) { return sha256Hex(bytes.data(), static_cast<int>(bytes.size())); }

TEST(Sha256Test, PublishedDigests)
{
    // The test vectors of FIPS 180-4.
    EXPECT_EQ(digestOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(digestOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes span many 64-byte blocks, testing the running state across blocks.
    EXPECT_EQ(digestOf(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256Test, ZeroBytesGiveTheDigestOfTheEmptyMessage)
{
    const std::string empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    // With a zero count the pointer is not used, so even null gives the empty message's digest.
    EXPECT_EQ(sha256Hex("ignored", 0), empty);
    EXPECT_EQ(sha256Hex(nullptr, 0), empty);
}

TEST(Sha256Test, CountIsTheNumberOfBytesHashed)
{
    const std::string withNul("ab\0c", 4);
    EXPECT_NE(digestOf(withNul), digestOf("ab"));
    // Only the first count bytes are read: 3 of "abcdef" hash as "abc".
    EXPECT_EQ(sha256Hex("abcdef", 3), digestOf("abc"));
}

TEST(Sha256Test, InvalidBuffersGiveTheEmptyString)
{
    // Any negative count, down to the smallest int, and a null pointer with a positive count give
    // an empty string instead of a digest.
    EXPECT_EQ(sha256Hex("abc", -1), "");
    EXPECT_EQ(sha256Hex("abc", -2147483647 - 1), "");
    EXPECT_EQ(sha256Hex(nullptr, 3), "");
}

TEST(Sha256Test, DigitsAreLowerCaseHexadecimal)
{
    // The inputs include the empty string and bytes with the high bit set.
    for (const std::string& input : std::vector<std::string>{"", "abc", "ZQConfig", std::string(300, '\xFF')}) {
        const std::string digest = digestOf(input);
        ASSERT_EQ(digest.size(), 64u);
        EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;
    }
    // Upper-case digits do not match, because the comparison is exact.
    EXPECT_NE(digestOf("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
}

} // namespace
