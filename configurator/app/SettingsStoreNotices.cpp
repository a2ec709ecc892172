/*
 * Turns the outcome of the settings file's start-up check, and the result of the exit save, into
 * optional warning boxes; the caller shows whatever comes back.
 */
#include "configurator/app/SettingsStoreNotices.h"

#include "configurator/common/ProgramMessages.h"
#include "platform/kernel/Errors.h"

namespace ormid::settings_notices {

namespace {

using platform::registry::StoreCheck;

platform::qt::MessageBoxRequest warning(std::wstring text)
{
    // Every notice is a warning carrying the program's title.
    return {std::move(text), program_messages::kProgramTitle, platform::qt::MessageIcon::Warning};
}

} // namespace

std::optional<platform::qt::MessageBoxRequest> storeCheckNotice(const StoreCheck& check)
{
    // Unavailable, and any value not listed here, leaves the switch and gets the cannot-open text
    // below.
    switch (check.outcome) {
    case StoreCheck::Outcome::Ready: return std::nullopt;
    case StoreCheck::Outcome::Replaced:
        return warning(L"The settings file could not be read: " + program_messages::systemTextOrFallback(check.error) +
                       L"\n\nIt has been kept as\n" + check.damagedPath +
                       L"\nand a new settings file has been made in its place:\n" + check.path +
                       L"\n\nThe settings start from their defaults.");
    case StoreCheck::Outcome::Unavailable: break;
    }
    std::wstring text = L"The settings file cannot be opened or created:\n" + check.path + L"\n\n" +
                        program_messages::systemTextOrFallback(check.error) + L"\n\n";
    // The damaged copy is mentioned only when the check kept one.
    if (!check.damagedPath.empty())
        text += L"The damaged file has been kept as\n" + check.damagedPath + L"\n\n";
    return warning(text + L"Settings will not be kept when Configurator closes.");
}

std::optional<platform::qt::MessageBoxRequest> exitSaveNotice(std::uint32_t result, const std::wstring& path,
                                                              const StoreCheck& check)
{
    // After an Unavailable check the start-up notice already said that settings will not be kept,
    // so there is no second box; after a Replaced check a failed save is still reported.
    if (result == platform::ERROR_SUCCESS || check.outcome == StoreCheck::Outcome::Unavailable)
        return std::nullopt;
    return warning(L"The settings could not be saved to\n" + path + L"\n\n" +
                   program_messages::systemTextOrFallback(result) + L"\n\nThe changes made to them are lost.");
}

} // namespace ormid::settings_notices
