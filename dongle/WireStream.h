#pragma once

// Big-endian byte-stream helpers of the radio wire protocol. Floats travel as the four bytes of
// their IEEE 754 single-precision bit pattern, most significant first.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ormid::wire {

using Bytes = std::vector<std::uint8_t>;

// Reads values from the front of a byte sequence; each read consumes the bytes it takes. A read
// for which too few bytes are left leaves its target unchanged, consumes nothing and returns false.
class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    std::size_t remaining() const { return _bytes.size() - _offset; }

    [[nodiscard]] bool readU8(std::uint8_t& target);
    [[nodiscard]] bool readU16(std::uint16_t& target);
    [[nodiscard]] bool readU32(std::uint32_t& target);
    [[nodiscard]] bool readFloat(float& target);

private:
    std::span<const std::uint8_t> _bytes;
    std::size_t _offset = 0;
};

// Reads a field whose absence is not an error: with too few bytes left the target keeps its value.
// For records whose length the caller has checked, and for fields that may be cut off.
void readOrKeep(WireReader& reader, std::uint8_t& target);
void readOrKeep(WireReader& reader, std::uint16_t& target);
void readOrKeep(WireReader& reader, float& target);

void appendU16(Bytes& bytes, std::uint16_t value);
void appendU32(Bytes& bytes, std::uint32_t value);
void appendFloat(Bytes& bytes, float value);

} // namespace ormid::wire
