/*
 * A modal dialog that writes the serial number, series and battery count of the transmitter the
 * link reports. At start it fills the series list, subscribes to the link's notifications and asks
 * for the device list; the end of the poll then loads the reported transmitter into the fields. OK
 * validates the fields, builds a record from the reported one with the chosen series and count,
 * and sends it through the link. The dialog stays open with OK disabled until the saved
 * notification ends it with OK or Cancel. A transmitter count rejected by transmitterCountError, a
 * failed send or a failed save shows an error and ends it with Cancel.
 */
#include "vexa/dialogs/TransmitterConfigDlg.h"

#include "platform/kernel/Errors.h"
#include "vexa/dialogs/DialogPlacement.h"
#include "vexa/dialogs/VexaMessages.h"
#include "vexa/logic/DongleRules.h"
#include "vexa/logic/TransmitterConfigRules.h"

#include "dongle/VocabularyTables.h"
#include "foundation/logging/Log.h"
#include "foundation/system/ErrorReport.h"
#include "foundation/ui/WaitCursor.h"
#include "platform/qt/Controls.h"
#include "platform/qt/ResourceImages.h"

#include <QAbstractButton>
#include <QComboBox>

namespace ormid::vexa {

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::errorReportText;
using platform::qt::ControlClass;
using platform::qt::ControlStyle;
using platform::qt::kStaticId;

const platform::qt::DialogTemplate& transmitterConfigTemplate()
{
    using T = TransmitterConfigDlg;
    // The count radios carry consecutive ids from kFirstCount, which DDX_Radio and the loops over
    // kMaxOfferedCells index from.
    static const platform::qt::DialogTemplate kTable{
        L"143",
        L"Transmitter Configuration",
        {186, 112},
        L"MS Shell Dlg",
        8,
        platform::qt::DialogStyle::ModalFrame | platform::qt::DialogStyle::Caption |
            platform::qt::DialogStyle::SystemMenu,
        {{kStaticId, ControlClass::Static, L"Serial Number:", {7, 9, 60, 8}},
         {T::kSerialNumber, ControlClass::Edit, L"", {70, 7, 60, 12}, ControlStyle::Number},
         {kStaticId, ControlClass::Static, L"Series:", {7, 27, 60, 8}},
         {T::kSeries,
          ControlClass::ComboBox,
          L"",
          {70, 25, 60, 100},
          ControlStyle::DropDownList | ControlStyle::VScroll},
         {kStaticId, ControlClass::Button, L"Battery Count", {7, 44, 172, 30}, ControlStyle::GroupBox},
         {T::kFirstCount,
          ControlClass::Button,
          L"One",
          {14, 57, 30, 10},
          ControlStyle::RadioButton | ControlStyle::Group},
         {T::kFirstCount + 1, ControlClass::Button, L"Two", {47, 57, 30, 10}, ControlStyle::RadioButton},
         {T::kFirstCount + 2, ControlClass::Button, L"Three", {80, 57, 32, 10}, ControlStyle::RadioButton},
         {T::kFirstCount + 3, ControlClass::Button, L"Four", {115, 57, 30, 10}, ControlStyle::RadioButton},
         {T::kFirstCount + 4, ControlClass::Button, L"Five", {148, 57, 28, 10}, ControlStyle::RadioButton},
         {platform::qt::IDOK,
          ControlClass::Button,
          L"OK",
          {73, 91, 50, 14},
          ControlStyle::DefaultButton | ControlStyle::Group},
         {platform::qt::IDCANCEL, ControlClass::Button, L"Cancel", {129, 91, 50, 14}}}};
    return kTable;
}

TransmitterConfigDlg::TransmitterConfigDlg(::ormid::vexa::VexaInterface& link, QWidget* parent)
    : Dialog(transmitterConfigTemplate(), parent), _link(link)
{}

// Dropping the subscription keeps link notifications from reaching a destroyed dialog.
TransmitterConfigDlg::~TransmitterConfigDlg() { _notificationConnection.disconnect(); }

bool TransmitterConfigDlg::OnInitDialog()
{
    setWindowIcon(platform::qt::loadIconResource(kIcon));
    // Each series item carries its model code as item data, which exchangeSeries reads back into
    // _family; the list is filled before the base initialisation so that any exchange run there
    // finds the names.
    QWidget& series = *control(kSeries);
    for (const VexaModel* model : VexaModel::table()) {
        const int index = platform::qt::addString(series, model->name);
        platform::qt::setItemData(series, index, static_cast<int>(model->code));
    }
    Dialog::OnInitDialog();
    // Toggling any count radio re-evaluates OK.
    for (int i = 0; i < kMaxOfferedCells; ++i)
        connect(controlAs<QAbstractButton>(kFirstCount + i), &QAbstractButton::toggled, this,
                [this] { updateControls(); });
    _notificationConnection = _link.subscribe([this](const tagVEXANMHDR* header) { onVexaNotification(header); });
    centerOverMainWindow(*this);
    (void)_link.requestDeviceList();
    updateControls();
    return true;
}

void TransmitterConfigDlg::DoDataExchange(platform::qt::DataExchange& dx)
{
    exchangeSeries(dx);
    platform::qt::DDX_Text(dx, kSerialNumber, _serialNumber);
    // The serial is clamped to 65536 before the int range check, so any larger entry still fails
    // the 1 to 65535 test: 70000 becomes 65536 and is rejected.
    platform::qt::DDV_MinMaxInt(dx, static_cast<int>(std::min(_serialNumber, 65536u)), 1, 65535);
    // _countIndex is the position of the checked button in the count group, as cellChoiceIndex
    // produces it.
    platform::qt::DDX_Radio(dx, kFirstCount, _countIndex);
}

void TransmitterConfigDlg::exchangeSeries(platform::qt::DataExchange& dx)
{
    QWidget& series = dx.prepareControl(kSeries);
    // Loading selects the series whose name matches _family's model, or clears the selection when
    // _family names no known model.
    if (!dx.saving()) {
        const VexaModel* model = VexaModel::find(_family);
        platform::qt::setCurrentSelection(series, model ? platform::qt::findStringExact(series, model->name) : -1);
        return;
    }
    // Saving accepts only a selected item whose code is a known model, then stores that code as
    // the family.
    const int selected = platform::qt::currentSelection(series);
    if (selected < 0 || !VexaModel::find(platform::qt::itemData(series, selected).toInt()))
        dx.fail();
    _family = static_cast<std::uint16_t>(platform::qt::itemData(series, selected).toInt());
}

void TransmitterConfigDlg::updateControls()
{
    // OK needs one checked count button and no save awaiting its report, so a second OK cannot
    // send while one is pending.
    bool chosen = false;
    for (int i = 0; i < kMaxOfferedCells; ++i)
        chosen = chosen || platform::qt::checkState(*control(kFirstCount + i)) == 1;
    control(platform::qt::IDOK)->setEnabled(chosen && !_saving);
}

void TransmitterConfigDlg::wait(bool on)
{
    // Does nothing unless this dialog also implements IWaitCursor.
    auto* cursor = dynamic_cast<kem::windows::ui::IWaitCursor*>(this);
    if (!cursor)
        return;
    if (on)
        cursor->beginWait();
    else
        cursor->endWait();
}

bool TransmitterConfigDlg::singleTransmitter(std::uint16_t& serial, KorrinConfig& record)
{
    const ::ormid::vexa::VexaInterface::DTEMap map = _link.getTransmitterMap();
    // A count the rule rejects shows its text and ends the dialog with Cancel; otherwise the first
    // entry of the map is taken as the transmitter.
    if (const std::wstring error = transmitterCountError(map.size()); !error.empty()) {
        errorBox(this, error);
        EndDialog(platform::qt::IDCANCEL);
        return false;
    }
    serial = map.begin()->first;
    record = map.begin()->second;
    return true;
}

void TransmitterConfigDlg::onVexaNotification(const tagVEXANMHDR* header)
{
    // Headers without a code are ignored; a saved notification counts only while this dialog has a
    // save pending, so other saves do not end it.
    if (!header || !header->code)
        return;
    logMessage("TransmitterConfigDlg::onVexaNotification", LogVerbosity::UIInfo, L"%s", header->code->name);
    if (header->code == &VexaNotification::NotifyDevicePollingBegin)
        wait(true);
    else if (header->code == &VexaNotification::NotifyDevicePollingEnd)
        onPollEnd();
    else if (header->code == &VexaNotification::NotifyDeviceSaved && _saving)
        onSaved(header->result);
}

void TransmitterConfigDlg::onPollEnd()
{
    // The wait ends even when the transmitter count is then rejected.
    wait(false);
    std::uint16_t serial = 0;
    KorrinConfig record;
    if (!singleTransmitter(serial, record))
        return;
    // The record's fields go into the members first, then reach the controls in one exchange.
    _serialNumber = serial;
    _countIndex = cellChoiceIndex(record);
    _family = record.family;
    (void)UpdateData(false); // loading the controls cannot fail
    updateControls();
}

void TransmitterConfigDlg::OnOK()
{
    if (_saving)
        return;
    std::uint16_t serial = 0;
    KorrinConfig reported;
    // The map is read again at OK, so nothing is sent unless the count rule still passes; a failed
    // validation leaves the dialog open.
    if (!singleTransmitter(serial, reported) || !UpdateData(true))
        return;
    // An index outside the offered buttons sends nothing.
    if (_countIndex < 0 || _countIndex >= kMaxOfferedCells)
        return;
    // The new record is built from the reported one with the chosen family and count index.
    const KorrinConfig record = transmitterConfigRecord(reported, _family, _countIndex);
    for (const std::wstring& line : transmitterConfigLines(_serialNumber, record))
        logMessage("TransmitterConfigDlg::OnOK", LogVerbosity::Debug3, L"%s", line);
    // The serial sent is the typed one, which the range check keeps within 16 bits; it need not
    // match the reported transmitter's serial.
    const std::uint32_t result = _link.saveConfig(static_cast<std::uint16_t>(_serialNumber), record);
    if (result != platform::ERROR_SUCCESS) {
        errorBox(this, errorReportText(L"Unable to save configuration.\n", result));
        EndDialog(platform::qt::IDCANCEL);
        return;
    }
    // A successful send only starts the save: the dialog stays open, with OK disabled, until
    // onSaved.
    _saving = true;
    updateControls();
}

void TransmitterConfigDlg::onSaved(int result)
{
    // Either outcome clears _saving and ends the dialog: IDOK on success, IDCANCEL after the error
    // box.
    _saving = false;
    if (result != platform::ERROR_SUCCESS) {
        errorBox(this, errorReportText(L"Failed to save configuration.\n", static_cast<std::uint32_t>(result)));
        EndDialog(platform::qt::IDCANCEL);
        return;
    }
    EndDialog(platform::qt::IDOK);
}

// Stops notifications as soon as the window goes, ahead of the destructor's own disconnect.
void TransmitterConfigDlg::DestroyWindow() { _notificationConnection.disconnect(); }

} // namespace ormid::vexa
