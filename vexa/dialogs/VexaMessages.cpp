#include "vexa/dialogs/VexaMessages.h"

#include "foundation/system/FormatString.h"
#include "foundation/system/SystemHelpers.h"

namespace vexa {

using platform::qt::MessageBoxRequest;
using platform::qt::MessageButtons;
using platform::qt::MessageIcon;

std::wstring applicationTitle() { return kem::windows::system::loadResourceString(kApplicationTitleId); }

int errorBox(QWidget* owner, const std::wstring& text)
{
    return platform::qt::userInteraction().messageBox(
        owner, MessageBoxRequest{text, applicationTitle(), MessageIcon::Error, MessageButtons::Ok});
}

int questionBox(QWidget* owner, const std::wstring& text)
{
    return platform::qt::userInteraction().messageBox(
        owner, MessageBoxRequest{text, applicationTitle(), MessageIcon::Question, MessageButtons::YesNo});
}

std::wstring linkErrorText(const std::wstring& heading, std::uint32_t error)
{
    std::wstring system = kem::windows::system::systemErrorText(error);
    while (!system.empty() && (system.back() == L'\n' || system.back() == L'\r'))
        system.pop_back();
    if (system.empty())
        system = L"Unable to format message from system.";
    return heading + kem::windows::system::formatString(L"Encountered error [%d]:\n\n\t", static_cast<int>(error)) +
           system;
}

} // namespace vexa
