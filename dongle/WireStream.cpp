/*
 * Implements the big-endian reads and appends. WireReader keeps an offset into its span and checks
 * what remains before touching it, so a failed read leaves both the offset and the target alone.
 * readFloat reuses readU32. The append functions emit bytes most significant first, in the same
 * order the reads take them, so an appended value reads back unchanged.
 */
#include "dongle/WireStream.h"

#include <bit>

namespace ormid::wire {

bool WireReader::readU8(std::uint8_t& target)
{
    if (remaining() < 1)
        return false;
    target = _bytes[_offset++];
    return true;
}

bool WireReader::readU16(std::uint16_t& target)
{
    if (remaining() < 2)
        return false;
    // Bytes 0x12 0x34 give 0x1234.
    target = static_cast<std::uint16_t>((_bytes[_offset] << 8) | _bytes[_offset + 1]);
    _offset += 2;
    return true;
}

bool WireReader::readU32(std::uint32_t& target)
{
    if (remaining() < 4)
        return false;
    // Each byte is widened to 32 bits before shifting, so a first byte of 0x80 or more lands in
    // the top bit of an unsigned value rather than of an int.
    target = (static_cast<std::uint32_t>(_bytes[_offset]) << 24) |
             (static_cast<std::uint32_t>(_bytes[_offset + 1]) << 16) |
             (static_cast<std::uint32_t>(_bytes[_offset + 2]) << 8) | static_cast<std::uint32_t>(_bytes[_offset + 3]);
    _offset += 4;
    return true;
}

bool WireReader::readFloat(float& target)
{
    std::uint32_t bits = 0;
    if (!readU32(bits))
        return false;
    // The four bytes are taken as the float's bit pattern, for example 0x3F800000 gives 1.0f.
    target = std::bit_cast<float>(bits);
    return true;
}

// The reader's answer says only whether the bytes were there; a field left as it was is the answer.
void readOrKeep(WireReader& reader, std::uint8_t& target) { (void)reader.readU8(target); }
void readOrKeep(WireReader& reader, std::uint16_t& target) { (void)reader.readU16(target); }
void readOrKeep(WireReader& reader, float& target) { (void)reader.readFloat(target); }

void appendU16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

void appendU32(Bytes& bytes, std::uint32_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value >> 24));
    bytes.push_back(static_cast<std::uint8_t>(value >> 16));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

void appendFloat(Bytes& bytes, float value) { appendU32(bytes, std::bit_cast<std::uint32_t>(value)); }

} // namespace ormid::wire
