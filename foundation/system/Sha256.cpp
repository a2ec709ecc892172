#include "foundation/system/Sha256.h"

#include <openssl/evp.h>

namespace kem::windows::system {

std::string sha256Hex(const void* data, int count)
{
    // A negative count is no size at all: refuse it rather than read far past the buffer.
    if (count < 0 || (count > 0 && data == nullptr))
        return {};

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, static_cast<std::size_t>(count), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};

    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0x0F];
    }
    return text;
}

} // namespace kem::windows::system
