// Fuzz target: registry key paths, as settings keys, command lines and stored profiles give them;
// the input is the path in UTF-8. It is split as the foundation's key path, then opened and created
// below HKEY_CURRENT_USER in a store of the run's own.

#include "FuzzSupport.h"

#include "foundation/system/RegKeyPath.h"
#include "platform/kernel/Errors.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"

#include <cstdlib>
#include <locale>

namespace reg = ormid::platform::registry;
using kem::windows::system::RegKeyPath;

namespace {

void checkKeyPath(const std::wstring& text)
{
    const RegKeyPath path(text);
    FUZZ_CHECK(path.name.find(L'\\') == std::wstring::npos);
    // A path reads back as itself, unless its text ends in white space that reading drops (a name
    // may end in a blank, as "name \" gives it).
    const std::wstring full = path.fullPath();
    const std::locale locale;
    if (full.empty() || (!std::isspace(full.front(), locale) && !std::isspace(full.back(), locale)))
        FUZZ_CHECK(RegKeyPath(full).sameAs(path));
    FUZZ_CHECK(path.isPrefixOf(RegKeyPath(path.fullPath(), L"Child")));
    if (!path.empty())
        FUZZ_CHECK(RegKeyPath::relativePath(path, RegKeyPath(path.fullPath(), L"Child")) == L"Child");
}

void checkRegistry(const std::wstring& text)
{
    static const bool storeSet = [] {
        return ::setenv(reg::kRegistryFileVariable, ormid::fuzzing::scratchFile("registry.db").c_str(), 1) == 0;
    }();
    FUZZ_CHECK(storeSet);
    reg::KeyHandle opened;                                                   // stays empty when the open fails
    (void)reg::openKey(reg::HKEY_CURRENT_USER, text, reg::KEY_READ, opened); // any path may be refused
    const reg::UniqueKey openedOwner(opened);
    reg::KeyHandle created;
    if (reg::createKey(reg::HKEY_CURRENT_USER, text, L"", 0, reg::KEY_ALL_ACCESS, created) !=
        ormid::platform::ERROR_SUCCESS)
        return;
    const reg::UniqueKey owned(created);
    // What was created opens again by the same path.
    reg::KeyHandle reopened;
    FUZZ_CHECK(reg::openKey(reg::HKEY_CURRENT_USER, text, reg::KEY_READ, reopened) == ormid::platform::ERROR_SUCCESS);
    const reg::UniqueKey reopenedOwner(reopened);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = ormid::platform::text::ansiToWide(ormid::fuzzing::text(data, size));
    checkKeyPath(text);
    checkRegistry(text);
    return 0;
}
