#include "platform/text/ErrorText.h"

#include "platform/kernel/Errors.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ormid::platform::text {

namespace {

struct ErrorEntry {
    std::uint32_t code;
    std::wstring_view text;
};

// The list of error numbers, ordered by number. Texts without their line end; it is added on the way
// out. A number whose text is empty has none.
constexpr ErrorEntry kErrors[] = {
#define ORMID_ERROR_CODE(name, number, text) {name, text},
#include "platform/kernel/ErrorCodes.def"
#undef ORMID_ERROR_CODE
};

static_assert(std::is_sorted(std::begin(kErrors), std::end(kErrors),
                             [](const ErrorEntry& a, const ErrorEntry& b) { return a.code < b.code; }),
              "the error table is looked up by binary search");

// A result of the Win32 facility (0x8007xxxx) carries an error number in its low word and has
// that number's text.
constexpr std::uint32_t kWin32FacilityMask = 0xFFFF0000;
constexpr std::uint32_t kWin32Facility = 0x80070000;

const ErrorEntry* find(std::uint32_t code)
{
    const auto it = std::lower_bound(std::begin(kErrors), std::end(kErrors), code,
                                     [](const ErrorEntry& entry, std::uint32_t value) { return entry.code < value; });
    return it != std::end(kErrors) && it->code == code ? it : nullptr;
}

} // namespace

std::wstring errorText(std::uint32_t code)
{
    const ErrorEntry* entry = find(code);
    if (!entry && (code & kWin32FacilityMask) == kWin32Facility)
        entry = find(code & ~kWin32FacilityMask);
    if (!entry || entry->text.empty())
        return {};
    std::wstring text(entry->text);
    text += L"\r\n";
    return text;
}

} // namespace ormid::platform::text
