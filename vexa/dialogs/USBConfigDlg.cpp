/*
 * Builds the USB configuration dialog from its table, sends the dongle a new serial number over
 * the link and closes when the link reports the save. OnInitDialog subscribes to the link's
 * notifications. OnOK reads and checks the edit, logs the request and sends it; if the send is
 * accepted it sets _saving and locks the controls. onVexaNotification then ends the dialog with OK
 * or Cancel from the result of NotifyUSBSaved.
 */
#include "vexa/dialogs/USBConfigDlg.h"

#include "platform/kernel/Errors.h"
#include "vexa/dialogs/DialogPlacement.h"
#include "vexa/dialogs/VexaMessages.h"

#include "controls/SerialNumberEdit.h"
#include "dongle/link/LinkLog.h"
#include "foundation/logging/Log.h"
#include "foundation/system/ErrorReport.h"
#include "foundation/ui/UiHelpers.h"
#include "platform/qt/ResourceImages.h"
#include "platform/text/CodePage.h"

namespace ormid::vexa {

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::errorReportText;
using platform::qt::ControlClass;
using platform::qt::kStaticId;

const platform::qt::DialogTemplate& usbConfigTemplate()
{
    // A function-local static, so it is built on the first call and every dialog shares it.
    static const platform::qt::DialogTemplate kTable{
        L"142",
        L"USB Configuration",
        {164, 52},
        L"MS Shell Dlg",
        8,
        platform::qt::DialogStyle::ModalFrame | platform::qt::DialogStyle::Caption |
            platform::qt::DialogStyle::SystemMenu,
        {{kStaticId, ControlClass::Static, L"Serial Number:", {7, 9, 52, 8}},
         {USBConfigDlg::kSerialNumber, ControlClass::Edit, L"", {62, 7, 95, 12}},
         {platform::qt::IDOK, ControlClass::Button, L"OK", {51, 31, 50, 14}, platform::qt::ControlStyle::DefaultButton},
         {platform::qt::IDCANCEL, ControlClass::Button, L"Cancel", {107, 31, 50, 14}}}};
    return kTable;
}

USBConfigDlg::USBConfigDlg(::ormid::vexa::VexaInterface& link, QWidget* parent)
    : Dialog(usbConfigTemplate(), parent), _link(link)
{}

USBConfigDlg::~USBConfigDlg() { _notificationConnection.disconnect(); }

bool USBConfigDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    setWindowIcon(platform::qt::loadIconResource(kIcon));
    centerOverMainWindow(*this);
    // Subscribes only once the window exists; DestroyWindow and the destructor both drop the
    // connection so no report reaches a dialog that is gone.
    _notificationConnection = _link.subscribe([this](const tagVEXANMHDR* header) { onVexaNotification(header); });
    return true;
}

void USBConfigDlg::DoDataExchange(platform::qt::DataExchange& dx)
{
    kem::windows::ui::DDX_TextWString(dx, kSerialNumber, _serialNumber);
}

void USBConfigDlg::OnOK()
{
    // _saving makes a second OK do nothing while a report is awaited; UpdateData(true) copies the
    // edit into _serialNumber and stops here if that fails.
    if (_saving || !UpdateData(true))
        return;
    // Only a serial number a dongle can be given is sent.
    if (!serial_numbers::takeSerialNumber(*this, kSerialNumber))
        return;
    for (const std::wstring& line : link_log::usbConfigurationLines(_serialNumber))
        logMessage("USBConfigDlg::OnOK", LogVerbosity::Debug3, L"%s", line);
    // This result covers only the send; whether the dongle wrote the save arrives later as a
    // notification.
    const std::uint32_t result = _link.saveUSBConfig(platform::text::wideToAnsi(_serialNumber));
    if (result != platform::ERROR_SUCCESS) {
        errorBox(this, errorReportText(L"Unable to save configuration.\n", result));
        EndDialog(platform::qt::IDCANCEL);
        return;
    }
    // The dongle is let go only once the save has been written.
    _saving = true;
    // Locking OK and the edit keeps a second save or a changed number from being sent while the
    // report is awaited.
    control(platform::qt::IDOK)->setEnabled(false);
    control(kSerialNumber)->setEnabled(false);
}

void USBConfigDlg::onVexaNotification(const tagVEXANMHDR* header)
{
    // A header or notification code that is null is ignored rather than dereferenced.
    if (!header || !header->code)
        return;
    logMessage("USBConfigDlg::onVexaNotification", LogVerbosity::Debug4, L"%s", header->code->name);
    // Other notifications, and a USB-saved report when no save is awaited, are only logged.
    if (header->code != &VexaNotification::NotifyUSBSaved || !_saving)
        return;
    // Cleared before ending the dialog, so a repeated report cannot end it again.
    _saving = false;
    if (header->result != platform::ERROR_SUCCESS) {
        errorBox(this, errorReportText(L"Unable to save configuration.\n", static_cast<std::uint32_t>(header->result)));
        EndDialog(platform::qt::IDCANCEL);
        return;
    }
    EndDialog(platform::qt::IDOK);
}

void USBConfigDlg::DestroyWindow() { _notificationConnection.disconnect(); }

} // namespace ormid::vexa
