/*
 * Builds and fills the About dialog. aboutTemplate lays out the icon, the version line, the legal
 * notice, the web link and two buttons, and the constructor wires the System Info button to
 * OnSystemInfo. OnInitDialog fills the title and texts from the program's title string and version
 * resource, loads the user icon and swaps the link label for a hyperlink. The System Info button
 * opens the diagnostic report modally with the sources kept from construction.
 */
#include "configurator/dialogs/AboutDlg.h"

#include "configurator/controls/CFileVersionInfo.h"
#include "configurator/controls/CHyperLink.h"
#include "configurator/controls/ProgramImages.h"
#include "configurator/dialogs/DiagnosticDlg.h"
#include "foundation/system/FormatString.h"
#include "foundation/system/SystemHelpers.h"
#include "platform/qt/Controls.h"
#include "platform/qt/ResourceImages.h"

#include <QLabel>
#include <QPushButton>

namespace configurator_dialogs {
namespace {

using namespace platform::qt;
using kem::windows::system::formatString;

const kem::windows::system::StringResource kApplicationTitle{kApplicationTitleId, L"Configurator"};

// The icon's side in dialog units (a 32-pixel icon at 96 dots per inch).
constexpr int kIconSide = 21;

} // namespace

const DialogTemplate& aboutTemplate()
{
    // Built on the first call and kept for the program's life, so every About dialog shares one
    // table; each rectangle is in dialog units, the icon taking kIconSide as its width.
    static const DialogTemplate table{
        L"100",
        L"About",
        {250, 82},
        L"MS Shell Dlg",
        8,
        DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
        {{AboutDlg::kIconId, ControlClass::Static, L"", {11, 12, kIconSide, 20}},
         {AboutDlg::kVersionId, ControlClass::Static, L"", {42, 12, 201, 8}},
         {AboutDlg::kLegalNoticeId, ControlClass::Static, L"", {42, 25, 201, 16}},
         {AboutDlg::kWebLinkId, ControlClass::Static, kWebSite, {42, 44, 120, 8}},
         {AboutDlg::kSystemInfoId, ControlClass::Button, L"System Info", {139, 61, 50, 14}},
         {IDOK, ControlClass::Button, L"OK", {193, 61, 50, 14}, ControlStyle::DefaultButton}}};
    return table;
}

AboutDlg::AboutDlg(SystemInfoSources sources, QWidget* parent)
    : Dialog(aboutTemplate(), parent), _sources(std::move(sources))
{
    // The button already exists here because the base constructor built the controls from the
    // template; passing `this` as context ties the connection to the dialog's lifetime.
    connect(controlAs<QPushButton>(kSystemInfoId), &QPushButton::clicked, this, [this] { OnSystemInfo(); });
}

bool AboutDlg::OnInitDialog()
{
    // The base setup runs first; its result is ignored and the dialog always returns true.
    Dialog::OnInitDialog();
    const std::wstring title = kem::windows::system::loadResourceString(kApplicationTitleId);
    setWindowTitle(QString::fromStdWString(L"About " + title));

    CFileVersionInfo version;
    version.Create();
    setWindowText(*control(kVersionId),
                  formatString(L"%s Version %u.%u.%u  Build %u %s", title, unsigned{version.fileVersion(0)},
                               unsigned{version.fileVersion(1)}, unsigned{version.fileVersion(2)},
                               unsigned{version.fileVersion(3)}, L""));
    setWindowText(*control(kLegalNoticeId), version.legalCopyright());

    // The program's images are registered before the icon resource is loaded from them.
    registerConfiguratorImages();
    auto* icon = controlAs<QLabel>(kIconId);
    // The icon is rendered at the label's current size rather than its own.
    icon->setPixmap(loadIconResource(configurator_images::kUserIcon).pixmap(icon->size()));

    auto* label = controlAs<QLabel>(kWebLinkId);
    _link = CHyperLink::replace(label, L"http://" + label->text().toStdWString());
    return true;
}

void AboutDlg::OnSystemInfo()
{
    // The report is parented to this dialog, and DoModal blocks until it is closed.
    DiagnosticDlg report(_sources, this);
    report.DoModal();
}

} // namespace configurator_dialogs
