/*
 * Keeps a process-wide, mutex-guarded registry of version resources keyed by canonical path.
 * CFileVersionInfo reads a resource from that registry, or one it is given. Reading takes the
 * fixed information, picks a translation by the user's language and copies the known keys from
 * that translation's string table. Every reading method resets first, so a failed or partial read
 * leaves zeros and no strings.
 */
#include "controls/CFileVersionInfo.h"

#include "foundation/system/FormatString.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <mutex>
#include <utility>

namespace {

struct VersionResources {
    std::mutex lock;
    std::map<std::wstring, VersionResource> byPath;
};

VersionResources& versionResources()
{
    // A function-local static is constructed on first use, so registration works even during other
    // static initialisation.
    static VersionResources resources;
    return resources;
}

// The path a file is registered under: absolute, links resolved when the file exists.
std::wstring canonicalPath(const std::wstring& path)
{
    const QFileInfo file(QString::fromStdWString(path));
    const QString canonical = file.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; the absolute path keeps
    // registration and lookup on the same key.
    return (canonical.isEmpty() ? file.absoluteFilePath() : canonical).toStdWString();
}

std::optional<VersionResource> findVersionResource(const std::wstring& path)
{
    VersionResources& resources = versionResources();
    std::lock_guard guard(resources.lock);
    const auto it = resources.byPath.find(canonicalPath(path));
    if (it == resources.byPath.end())
        return std::nullopt;
    return it->second;
}

// These helpers split a 32-bit word: 0x00020005 gives high word 2 and low word 5.
std::uint16_t highWord(std::uint32_t value) { return static_cast<std::uint16_t>(value >> 16); }
std::uint16_t lowWord(std::uint32_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

std::uint16_t versionWord(std::uint32_t most, std::uint32_t least, int index)
{
    switch (index) {
    case 0: return highWord(most);
    case 1: return lowWord(most);
    case 2: return highWord(least);
    case 3: return lowWord(least);
    // An index outside 0..3 yields 0 rather than failing.
    default: return 0;
    }
}

// Primary language ids of the locale's languages; the sublanguage is the default one (1).
struct LanguageId {
    QLocale::Language language;
    std::uint16_t primary;
};
constexpr LanguageId kLanguageIds[] = {
    {QLocale::Chinese, 0x04},   {QLocale::Czech, 0x05},      {QLocale::Danish, 0x06},
    {QLocale::German, 0x07},    {QLocale::Greek, 0x08},      {QLocale::English, 0x09},
    {QLocale::Spanish, 0x0A},   {QLocale::Finnish, 0x0B},    {QLocale::French, 0x0C},
    {QLocale::Hungarian, 0x0E}, {QLocale::Italian, 0x10},    {QLocale::Japanese, 0x11},
    {QLocale::Korean, 0x12},    {QLocale::Dutch, 0x13},      {QLocale::NorwegianBokmal, 0x14},
    {QLocale::Polish, 0x15},    {QLocale::Portuguese, 0x16}, {QLocale::Russian, 0x19},
    {QLocale::Swedish, 0x1D},   {QLocale::Turkish, 0x1F},
};

} // namespace

bool registerVersionResource(const std::wstring& path, VersionResource resource)
{
    VersionResources& resources = versionResources();
    std::lock_guard guard(resources.lock);
    // emplace leaves an existing entry untouched and returns false, so the first registration of a
    // path wins.
    return resources.byPath.emplace(canonicalPath(path), std::move(resource)).second;
}

std::wstring programPath() { return QCoreApplication::applicationFilePath().toStdWString(); }

bool registerProgramVersionResource(VersionResource resource)
{
    return registerVersionResource(programPath(), std::move(resource));
}

std::optional<VersionTranslation> chooseTranslation(const std::vector<VersionTranslation>& translations,
                                                    std::uint16_t userLanguage)
{
    if (translations.empty())
        return std::nullopt;
    // The first matching pass wins: user language, then 0, then 9. When userLanguage is itself 0
    // the first two passes match the same entries.
    for (const std::uint16_t wanted : {userLanguage, std::uint16_t{0}, std::uint16_t{9}})
        for (const VersionTranslation& translation : translations)
            if (translation.language == wanted)
                return translation;
    return translations.front();
}

std::uint16_t userDefaultLanguage()
{
    const QLocale::Language language = QLocale::system().language();
    for (const LanguageId& entry : kLanguageIds)
        if (entry.language == language)
            return static_cast<std::uint16_t>((1 << 10) | entry.primary);
    return 0;
}

const std::vector<std::wstring>& CFileVersionInfo::stringKeys()
{
    static const std::vector<std::wstring> kKeys = {
        L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",    L"LegalCopyright", L"OriginalFileName",
        L"ProductName", L"ProductVersion",  L"Comments",    L"LegalTrademarks", L"PrivateBuild",   L"SpecialBuild",
    };
    return kKeys;
}

void CFileVersionInfo::reset()
{
    // Every word is zeroed, including the signature and structure version, unlike a default
    // VersionFixedInfo.
    _fixed = VersionFixedInfo{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    _strings.clear();
}

bool CFileVersionInfo::Create(const std::wstring& path)
{
    // The reset comes before the lookup, so a false return leaves nothing from an earlier read.
    reset();
    const std::optional<VersionResource> resource = findVersionResource(path);
    if (!resource)
        return false;
    read(*resource, userDefaultLanguage());
    return true;
}

bool CFileVersionInfo::Create() { return Create(programPath()); }

void CFileVersionInfo::read(const VersionResource& resource, std::uint16_t userLanguage)
{
    reset();
    if (resource.fixedInfo)
        _fixed = *resource.fixedInfo;
    const std::optional<VersionTranslation> translation = chooseTranslation(resource.translations, userLanguage);
    if (!translation)
        return;
    // The block name is the hex language then code page: language 0x0409 with code page 0x04E4
    // gives "040904E4".
    const std::wstring block =
        kem::windows::system::formatString(L"%04X%04X", translation->language, translation->codePage);
    const auto table = resource.stringTables.find(block);
    if (table == resource.stringTables.end())
        return;
    // Only the twelve known keys are copied; other keys in the table are ignored, and missing ones
    // stay absent.
    for (const std::wstring& key : stringKeys()) {
        const auto value = table->second.find(key);
        if (value != table->second.end())
            _strings[key] = value->second;
    }
}

std::uint16_t CFileVersionInfo::fileVersion(int index) const
{
    return versionWord(_fixed.fileVersionMS, _fixed.fileVersionLS, index);
}

std::uint16_t CFileVersionInfo::productVersion(int index) const
{
    return versionWord(_fixed.productVersionMS, _fixed.productVersionLS, index);
}

std::wstring CFileVersionInfo::string(std::wstring_view key) const
{
    // The map's transparent comparator lets the string_view key be looked up without building a
    // std::wstring.
    const auto it = _strings.find(key);
    return it == _strings.end() ? std::wstring() : it->second;
}
