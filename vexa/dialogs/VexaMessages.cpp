/*
 * Wraps the user-interaction service's message box in two fixed forms, an error with OK and a
 * question with Yes and No, and returns the service's answer unchanged.
 */
#include "vexa/dialogs/VexaMessages.h"

namespace ormid::vexa {

using platform::qt::MessageBoxRequest;
using platform::qt::MessageButtons;
using platform::qt::MessageIcon;

int errorBox(QWidget* owner, const std::wstring& text)
{
    return platform::qt::userInteraction().messageBox(
        owner, MessageBoxRequest{text, {}, MessageIcon::Error, MessageButtons::Ok});
}

int questionBox(QWidget* owner, const std::wstring& text)
{
    return platform::qt::userInteraction().messageBox(
        owner, MessageBoxRequest{text, {}, MessageIcon::Question, MessageButtons::YesNo});
}

} // namespace ormid::vexa
