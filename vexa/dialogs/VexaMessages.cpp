#include "vexa/dialogs/VexaMessages.h"

#include "controls/AboutDlg.h"

#include "foundation/system/SystemHelpers.h"

namespace ormid::vexa {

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

} // namespace ormid::vexa
