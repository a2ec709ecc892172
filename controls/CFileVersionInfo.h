#pragma once

// The version resource of a file: its fixed information (file and product version, flags, type,
// date) and the strings of one of its translations.
//
// Executables here carry no version resource of their own, so version resources are records of
// ours, registered for a file path; a program registers its own build's facts for the running
// executable with registerProgramVersionResource at start-up.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fixed file information: 13 32-bit words, 52 bytes.
struct VersionFixedInfo {
    std::uint32_t signature = 0xFEEF04BD;
    std::uint32_t structVersion = 0x00010000;
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
    std::uint32_t flagsMask = 0;
    std::uint32_t flags = 0;
    std::uint32_t os = 0;
    std::uint32_t type = 0;
    std::uint32_t subtype = 0;
    std::uint32_t dateMS = 0;
    std::uint32_t dateLS = 0;
};
static_assert(sizeof(VersionFixedInfo) == 52);

// A language (a language id: primary language in the low 10 bits, sublanguage above) and code page.
struct VersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
    friend bool operator==(const VersionTranslation&, const VersionTranslation&) = default;
};

struct VersionResource {
    // Nothing when the resource holds no fixed information of the right size.
    std::optional<VersionFixedInfo> fixedInfo;
    std::vector<VersionTranslation> translations;
    // The string tables, by translation block name ("%04X%04X": language, code page), then by key.
    std::map<std::wstring, std::map<std::wstring, std::wstring>> stringTables;
};

// Registers the version resource of a file (the first registration of a path is kept).
[[nodiscard]] bool registerVersionResource(const std::wstring& path, VersionResource resource);
// Registers the version resource of the running executable.
[[nodiscard]] bool registerProgramVersionResource(VersionResource resource);
// The path of the running executable.
std::wstring programPath();

// The translation whose strings are read: the one in the user's language, else language 0, else
// language 9, else the first; nothing when there is none.
std::optional<VersionTranslation> chooseTranslation(const std::vector<VersionTranslation>& translations,
                                                    std::uint16_t userLanguage);
// The user's default language id (from the locale); 0 when it has none.
std::uint16_t userDefaultLanguage();

class CFileVersionInfo {
public:
    // The twelve strings read, in this order.
    static const std::vector<std::wstring>& stringKeys();

    // Reads the version resource of a file; false (with nothing read) when it has none.
    [[nodiscard]] bool Create(const std::wstring& path);
    // Reads the version resource of the running executable.
    [[nodiscard]] bool Create();

    const VersionFixedInfo& fixedInfo() const { return _fixed; }
    // The four words of the file version (0 major, 1 minor, 2 release, 3 build); 0 outside 0..3.
    std::uint16_t fileVersion(int index) const;
    std::uint16_t productVersion(int index) const;

    // One of the twelve strings by key; empty when the resource does not have it.
    std::wstring string(std::wstring_view key) const;
    std::wstring companyName() const { return string(L"CompanyName"); }
    std::wstring fileDescription() const { return string(L"FileDescription"); }
    std::wstring fileVersionText() const { return string(L"FileVersion"); }
    std::wstring internalName() const { return string(L"InternalName"); }
    std::wstring legalCopyright() const { return string(L"LegalCopyright"); }
    std::wstring originalFileName() const { return string(L"OriginalFileName"); }
    std::wstring productName() const { return string(L"ProductName"); }
    std::wstring productVersionText() const { return string(L"ProductVersion"); }
    std::wstring comments() const { return string(L"Comments"); }
    std::wstring legalTrademarks() const { return string(L"LegalTrademarks"); }
    std::wstring privateBuild() const { return string(L"PrivateBuild"); }
    std::wstring specialBuild() const { return string(L"SpecialBuild"); }

    // Reads from a given resource with a given user language (what Create does after finding it).
    void read(const VersionResource& resource, std::uint16_t userLanguage);

private:
    void reset();

    VersionFixedInfo _fixed{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::map<std::wstring, std::wstring, std::less<>> _strings;
};
