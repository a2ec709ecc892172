/*
 * Joins continued lines, tracks whether the current section is [global], and keeps the last
 * workgroup setting found there. readSambaWorkgroup feeds it the file converted to wide text, and
 * lanGroup uses the fixed configuration path.
 */
#include "platform/system/Workgroup.h"

#include "platform/system/FileContents.h"
#include "platform/system/TextLines.h"
#include "platform/text/CodePage.h"

namespace ormid::platform::system {

namespace {

// A section or parameter name as Samba compares it: without blanks, upper-cased.
std::wstring canonicalName(std::wstring_view name)
{
    std::wstring result;
    for (const wchar_t c : name)
        if (c != L' ' && c != L'\t')
            result += c;
    // So "Work Group" and "workgroup" both become "WORKGROUP".
    return text::toUpper(result);
}

} // namespace

std::wstring parseSambaWorkgroup(std::wstring_view smbConf)
{
    std::wstring workgroup;
    bool inGlobal = false;
    while (!smbConf.empty()) {
        // One logical line: physical lines joined where one ends in "\".
        std::wstring line;
        for (;;) {
            std::wstring_view physical = takeLine(smbConf);
            // A "\" on the last line of the file has nothing to join and stays in the text.
            if (physical.empty() || physical.back() != L'\\' || smbConf.empty()) {
                line += physical;
                break;
            }
            physical.remove_suffix(1);
            line += physical;
        }

        const std::wstring_view content = trimBlanks(line);
        if (content.empty() || content.front() == L'#' || content.front() == L';')
            continue;
        if (content.front() == L'[') {
            const std::size_t close = content.find(L']');
            // A header without "]" leaves inGlobal false, while "[ global ]" counts because blanks
            // are dropped.
            inGlobal = close != std::wstring_view::npos && canonicalName(content.substr(1, close - 1)) == L"GLOBAL";
            continue;
        }
        const std::size_t equals = content.find(L'=');
        if (!inGlobal || equals == std::wstring_view::npos)
            continue;
        // The name is split at the first "=", so the value may itself contain "=" and is trimmed
        // on both sides.
        if (canonicalName(content.substr(0, equals)) == L"WORKGROUP")
            workgroup = trimBlanks(content.substr(equals + 1));
    }
    return workgroup;
}

std::wstring readSambaWorkgroup(const std::filesystem::path& smbConf)
{
    const auto contents = readFileContents(smbConf);
    return contents ? parseSambaWorkgroup(text::ansiToWide(*contents)) : std::wstring();
}

std::wstring lanGroup() { return readSambaWorkgroup(kSambaConfigFile); }

} // namespace ormid::platform::system
