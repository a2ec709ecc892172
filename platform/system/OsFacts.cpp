/*
 * Reads the uname fields and the first readable os-release file. The os-release text is parsed
 * line by line with shell-style unquoting, so quoted values containing blanks come through whole.
 */
#include "platform/system/OsFacts.h"

#include "platform/system/FileContents.h"
#include "platform/system/TextLines.h"
#include "platform/text/CodePage.h"

#include <sys/utsname.h>

namespace ormid::platform::system {

namespace {

// The value of an assignment in shell syntax: quotes removed, escapes resolved. An unquoted
// blank ends the value; an unterminated quote runs to the end of the line.
std::wstring unquoteShellValue(std::wstring_view text)
{
    // Quoted and unquoted pieces are concatenated, so 'a b'c gives "a bc". Inside double quotes a
    // backslash is dropped only before one of the four characters listed below, so "a\n" keeps
    // both the backslash and the n.
    std::wstring value;
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i++];
        if (c == L'\'') {
            const std::size_t close = text.find(L'\'', i);
            const std::size_t end = close == std::wstring_view::npos ? text.size() : close;
            value += text.substr(i, end - i);
            i = end == text.size() ? end : end + 1;
        } else if (c == L'"') {
            while (i < text.size() && text[i] != L'"') {
                if (text[i] == L'\\' && i + 1 < text.size() &&
                    std::wstring_view(L"\"\\$`").find(text[i + 1]) != std::wstring_view::npos)
                    ++i;
                value += text[i++];
            }
            // When the quote is unterminated, i already equals the size, so this step only pushes
            // i past it and the loop ends.
            ++i; // the closing quote
        } else if (c == L'\\') {
            if (i < text.size())
                value += text[i++];
        } else if (c == L' ' || c == L'\t') {
            break;
        } else {
            value += c;
        }
    }
    return value;
}

} // namespace

OsRelease parseOsRelease(std::wstring_view text)
{
    OsRelease release;
    while (!text.empty()) {
        const std::wstring_view line = trimBlanks(takeLine(text));

        const std::size_t equals = line.find(L'=');
        // A line without "=" is skipped. A repeated key overwrites the earlier value, so the last
        // assignment wins, and keys are compared case-sensitively.
        if (line.empty() || line.front() == L'#' || equals == std::wstring_view::npos)
            continue;
        const std::wstring_view key = line.substr(0, equals);
        std::wstring value = unquoteShellValue(line.substr(equals + 1));
        if (key == L"NAME")
            release.name = std::move(value);
        else if (key == L"VERSION_ID")
            release.versionId = std::move(value);
        else if (key == L"PRETTY_NAME")
            release.prettyName = std::move(value);
        else if (key == L"ID")
            release.id = std::move(value);
    }
    return release;
}

KernelVersion parseKernelRelease(std::wstring_view release)
{
    unsigned numbers[3] = {0, 0, 0};
    std::size_t i = 0;
    // Each number stops at the first non-digit. "6.1.0-18-amd64" gives 6, 1, 0 and "5.15" gives 5,
    // 15 and a patch of 0, while text starting with a non-digit gives all zeros.
    for (unsigned& number : numbers) {
        if (i >= release.size() || release[i] < L'0' || release[i] > L'9')
            break;
        while (i < release.size() && release[i] >= L'0' && release[i] <= L'9')
            number = number * 10 + static_cast<unsigned>(release[i++] - L'0');
        if (i >= release.size() || release[i] != L'.')
            break;
        ++i;
    }
    return {numbers[0], numbers[1], numbers[2]};
}

std::optional<OsFacts> readOsFacts()
{
    utsname names{};
    if (::uname(&names) != 0)
        return std::nullopt;
    OsFacts facts;
    facts.systemName = text::ansiToWide(names.sysname);
    facts.kernelRelease = text::ansiToWide(names.release);
    facts.machine = text::ansiToWide(names.machine);
    // The first file that can be read wins. When neither is readable, the release fields stay
    // empty and the facts are still returned.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (const auto contents = readFileContents(file)) {
            facts.release = parseOsRelease(text::ansiToWide(*contents));
            break;
        }
    }
    return facts;
}

} // namespace ormid::platform::system
