/*
 * Looks up the program's registered string entries by id, and hands Windows error numbers to the
 * platform's error-text routine.
 */
#include "foundation/system/SystemHelpers.h"

#include "platform/text/ErrorText.h"

namespace kem::windows::system {

std::wstring loadResourceString(std::uint32_t id)
{
    const StringResource* entry = StringResource::find(id);
    return entry ? entry->text : std::wstring();
}

std::wstring systemErrorText(std::uint32_t error) { return ormid::platform::text::errorText(error); }

} // namespace kem::windows::system
