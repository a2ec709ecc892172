#include "platform/system/FileContents.h"

#include <fstream>
#include <iterator>

namespace platform::system {

std::optional<std::string> readFileContents(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string contents((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        return std::nullopt;
    return contents;
}

} // namespace platform::system
