/*
 * Turns the build's CONFIGURATOR_VERSION text into the program's version resource and registers it
 * once. parseVersionNumbers accepts exactly four dot-separated numbers.
 * configuratorVersionResource packs those numbers two to a 32-bit word and adds the string table.
 * registerConfiguratorVersion registers the result through a static.
 */
#include "controls/ProgramVersion.h"

#include <charconv>

#ifndef CONFIGURATOR_VERSION
#error "the build names the Configurator's version"
#endif

std::optional<std::array<std::uint16_t, 4>> parseVersionNumbers(std::string_view text)
{
    std::array<std::uint16_t, 4> numbers{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            // A dot must come before every number after the first; for example, "1.2.3" runs out
            // of text before the fourth.
            if (at == end || *at != '.')
                return std::nullopt;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc() || next == at)
            return std::nullopt;
        at = next;
    }
    if (at != end)
        return std::nullopt;
    return numbers;
}

VersionResource configuratorVersionResource()
{
    const std::string_view text = CONFIGURATOR_VERSION;
    const auto numbers = parseVersionNumbers(text).value_or(std::array<std::uint16_t, 4>{});
    VersionFixedInfo fixed;
    fixed.fileVersionMS = (std::uint32_t{numbers[0]} << 16) | numbers[1];
    fixed.fileVersionLS = (std::uint32_t{numbers[2]} << 16) | numbers[3];
    fixed.productVersionMS = fixed.fileVersionMS;
    fixed.productVersionLS = fixed.fileVersionLS;
    fixed.flagsMask = 0x3F; // every flag is meaningful; none is set in a release build
    fixed.type = 1;         // an application

    // The text is widened char by char, which keeps ASCII unchanged.
    const std::wstring version(text.begin(), text.end());
    VersionResource resource;
    resource.fixedInfo = fixed;
    resource.translations = {{0x0409, 1200}};
    resource.stringTables[L"040904B0"] = {
        {L"CompanyName", L"Ormid"},
        {L"FileDescription", L"Configurator"},
        {L"FileVersion", version},
        {L"InternalName", L"Configurator"},
        {L"LegalCopyright", L"Copyright (C) Ormid. All rights reserved."},
        {L"OriginalFileName", L"configurator"},
        {L"ProductName", L"Configurator"},
        {L"ProductVersion", version},
    };
    return resource;
}

void registerConfiguratorVersion()
{
    static const bool registered = registerProgramVersionResource(configuratorVersionResource());
    (void)registered;
}
