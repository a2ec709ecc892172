#pragma once

// The SHA-256 digest of a byte buffer as text: 64 lower-case hexadecimal digits, two per digest
// byte in digest order, high nibble first. Callers compare it with a stored digest text.

#include <string>

namespace kem::windows::system {

// The digest of `count` bytes at `data`, hashed in one piece. Empty on any failure: a negative
// count, a null pointer with a positive count, or a failure of the digest implementation. Zero
// bytes give the digest of the empty message.
std::string sha256Hex(const void* data, int count);

} // namespace kem::windows::system
