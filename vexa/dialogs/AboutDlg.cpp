/*
 * Builds the About box from a fixed table of three static lines and an OK button, then fills the
 * lines in OnInitDialog. The title comes from applicationTitle, and the version line and legal
 * notice come from the program's version resource. The web line's own template text becomes the
 * target of a hyperlink label that replaces it.
 */
#include "vexa/dialogs/AboutDlg.h"

#include "vexa/dialogs/VexaMessages.h"

#include "configurator/controls/CFileVersionInfo.h"
#include "configurator/controls/CHyperLink.h"
#include "foundation/system/FormatString.h"
#include "platform/qt/Controls.h"

#include <QLabel>

namespace vexa {

using platform::qt::ControlClass;

const platform::qt::DialogTemplate& aboutTemplate()
{
    // The table is built on the first call and shared by every AboutDlg after that.
    static const platform::qt::DialogTemplate table{
        L"110",
        L"About",
        {236, 70},
        L"MS Shell Dlg",
        8,
        platform::qt::DialogStyle::ModalFrame | platform::qt::DialogStyle::Caption |
            platform::qt::DialogStyle::SystemMenu,
        {{AboutDlg::kVersion, ControlClass::Static, L"", {10, 10, 216, 8}},
         {AboutDlg::kLegalNotice, ControlClass::Static, L"", {10, 22, 216, 8}},
         {AboutDlg::kWebLink, ControlClass::Static, L"www.ormid.com", {10, 34, 120, 8}},
         {platform::qt::IDOK,
          ControlClass::Button,
          L"OK",
          {179, 50, 50, 14},
          platform::qt::ControlStyle::DefaultButton}}};
    return table;
}

AboutDlg::AboutDlg(QWidget* parent) : Dialog(aboutTemplate(), parent) {}

bool AboutDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    const std::wstring title = applicationTitle();
    setWindowTitle(QString::fromStdWString(L"About " + title));
    CFileVersionInfo version;
    version.Create();
    // The four file-version parts fill the dotted number and the build field. For example, parts
    // 2, 1, 0 and 57 give "<title> Version 2.1.0  Build 57 ", ending in a space because the last
    // %s takes an empty text.
    platform::qt::setWindowText(
        *control(kVersion),
        kem::windows::system::formatString(L"%s Version %u.%u.%u  Build %u %s", title, unsigned{version.fileVersion(0)},
                                           unsigned{version.fileVersion(1)}, unsigned{version.fileVersion(2)},
                                           unsigned{version.fileVersion(3)}, L""));
    platform::qt::setWindowText(*control(kLegalNotice), version.legalCopyright());
    const std::wstring address = platform::qt::windowText(*control(kWebLink));
    CHyperLink::replace(controlAs<QLabel>(kWebLink), L"http://" + address);
    return true;
}

} // namespace vexa
