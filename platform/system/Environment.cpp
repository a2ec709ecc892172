#include "platform/system/Environment.h"

#include "platform/text/CodePage.h"

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace ormid::platform::system {

namespace {

std::optional<std::wstring> findVariable(std::wstring_view name)
{
    // Names never hold "=", so such a name matches nothing (the entry "A=B=C" is A, not A=B).
    if (name.empty() || name.find(L'=') != std::wstring_view::npos)
        return std::nullopt;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* separator = std::strchr(*entry, '=');
        if (!separator)
            continue;
        const std::string_view entryName(*entry, static_cast<std::size_t>(separator - *entry));
        if (text::equalsIgnoreCase(text::ansiToWide(entryName), name))
            return text::ansiToWide(separator + 1);
    }
    return std::nullopt;
}

bool isTemporaryFolderName(std::wstring_view name)
{
    return text::equalsIgnoreCase(name, L"TEMP") || text::equalsIgnoreCase(name, L"TMP");
}

} // namespace

std::optional<std::wstring> getEnvironmentVariable(std::wstring_view name)
{
    auto value = findVariable(name);
    if (isTemporaryFolderName(name) && (!value || value->empty())) {
        // The temporary folder always exists on the system's platform; here it is $TMPDIR or /tmp.
        const char* tmpdir = std::getenv("TMPDIR");
        return text::ansiToWide(tmpdir && *tmpdir ? tmpdir : "/tmp");
    }
    return value;
}

std::wstring expandEnvironmentStrings(std::wstring_view text)
{
    std::wstring result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        if (text[position] == L'%') {
            const std::size_t close = text.find(L'%', position + 1);
            if (close != std::wstring_view::npos) {
                if (const auto value = getEnvironmentVariable(text.substr(position + 1, close - position - 1))) {
                    result += *value;
                    position = close + 1;
                    continue;
                }
            }
        }
        // Not a reference to a defined variable: the character stays, and scanning goes on with the
        // next one, so the closing "%" of an undefined name may open a reference of its own.
        result += text[position++];
    }
    return result;
}

} // namespace ormid::platform::system
