/*
 * Edits the dongle's serial number and saves it through the link. OnInitDialog subscribes to link
 * notifications and loads the current serial. OnOK validates the text, logs it, sends the save and
 * enters a waiting state that disables editing. The dialog closes only when the save notification
 * arrives; on success the link is then disconnected. Cancel and DestroyWindow drop the
 * subscription.
 */
#include "configurator/dialogs/VexaConfigDlg.h"

#include "controls/SerialNumberEdit.h"
#include "dongle/link/LinkLog.h"
#include "foundation/logging/Log.h"
#include "foundation/system/ErrorReport.h"
#include "foundation/ui/CenterOverWindow.h"
#include "foundation/ui/UiHelpers.h"
#include "platform/kernel/Errors.h"
#include "platform/text/CodePage.h"

namespace ormid::configurator_dialogs {
namespace {

using namespace platform::qt;
using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using serial_numbers::takeSerialNumber;

} // namespace

const DialogTemplate& vexaConfigTemplate()
{
    // Built once on first use; positions and sizes are in dialog units of the given font.
    static const DialogTemplate kTable{
        L"104",
        L"Vexa Configuration",
        {186, 54},
        L"MS Shell Dlg",
        8,
        DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu,
        {{kStaticId, ControlClass::Static, L"Serial Number:", {7, 11, 56, 8}},
         {VexaConfigDlg::kSerialNumberId, ControlClass::Edit, L"", {66, 9, 113, 14}},
         {IDOK, ControlClass::Button, L"OK", {75, 33, 50, 14}, ControlStyle::DefaultButton},
         {IDCANCEL, ControlClass::Button, L"Cancel", {129, 33, 50, 14}}}};
    return kTable;
}

VexaConfigDlg::VexaConfigDlg(VexaInterface& link, QWidget* parent) : Dialog(vexaConfigTemplate(), parent), _link(link)
{}

VexaConfigDlg::~VexaConfigDlg() = default;

void VexaConfigDlg::DoDataExchange(DataExchange& dx)
{
    kem::windows::ui::DDX_TextWString(dx, kSerialNumberId, _serialText);
}

bool VexaConfigDlg::OnInitDialog()
{
    kem::windows::ui::centerOverWindow(*this, parentWidget() ? parentWidget()->window() : nullptr);
    // The subscription stays alive until the save is confirmed, or the dialog is cancelled or
    // destroyed.
    _connection = _link.subscribe([this](const tagVEXANMHDR* header) { onHubNotification(header); });
    _serialText = platform::text::ansiToWide(_link.getDCEInfo().serialNumber);
    (void)UpdateData(false); // loading the controls cannot fail
    return true;
}

void VexaConfigDlg::OnOK()
{
    // While a save is pending, OK is ignored so a second request is never sent.
    if (_waiting || !UpdateData(true))
        return;
    // A false result from takeSerialNumber leaves the dialog open without saving.
    if (!takeSerialNumber(*this, kSerialNumberId))
        return;
    for (const std::wstring& line : link_log::usbConfigurationLines(_serialText))
        logMessage("VexaConfigDlg::OnOK", LogVerbosity::Debug3, L"%s", line);
    // Set before the request so that a NotifyDCESave arriving for it passes the _waiting test in
    // onHubNotification.
    setWaiting(true);
    const std::uint32_t result = _link.saveDCEConfig(platform::text::wideToAnsi(_serialText));
    // Success only means the request was sent; the dialog stays open until the notification
    // reports the outcome.
    if (result == platform::ERROR_SUCCESS)
        return;
    setWaiting(false);
    userInteraction().messageBox(this,
                                 {kem::windows::system::errorReportText(L"Unable to save configuration.\n", result),
                                  {},
                                  MessageIcon::Error,
                                  MessageButtons::Ok});
}

void VexaConfigDlg::onHubNotification(const tagVEXANMHDR* header)
{
    logMessage("VexaConfigDlg::onHubNotification", LogVerbosity::Debug4, L"%s", header->code->name);
    // Other notifications, and any arriving when no save is pending, are only logged.
    if (header->code != &VexaNotification::NotifyDCESave || !_waiting)
        return;
    setWaiting(false);
    _connection.disconnect();
    if (header->result != platform::ERROR_SUCCESS) {
        userInteraction().messageBox(this,
                                     {L"Unable to save configuration.", {}, MessageIcon::Error, MessageButtons::Ok});
        EndDialog(IDCANCEL);
        return;
    }
    // The dongle re-enumerates under its new serial number.
    _link.disconnect();
    EndDialog(IDOK);
}

void VexaConfigDlg::setWaiting(bool waiting)
{
    _waiting = waiting;
    control(IDOK)->setEnabled(!waiting);
    control(kSerialNumberId)->setEnabled(!waiting);
}

void VexaConfigDlg::OnCancel()
{
    // Dropped first so a late save notification cannot reach a closed dialog.
    _connection.disconnect();
    _waiting = false;
    Dialog::OnCancel();
}

void VexaConfigDlg::DestroyWindow() { _connection.disconnect(); }

} // namespace ormid::configurator_dialogs
